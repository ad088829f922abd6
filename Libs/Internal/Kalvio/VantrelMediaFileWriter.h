#pragma once

#include "Kalvio/FrameFormat.h"
#include "Kalvio/IFrame.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

class IFileStreamFactory;

namespace Kalvio
{

// Writes one frame as one media file: the media header, the frame header and
// the frame's pixel bytes. Every check runs before the disk is touched; the
// bytes go to a new file that takes the target's place only once it is
// complete and on the disk, so a failed write leaves an existing file as it was.
class VantrelMediaFileWriter
{
public:
    // The media format code of every frame format that can be written.
    static std::map<Vantrel::FrameFormat, unsigned int> const mediaHeaderFormat;

    // The headers hold sizes in 16 bits.
    static constexpr int maximumFrameSize = 65535;

    // The factory must outlive the writer's calls.
    explicit VantrelMediaFileWriter(IFileStreamFactory const& fileStreamFactory);

    // The format's code; Kalvio::InternalException for a format without one.
    static unsigned int VantrelMediaHeaderFormatBitMask(Vantrel::FrameFormat const& format);

    // Consumes the frame; every failure leaves as Kalvio::MediaFileAccessException
    // with the path.
    void writeFrame(std::filesystem::path const& path, std::unique_ptr<Vantrel::IFrame> frame) const;
    void writeFrame(std::string const& path, std::unique_ptr<Vantrel::IFrame> frame) const;
    // The name is converted to UTF-8; a name that cannot be converted gives
    // the standard library's filesystem error before anything is touched.
    void writeFrame(std::wstring const& path, std::unique_ptr<Vantrel::IFrame> frame) const;

private:
    void writeFile(std::filesystem::path const& path, std::string const& mediaHeader, std::string const& frameHeader,
                   unsigned char const* pixels, std::uint64_t pixelByteCount) const;

    IFileStreamFactory const& m_fileStreamFactory;
};

} // namespace Kalvio
