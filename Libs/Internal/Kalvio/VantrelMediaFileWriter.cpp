/*
 * Writes one frame as one file. writeFrame takes the pixels straight from an image frame, or from
 * a texture frame through a mapped pixel buffer. It then looks up the format's code in
 * mediaHeaderFormat, checks that the size fits the 16-bit header fields, builds both headers and
 * passes everything to writeFile. writeFile writes the headers and pixels into a replacement file
 * and commits it only after the stream has closed without failure. Any std::exception raised
 * inside writeFrame is rethrown as MediaFileAccessException carrying the path; the string
 * overloads only turn their argument into a path.
 */
#include "Kalvio/VantrelMediaFileWriter.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/IFileStreamFactory.h"
#include "Kalvio/IImageFrame.h"
#include "Kalvio/ITextureFrame.h"
#include "Kalvio/InternalException.h"
#include "Kalvio/MediaFileAccessException.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/PixelBufferObject.h"
#include "Kalvio/ReplacementFile.h"
#include "Kalvio/VantrelFrameHeaderStreamBuilder.h"
#include "Kalvio/VantrelHeaderStreamBuilder.h"
#include "Kalvio/WideFilePath.h"


namespace Kalvio
{
namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// Builds the map from each writable frame format to its media format code. emplace keeps the first
// entry, so a format listed twice would keep its first code.
std::map<Vantrel::FrameFormat, unsigned int> makeMediaHeaderFormat()
{
    std::map<Vantrel::FrameFormat, unsigned int> table;
    for (auto const& [format, code] : std::initializer_list<std::pair<Vantrel::FrameFormat, unsigned int>>{
             {F::RGB_U8(), 0x200},
             {F::BGR_U8(), 0x202},
             {F::RGBA_U8(), 0x204},
             {F::BGRA_U8(), 0x206},
             {P::YCBCR_ITU_T871_YUYV_422_U8(), 0x8},
             {P::YCBCR_ITU_T871_9VN_422_U10(), 0x1108},
             {P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), 0x1100C},
             {P::YCBCR_ITU_T871_9VN_420_U8(), 0x40},
             {P::RGB_DPX_FILLED_U10(), 0x1200},
             {P::BGR_DPX_FILLED_U10(), 0x1202},
             {P::RGB_SMPTE_2110_U12(), 0x10200},
             {P::BGR_SMPTE_2110_U12(), 0x10202},
             {P::YCOCG_DXT5_U8(), 0x20000000},
             {P::RGB_DXT1_U8(), 0x83F0},
         })
    {
        table.emplace(format, code);
    }
    return table;
}

// The header cannot hold a larger size; a cut-down size would describe
// another picture than the pixels that follow it.
void checkFrameSizeFitsHeader(int rows, int cols)
{
    // The check runs before the 16-bit casts in the header builders: with maximumFrameSize 65535,
    // a frame 65536 columns wide is refused here and is never written with a width that has
    // wrapped round to 0.
    if (rows > VantrelMediaFileWriter::maximumFrameSize || cols > VantrelMediaFileWriter::maximumFrameSize)
    {
        throw InternalException("Frame size " + std::to_string(cols) + "x" + std::to_string(rows) +
                                " exceeds the media format's limit of " +
                                std::to_string(VantrelMediaFileWriter::maximumFrameSize));
    }
}

std::string buildMediaHeader(unsigned int code, int rows, int cols)
{
    // oneFrame takes the code, then the width (cols), then the height (rows); the casts leave the
    // values unchanged only because checkFrameSizeFitsHeader has already passed.
    return VantrelHeaderStreamBuilder::oneFrame(code, static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows))
        .build()
        .str();
}

std::string buildFrameHeader(int rows, int cols)
{
    return VantrelFrameHeaderStreamBuilder()
        .width(static_cast<std::uint16_t>(cols))
        .height(static_cast<std::uint16_t>(rows))
        .build()
        .str();
}

} // namespace

// Built once, during static initialisation, from the table above; VantrelMediaHeaderFormatBitMask
// reads only this map.
std::map<Vantrel::FrameFormat, unsigned int> const VantrelMediaFileWriter::mediaHeaderFormat = makeMediaHeaderFormat();

VantrelMediaFileWriter::VantrelMediaFileWriter(IFileStreamFactory const& fileStreamFactory)
    : m_fileStreamFactory(fileStreamFactory)
{
}

unsigned int VantrelMediaFileWriter::VantrelMediaHeaderFormatBitMask(Vantrel::FrameFormat const& format)
{
    auto const found = mediaHeaderFormat.find(format);
    // A format missing from the table, for example one the reader accepts but this writer does
    // not, is refused before any file is opened.
    if (found == mediaHeaderFormat.end())
    {
        throw InternalException("Frame writing is not supported for format " + Vantrel::FrameFormat::toString(format));
    }
    return found->second;
}

