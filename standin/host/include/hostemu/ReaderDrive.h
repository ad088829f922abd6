#pragma once

#include "hostemu/EventFilters.h"
#include "hostemu/HostState.h"
#include "hostemu/KnobPass.h"
#include "hostemu/Picture.h"
#include "hostemu/ReadOp.h"

#include <DDImage/DDImage.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hostemu
{

// The host shows no picture larger than this (8192 x 8192).
inline constexpr long long MaxPicturePixels = 1LL << 26;

// The reader gave a size above MaxPicturePixels.
class PictureTooLarge : public std::runtime_error
{
public:
    explicit PictureTooLarge(std::string const& message);
};

struct ReadSettings
{
    // How many of the file's first bytes are offered to the sniffer and the
    // constructor (fewer for a shorter file).
    std::size_t blockBytes = 4096;
    // Build the reader even when the sniffer refused the file.
    bool constructWhenRefused = false;
    // Runs on the Read operator (file name already set) before the reader is
    // built: a null or other file name, for one.
    std::function<void(ReadOp&)> prepare;
};

struct ReadRun
{
    bool accepted = false;    // the sniffer's answer
    bool constructed = false; // the reader was built
    FileReaderArguments offered; // what the FileReader base was given
    ReaderInfo info;          // right after construction
    std::vector<DD::Image::Knob> formatKnobs;
    std::vector<std::string> criticals; // passed to critical on the Read operator
    Picture picture;          // empty unless the reader gave a size
    std::vector<Event> events;
};

// Runs a reader as a host does: opens the file (a missing file gives fd -1,
// a null block and length 0), offers its first bytes to the sniffer, builds
// the reader through the record (unless refused), reads the image info,
// makes the format-options object and its knobs, and when the reader gave a
// size calls open once and engine for every host row 0..height-1 with all
// four channels on rows prefilled with NaN. Host row y goes to picture row
// height - 1 - y. The reader is deleted before the file is closed.
// An exception that leaves build reaches the caller; a size above
// MaxPicturePixels throws PictureTooLarge before open.
ReadRun readPicture(DD::Image::Reader::Description const& record, std::string const& path,
                    ReadSettings const& settings = {});

// Makes the format-options object and reads its knobs.
std::vector<DD::Image::Knob> readerFormatKnobs(DD::Image::Reader::Description const& record);

} // namespace hostemu
