/*
 * Reads one frame of a 9vn file into the host's Read node, row by row. registerReader runs during
 * static initialization and fills the reader description with the file test and the constructors.
 * The constructor checks the media and frame headers, builds an encoder from the file's format to
 * float BGRA, and gives the host the size, depth and RGBA channels. open decodes the frame through
 * the encoder into frameSink, and engine then copies one host row per call from it, flipped
 * vertically. Errors inside the try blocks go to iop->critical instead of reaching the host as
 * exceptions.
 */
#include "reader/vntReaderKVO.h"

#include "common/PluginSetup.h"
#include "reader/vntReaderFormat.h"

#include "Kalvio/FileStreamFactory.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/IImageFrame.h"
#include "Kalvio/VantrelMediaFileReader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{

using F = Vantrel::FullFrameFormat;

// Host channel, then its float position in a BGRA pixel.
struct ChannelPosition
{
    int hostChannel;
    int position;
};
// Offset 0 (blue) is read into host channel 3, offset 2 (red) into channel 1, and the alpha at
// offset 3 into channel 4.
ChannelPosition const bgraChannels[] = {{3, 0}, {2, 1}, {1, 2}, {4, 3}};

// Gives the bit depth passed to set_info. Only U8, U10 and U12 are accepted; any other type
// throws, and the constructor reports it.
int depthOf(Vantrel::ChannelType channelType)
{
    switch (channelType)
    {
    case Vantrel::ChannelType::U8:
        return 8;
    case Vantrel::ChannelType::U10:
        return 10;
    case Vantrel::ChannelType::U12:
        return 12;
    default:
        throw std::runtime_error("Unsupported channel type " + Vantrel::FrameFormat::toString(channelType));
    }
}

// An unknown code throws with at least four hex digits; for example, 171 shows as 0x00ab.
Vantrel::FrameFormat readableFormat(unsigned int code)
{
    auto const& formats = Kalvio::VantrelMediaFileReader::mediaHeaderToFrameFormat;
    auto const found = formats.find(code);
    if (found == formats.end())
    {
        std::ostringstream hex;
        hex << std::hex << std::setw(4) << std::setfill('0') << code;
        throw std::runtime_error("Frame reading is not supported for 9vn media header format 0x" + hex.str());
    }
    return found->second;
}

// engine addresses rows by the size the host was given, while the pixels are
// shaped by the frame header: the two must agree.
void checkFrameSizeMatches(int frameWidth, int frameHeight, int width, int height)
{
    if (frameWidth != width || frameHeight != height)
    {
        throw std::runtime_error("Frame size " + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) +
                                 " does not match media header size " + std::to_string(width) + "x" +
                                 std::to_string(height));
    }
}

std::filesystem::path pathOf(char const* name)
{
    // A null filename throws here, so no path is ever built from null.
    if (name == nullptr)
    {
        throw std::runtime_error("Reader could not obtain filename");
    }
    return std::filesystem::path(name);
}

// Accepts a block only if it has at least three bytes starting with '9', 'v', 'n'. The first
// argument is ignored.
bool test(int, unsigned char const* block, int length)
{
    return length >= 3 && block != nullptr && block[0] == '9' && block[1] == 'v' && block[2] == 'n';
}

DD::Image::ReaderFormat* buildformat(DD::Image::Read*)
{
    return new vntReaderFormat();
}

DD::Image::Reader* build(DD::Image::Read* read, int fd, unsigned char const* block, int length)
{
    // The pool is installed before any reader exists, so the frames this reader decodes draw on
    // it.
    vntplugin::installMemoryPoolOnce();
    // The host's int length is widened by sign extension.
    return new vntReaderKVO(read, fd, block, static_cast<unsigned long>(static_cast<long>(length)));
}

bool registerReader()
{
    DD::Image::Reader::Description& record = vntReaderKVO::description;
    record.stamp = vntplugin::recordStamp;
    // Holds two names separated by a null, with the literal's own null after the last one.
    record.names = "9vn\0vnt\0";
    record.label = "vnt";
    record.constructor = build;
    record.format_constructor = buildformat;
    record.test = test;
    record.ctor2(&DD::Image::Reader::Description::add);
    return true;
}

// Initializing this at namespace scope runs registerReader when the plug-in library is loaded.
bool const registered = registerReader();

} // namespace

DD::Image::Reader::Description vntReaderKVO::description;