void VantrelMediaFileWriter::writeFrame(std::filesystem::path const& path, std::unique_ptr<Vantrel::IFrame> frame) const
{
    try
    {
        // A null frame is thrown inside the try block, so it also reaches the caller as
        // MediaFileAccessException with the path.
        if (!frame)
        {
            throw InternalException("no frame data");
        }
        // A texture frame is read back through a mapped pixel buffer, held
        // until its bytes are written.
        std::unique_ptr<Vantrel::PixelBufferObject> pixelBufferObject;
        // The mapping is declared after pixelBufferObject, so it is destroyed first, and both
        // outlive the call to writeFile.
        std::unique_ptr<Vantrel::PixelBufferObject::Buffer> mapping;
        cv::Mat image;
        // Image frames are tried first. A frame that is neither an image nor a texture leaves the
        // image empty and is refused by the check below.
        if (auto const* imageFrame = dynamic_cast<Vantrel::IImageFrame const*>(frame.get()))
        {
            image = imageFrame->image();
        }
        else if (auto const* textureFrame = dynamic_cast<Vantrel::ITextureFrame const*>(frame.get()))
        {
            pixelBufferObject = std::make_unique<Vantrel::PixelBufferObject>(*textureFrame);
            mapping = pixelBufferObject->buffer();
            image = mapping->image();
        }
        if (image.empty())
        {
            throw InternalException("No image data to write");
        }
        // The format code is looked up before the size check, so an unsupported format is reported
        // even for an oversized frame.
        unsigned int const code = VantrelMediaHeaderFormatBitMask(frame->format());
        int const rows = frame->rows();
        int const cols = frame->cols();
        checkFrameSizeFitsHeader(rows, cols);
        // writeFile takes a single pointer and a byte count, so a matrix whose rows have gaps
        // between them, such as a sub-rectangle of a wider image, is first copied into one block.
        if (!image.isContinuous())
        {
            image = image.clone();
        }
        // For a 1920x1080 BGRA_U8 frame: total() is 2,073,600 pixels and elemSize() is 4, giving
        // 8,294,400 bytes after the two headers.
        std::uint64_t const pixelByteCount = static_cast<std::uint64_t>(image.total()) * image.elemSize();
        writeFile(path, buildMediaHeader(code, rows, cols), buildFrameHeader(rows, cols), image.data,
                  pixelByteCount);
    }
    catch (std::exception const& error)
    {
        throw MediaFileAccessException(path.native(), error.what());
    }
}

void VantrelMediaFileWriter::writeFrame(std::string const& path, std::unique_ptr<Vantrel::IFrame> frame) const
{
    writeFrame(std::filesystem::path(path), std::move(frame));
}

void VantrelMediaFileWriter::writeFrame(std::wstring const& path, std::unique_ptr<Vantrel::IFrame> frame) const
{
    writeFrame(WideFilePath::toPath(path), std::move(frame));
}

// The stream is closed and its state read before the file takes the
// target's place: a full disk or a failed flush must not pass as a success.
void VantrelMediaFileWriter::writeFile(std::filesystem::path const& path, std::string const& mediaHeader,
                                       std::string const& frameHeader, unsigned char const* pixels,
                                       std::uint64_t pixelByteCount) const
{
    std::unique_ptr<ReplacementFile> const replacement = ReplacementFile::create(path);
    // A missing replacement, a missing stream and a stream that will not open all give the same
    // message, and nothing is written in any of these cases.
    if (!replacement)
    {
        throw InternalException("Failed to open file");
    }
    std::unique_ptr<IFileStream> const stream = m_fileStreamFactory.create();
    if (!stream)
    {
        throw InternalException("Failed to open file");
    }
    stream->open(replacement->writePath(), std::ios_base::out | std::ios_base::binary);
    if (!stream->is_open())
    {
        throw InternalException("Failed to open file");
    }
    // This builds only where long is 64 bits wide, so the casts of the sizes to long below cannot
    // shorten a count.
    static_assert(sizeof(long) == sizeof(std::uint64_t), "a stream count holds any pixel section's size");
    stream->write(mediaHeader.data(), static_cast<long>(mediaHeader.size()));
    stream->write(frameHeader.data(), static_cast<long>(frameHeader.size()));
    stream->write(reinterpret_cast<char const*>(pixels), static_cast<long>(pixelByteCount));
    stream->close();
    // Because || short-circuits, commit is not attempted once the stream reports failure; the
    // replacement is then left uncommitted and the target is untouched.
    if (stream->fail() || !replacement->commit())
    {
        throw InternalException("Failed to write file");
    }
}

} // namespace Kalvio
