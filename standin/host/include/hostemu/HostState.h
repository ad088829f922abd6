#pragma once

// The host's side of the SDK stand-in: the registries the plug-ins' records
// join, the log of every call the plug-ins make into the host, and access to
// the host-held state of the SDK objects. It lives in libDDImage.so itself, so
// that the plug-ins, the host and the tests all see one registry and one log.

#include <DDImage/DDImage.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace hostemu
{

enum class EventKind
{
    Registered,     // object: record; args[0]: 0 writer list, 1 reader list
    KnobMade,       // object: closure; args: type, store type; text: name (empty when null)
    SetFlags,       // object: closure; args: 1 when a knob took the flags else 0, flags; text: knob name
    KnobNote,       // object: closure; text: what the host noticed (a store pass that did not match)
    Request,        // object: Iop; args: x, y, r, t, mask, count
    InputNGet,      // object: Write op; args: input, y, x, r, mask
    ToFloat,        // object: writer; args: z, alpha given (0/1), count, delta
    FromFloat,      // object: reader; args: z, alpha given (0/1), count, delta
    Progress,       // object: op; value: fraction; args[0]: status flags
    Critical,       // object: op; text: the formatted message
    SetInfo,        // object: reader; args: width, height, depth; value: aspect
    FileReaderMade, // object: reader; args: fd, length (bits of the unsigned long)
};

struct Event
{
    EventKind kind;
    void const* object;
    std::array<long long, 6> args;
    double value;
    std::string text;
};

// What set_info and the reader itself have told the host.
struct ReaderInfo
{
    bool set = false; // set_info was called
    int width = 0;
    int height = 0;
    int depth = 0;
    double aspect = 0.0;
    unsigned channels = 0;
};

// The arguments the FileReader base was built with.
struct FileReaderArguments
{
    int fd = -1;
    unsigned char const* block = nullptr;
    unsigned long length = 0;
};

// Called by the records' add as a plug-in registers them.
DDIMAGE_API void joinWriterRecords(DD::Image::Writer::Description* record);
DDIMAGE_API void joinReaderRecords(DD::Image::Reader::Description* record);

DDIMAGE_API std::vector<DD::Image::Writer::Description*> writerRecords();
DDIMAGE_API std::vector<DD::Image::Reader::Description*> readerRecords();

DDIMAGE_API void recordEvent(Event event);
DDIMAGE_API std::size_t eventCount();
DDIMAGE_API std::vector<Event> eventsSince(std::size_t first);
DDIMAGE_API void clearEvents();

// The host's hands on the state the SDK objects keep for it.
struct DDIMAGE_API Access
{
    static unsigned mask(DD::Image::ChannelSet const& channels);

    static void setInput(DD::Image::Op& op, int n, DD::Image::Op* input);
    static void setFormat(DD::Image::Iop& op, int width, int height);
    static void setDepth(DD::Image::Write& op, int depth);
    static void setChannelMap(DD::Image::Write& op, std::array<int, 4> const& channels);
    static void setFilename(DD::Image::Write& op, std::optional<std::string> const& name);
    static void setFilename(DD::Image::Read& op, std::optional<std::string> const& name);

    static DD::Image::Write* op(DD::Image::Writer const& writer);
    static DD::Image::Read* op(DD::Image::Reader const& reader);
    static ReaderInfo info(DD::Image::Reader const& reader);
    static FileReaderArguments arguments(DD::Image::FileReader const& reader);
};

} // namespace hostemu