// The encoder starts as a BGRA_U8 to BGRA_U8 placeholder. It is replaced only once the file's
// format is known, and stays the placeholder if any check fails.
vntReaderKVO::vntReaderKVO(DD::Image::Read* read, int fd, unsigned char const* block, unsigned long length)
    : DD::Image::FileReader(read, fd, block, length), encoder(F::BGRA_U8(), F::BGRA_U8())
{
    // A null op is thrown out of the constructor, before the try block that reports errors through
    // iop.
    if (read == nullptr)
    {
        throw std::runtime_error("Invalid Op passed to vntReader");
    }
    try
    {
        FileStreamFactory const fileStreamFactory;
        Kalvio::VantrelMediaFileReader mediaFileReader(fileStreamFactory);
        mediaFileReader.openMediaFile(pathOf(filename()));
        Kalvio::VantrelMediaHeader const header = mediaFileReader.mediaHeader();
        Vantrel::FrameFormat const format = readableFormat(header.mediaFormat);
        // The host is never told a size the file cannot back: it would make a
        // picture of that size and ask for every row of it.
        Kalvio::VantrelFrameHeader const frameHeader = mediaFileReader.frameHeader();
        // For example, a 1920 x 1088 frame header under a 1920 x 1080 media header throws.
        checkFrameSizeMatches(frameHeader.width, frameHeader.height, header.width, header.height);
        mediaFileReader.checkPixelBytesPresent();
        encoder = Kalvio::Encoder(format, F::BGRA_F32());
        encoder.connect(&frameSink);
        int const depth = depthOf(format.channelType);
        // This is reached only when every check has passed. A failing file skips it and the
        // channel setting below.
        set_info(header.width, header.height, depth, 0.0);
        info_.channels = DD::Image::ChannelSet(vntplugin::rgbaChannels);
    }
    catch (std::exception const& error)
    {
        // The error is reported and not rethrown, so the reader object is still built.
        iop->critical("%s", error.what());
    }
}

vntReaderKVO::~vntReaderKVO() = default;

void vntReaderKVO::open()
{
    // A failed open leaves no picture from an earlier one on show, and the
    // encoder idle for the next try.
    frame.reset();
    try
    {
        FileStreamFactory const fileStreamFactory;
        Kalvio::VantrelMediaFileReader mediaFileReader(fileStreamFactory);
        mediaFileReader.openMediaFile(pathOf(filename()));
        std::unique_ptr<Vantrel::IFrame> fileFrame = mediaFileReader.readFrame();
        // Starting only after readFrame succeeds means a read failure leaves the encoder stopped.
        // The inner catch stops it if encoding throws, so every start is paired with a stop.
        encoder.start();
        try
        {
            encoder.encodeFrame(std::move(fileFrame));
        }
        catch (...)
        {
            encoder.stop();
            throw;
        }
        // The sink may give no frame. The size check below then sees 0 x 0 and throws, so frame
        // stays empty.
        std::unique_ptr<Vantrel::IFrame> decoded = frameSink.frame();
        encoder.stop();
        // The file may have changed since the constructor looked at it.
        checkFrameSizeMatches(decoded ? decoded->cols() : 0, decoded ? decoded->rows() : 0, info_.format.width(),
                              info_.format.height());
        // frame is set only after the size check, so engine never sees a frame whose size differs
        // from what the host was told.
        frame = std::move(decoded);
    }
    catch (std::exception const& error)
    {
        iop->critical("%s", error.what());
    }
}

void vntReaderKVO::engine(int y, int x, int r, DD::Image::ChannelSet const&, DD::Image::Row& row)
{
    try
    {
        // Without a frame, for example after a failed open, each row call reports an error and
        // leaves the row as it was.
        if (!frame)
        {
            throw std::runtime_error("No input frame!");
        }
        auto const* imageFrame = dynamic_cast<Vantrel::IImageFrame const*>(frame.get());
        if (imageFrame == nullptr)
        {
            throw std::runtime_error("Unsupported input frame type!");
        }
        cv::Mat const& image = imageFrame->image();
        int const stride = image.channels();
        // Host rows count from the bottom: for a height of 1080, y = 0 reads frame row 1079.
        int const frameRow = info_.format.height() - 1 - y;
        // Never read outside the frame, whatever the host asks for.
        int const first = std::max(x, 0);
        // r is an exclusive end column. For example, x = -5 and r = 2000 on a 1920-wide frame copy
        // columns 0 to 1919.
        int const end = std::min(r, image.cols);
        if (frameRow < 0 || frameRow >= image.rows || first >= end)
        {
            return;
        }
        // The offsets are computed in 64 bits so that row times step cannot overflow int on large
        // frames.
        unsigned char const* const start = image.data + static_cast<std::uint64_t>(frameRow) * image.step[0] +
                                           static_cast<std::uint64_t>(first) * image.step[1];
        // Reading floats relies on the decoded image being BGRA_F32, the output format the encoder
        // was built with.
        float const* const source = reinterpret_cast<float const*>(start);
        for (ChannelPosition const& channel : bgraChannels)
        {
            auto const hostChannel = static_cast<DD::Image::Channel>(channel.hostChannel);
            // Writes end - first values from column first of the host row, taking every stride-th
            // float (every 4th for BGRA) from the channel's offset.
            from_float(hostChannel, row.writable(hostChannel) + first, source + channel.position, nullptr,
                       end - first, stride);
        }
    }
    catch (std::exception const& error)
    {
        iop->critical("%s", error.what());
    }
}
