/*
 * Opens a media file, validates its magic and two headers, and reads its single frame into memory
 * as an image or texture frame. openMediaFile reads the magic, media header and frame header in
 * sequence, leaving the stream at the first pixel byte, which every read path relies on. readFrame
 * calls whichever of four functions the cache mode and frame type last selected. Buffered reads
 * take exactly the pixel bytes, direct reads reopen the file with an IFileCaching mode and take it
 * whole in file-system blocks, and readRegion seeks row by row. Each read that succeeds closes the
 * file, so one open yields one frame.
 */
#include "Kalvio/VantrelMediaFileReader.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/IFileCaching.h"
#include "Kalvio/IFileStream.h"
#include "Kalvio/IFileStreamFactory.h"
#include "Kalvio/IFileSystemInfoFactory.h"
#include "Kalvio/ImageFrameToTextureFrame.h"
#include "Kalvio/LittleEndian.h"
#include "Kalvio/MediaFileAccessException.h"
#include "Kalvio/MemoryAccess.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/RawFrameData.h"
#include "Kalvio/WideFilePath.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Kalvio
{
namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// The writer's codes without 0x83F0 (DXT1), which no route can decode.
std::map<unsigned int, Vantrel::FrameFormat> makeMediaHeaderToFrameFormat()
{
    std::map<unsigned int, Vantrel::FrameFormat> table;
    for (auto const& [code, format] : std::initializer_list<std::pair<unsigned int, Vantrel::FrameFormat>>{
             {0x8, P::YCBCR_ITU_T871_YUYV_422_U8()},
             {0x40, P::YCBCR_ITU_T871_9VN_420_U8()},
             {0x200, F::RGB_U8()},
             {0x202, F::BGR_U8()},
             {0x204, F::RGBA_U8()},
             {0x206, F::BGRA_U8()},
             {0x1108, P::YCBCR_ITU_T871_9VN_422_U10()},
             {0x1200, P::RGB_DPX_FILLED_U10()},
             {0x1202, P::BGR_DPX_FILLED_U10()},
             {0x10200, P::RGB_SMPTE_2110_U12()},
             {0x10202, P::BGR_SMPTE_2110_U12()},
             {0x1100C, P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12()},
             {0x20000000, P::YCOCG_DXT5_U8()},
         })
    {
        // emplace ignores a duplicate key, so the first row given for a code is the one kept.
        table.emplace(code, format);
    }
    return table;
}

// Both the plain "9vn " magic and the "9vnZ" variant are accepted; the header builder writes only
// the plain one.
std::array<unsigned char, 4> const magic{0x39, 0x76, 0x6E, 0x20};      // "9vn "
std::array<unsigned char, 4> const magicZ{0x39, 0x76, 0x6E, 0x5A};     // "9vnZ"

// Formats two sizes as "AxB", so (2160, 4096) gives "2160x4096".
std::string sizeText(std::uint64_t first, std::uint64_t second)
{
    return std::to_string(first) + "x" + std::to_string(second);
}

} // namespace

// Built once during static initialisation and shared by every reader.
std::map<unsigned int, Vantrel::FrameFormat> const VantrelMediaFileReader::mediaHeaderToFrameFormat =
    makeMediaHeaderToFrameFormat();

// Until fileCacheMode or frameReadMode is called, readFrame reads a buffered image frame. The
// lambdas capture this, so they always act on the reader that built them.
VantrelMediaFileReader::VantrelMediaFileReader(IFileStreamFactory const& fileStreamFactory)
    : m_fileStreamFactory(fileStreamFactory),
      m_frameType(Vantrel::FrameType::Image),
      m_readFrameFunction([this] { return readImageFrameBuffered(); }),
      m_readFrameFunctions{
          {{FileCacheMode::Buffered, Vantrel::FrameType::Image}, [this] { return readImageFrameBuffered(); }},
          {{FileCacheMode::Buffered, Vantrel::FrameType::Texture}, [this] { return readTextureFrameBuffered(); }},
          {{FileCacheMode::Direct, Vantrel::FrameType::Image}, [this] { return readImageFrameDirect(); }},
          {{FileCacheMode::Direct, Vantrel::FrameType::Texture}, [this] { return readTextureFrameDirect(); }},
      }
{
}

// The stream goes last, closing the file.
VantrelMediaFileReader::~VantrelMediaFileReader() = default;

// Closing first drops any earlier file's stream and headers. m_path is set before the magic check
// so the exceptions below carry the path. The reads must run in this order: magic, media header,
// frame header. On any throw the headers stay unset, so mediaHeader and frameHeader report the
// file as not open.
void VantrelMediaFileReader::openMediaFile(std::filesystem::path const& path)
{
    closeMediaFile();
    m_stream = m_fileStreamFactory.create();
    if (!m_stream)
    {
        throw MediaFileAccessException(path.native(), "Could not create filestream object");
    }
    m_stream->open(path, std::ios_base::in | std::ios_base::binary);
    if (!m_stream->is_open())
    {
        throw MediaFileAccessException(path.native(), "Failed to open file");
    }
    m_path = path;
    checkFileStartsWithMagicBytes();
    m_mediaHeader = std::make_unique<VantrelMediaHeader>(readMediaHeader());
    m_frameHeader = std::make_unique<VantrelFrameHeader>(readFrameHeader());
}

void VantrelMediaFileReader::openMediaFile(std::string const& path)
{
    openMediaFile(std::filesystem::path(path));
}

void VantrelMediaFileReader::openMediaFile(std::wstring const& path)
{
    openMediaFile(WideFilePath::toPath(path));
}

// Resetting the stream closes the file. Afterwards mediaHeader, frameHeader and every read throw
// MediaFileAccessException.
void VantrelMediaFileReader::closeMediaFile()
{
    m_stream.reset();
    m_mediaHeader.reset();
    m_frameHeader.reset();
}

// Returns a copy, so the value outlives closeMediaFile.
VantrelMediaHeader VantrelMediaFileReader::mediaHeader() const
{
    if (!m_mediaHeader)
    {
        throwMediaFileAccess("Media header not available, check the file is open");
    }
    return *m_mediaHeader;
}

VantrelFrameHeader VantrelMediaFileReader::frameHeader() const
{
    if (!m_frameHeader)
    {
        throwMediaFileAccess("Frame header not available, check the file is open");
    }
    return *m_frameHeader;
}

// Uses the byte count of a buffered read. The count is measured from the stream's current
// position, which right after openMediaFile is the first pixel byte. An unknown format code throws
// from selectFrameFormat before any size is measured.
void VantrelMediaFileReader::checkPixelBytesPresent()
{
    throwIfFileHoldsFewerBytes(bufferSizeBufferedRead(selectFrameFormat(mediaHeader().mediaFormat)));
}

// Dispatches to the function chosen by the last fileCacheMode or frameReadMode call; with no file
// open, the chosen read throws.
std::unique_ptr<Vantrel::IFrame> VantrelMediaFileReader::readFrame()
{
    return m_readFrameFunction();
}

// A throwaway stream from the factory tests whether its streams support IFileCaching.
// setReadFrameFunction runs before the mode is stored, so a throw leaves the previous mode in
// place. An open file is not touched; direct reads apply the mode when they reopen.
void VantrelMediaFileReader::fileCacheMode(FileCacheMode mode)
{
    std::unique_ptr<IFileStream> const testStream = m_fileStreamFactory.create();
    if (!testStream || dynamic_cast<IFileCaching*>(testStream.get()) == nullptr)
    {
        throw std::runtime_error("File caching behaviour not controllable");
    }
    setReadFrameFunction(mode, m_frameType);
    m_fileCacheMode = std::make_unique<FileCacheMode>(mode);
}

// With no stored cache mode, Buffered is assumed. The type is stored only after the lookup
// succeeds.
void VantrelMediaFileReader::frameReadMode(Vantrel::FrameType type)
{
    setReadFrameFunction(m_fileCacheMode ? *m_fileCacheMode : FileCacheMode::Buffered, type);
    m_frameType = type;
}

// An unknown code is reported in lowercase hex padded to at least four digits: 0x83F0 prints as
// "0x83f0", and 0x10200 keeps all five digits.
Vantrel::FrameFormat VantrelMediaFileReader::selectFrameFormat(unsigned int code) const
{
    auto const found = mediaHeaderToFrameFormat.find(code);
    if (found == mediaHeaderToFrameFormat.end())
    {
        std::ostringstream hex;
        hex << std::hex << std::setw(4) << std::setfill('0') << code;
        throwMediaFileAccess("Frame reading is not supported for media header format 0x" + hex.str());
    }
    return found->second;
}

// Full formats are tested first. A format that is neither full nor packed gets a runtime_error,
// not a MediaFileAccessException.
VantrelMediaFileReader::RawDataImageFrameCreator VantrelMediaFileReader::rawDataImageFrameCreator(
    Vantrel::FrameFormat const& format)
{
    if (Vantrel::FullFrame::is(format))
    {
        return &Vantrel::FullFrame::createRaw;
    }
    if (Vantrel::PackedFrame::is(format))
    {
        return &Vantrel::PackedFrame::createRaw;
    }
    throw std::runtime_error("Raw frame creator not available for frame format  " +
                             Vantrel::FrameFormat::toString(format));
}

// Reads exactly the pixel byte count derived from the headers, starting at the current position.
// The count is checked against the bytes left before memory is allocated, so a truncated file
// fails before the allocation. The frame's bytes then run from offset 0 to size.
std::unique_ptr<Vantrel::IImageFrame> VantrelMediaFileReader::readImageFrameBuffered()
{
    VantrelMediaHeader const media = mediaHeader();
    VantrelFrameHeader const frame = frameHeader();
    Vantrel::FrameFormat const format = selectFrameFormat(media.mediaFormat);
    RawDataImageFrameCreator const creator = rawDataImageFrameCreator(format);
    std::uint64_t const size = bufferSizeBufferedRead(format);
    throwIfFileHoldsFewerBytes(size);
    auto data = std::make_unique<MemoryAccess>(Vantrel::ImageFrame::memoryPool(), size);
    stream().read(reinterpret_cast<char*>(data->data()), static_cast<long>(size));
    auto raw = std::make_unique<RawFrameData>(std::move(data), Offset(0), End(size));
    std::unique_ptr<Vantrel::IImageFrame> image = creator(format, frame.height, frame.width, std::move(raw));
    checkStream();
    closeMediaFile();
    return image;
}

// Offsets and sizes are measured before reopening, while the stream still stands just after the
// headers. The buffer covers the whole file rounded up to whole blocks. Offset marks where the
// pixels begin in it and End marks the file size, so header bytes and block padding stay outside
// the frame.
std::unique_ptr<Vantrel::IImageFrame> VantrelMediaFileReader::readImageFrameDirect()
{
    VantrelMediaHeader const media = mediaHeader();
    VantrelFrameHeader const frame = frameHeader();
    Vantrel::FrameFormat const format = selectFrameFormat(media.mediaFormat);
    RawDataImageFrameCreator const creator = rawDataImageFrameCreator(format);
    auto const [fileSize, pixelDataOffset, bufferSize] = bufferSizeAndOffsetsDirectRead();
    reopenMediaFileDirectMode();
    auto data = std::make_unique<MemoryAccess>(Vantrel::ImageFrame::memoryPool(), bufferSize);
    stream().read(reinterpret_cast<char*>(data->data()), static_cast<long>(bufferSize));
    auto raw = std::make_unique<RawFrameData>(std::move(data), Offset(pixelDataOffset), End(fileSize));
    std::unique_ptr<Vantrel::IImageFrame> image = creator(format, frame.height, frame.width, std::move(raw));
    checkStream();
    closeMediaFile();
    return image;
}

// Texture reads convert the image frame produced by the matching image path.
std::unique_ptr<Vantrel::IFrame> VantrelMediaFileReader::readTextureFrameBuffered()
{
    return ImageFrameToTextureFrame::convert(readImageFrameBuffered());
}

std::unique_ptr<Vantrel::IFrame> VantrelMediaFileReader::readTextureFrameDirect()
{
    return ImageFrameToTextureFrame::convert(readImageFrameDirect());
}

// Bounds are tested by subtraction and sizes kept in 64 bits, so no origin
// or size, however large, can wrap past the tests.
std::unique_ptr<Vantrel::IFrame> VantrelMediaFileReader::readRegion(unsigned int x, unsigned int y,
                                                                   unsigned int width, unsigned int height)
{
    VantrelMediaHeader const media = mediaHeader();
    VantrelFrameHeader const frame = frameHeader();
    Vantrel::FrameFormat const format = selectFrameFormat(media.mediaFormat);
    // Only formats whose packing group is one row high are accepted, so the region's part of each
    // file row is one contiguous run of bytes.
    Pixels const group = format.pixelPacking.pixels();
    if (group.rows != 1)
    {
        throwMediaFileAccess("Pixel row packing dimension " + std::to_string(group.rows) +
                             " is not supported, only column-packed formats are supported");
    }
    RawDataImageFrameCreator const creator = rawDataImageFrameCreator(format);
    std::uint64_t const frameWidth = frame.width;
    std::uint64_t const frameHeight = frame.height;
    // For a 4096-wide frame, x = 4000 with width 200 fails because 200 > 4096 - 4000 = 96. x =
    // 4096 with width 0 passes this test and is stopped by the empty-region check below.
    if (x > frameWidth || width > frameWidth - x || y > frameHeight || height > frameHeight - y)
    {
        throwMediaFileAccess("Frame size " + sizeText(frameHeight, frameWidth) +
                             " is too small for requested region (origin " + std::to_string(x) + "," +
                             std::to_string(y) + " and size " + sizeText(height, width) + ")");
    }
    std::uint64_t const groupPixels = static_cast<std::uint64_t>(group.rows) * group.cols;
    std::uint64_t const groupBytes = format.pixelPacking.bytes();
    // Width, origin and frame width must all be whole groups so that byte offsets can be computed
    // group by group; with a group of 2 pixels, x = 3 fails.
    for (std::uint64_t const dimension : {std::uint64_t{width}, std::uint64_t{x}, frameWidth})
    {
        if (dimension % groupPixels != 0)
        {
            throwMediaFileAccess("Pixel dimension " + std::to_string(dimension) +
                                 " is not an integer fraction of packed format of " + std::to_string(groupPixels) +
                                 " pixels");
        }
    }
    // An empty frame would reach the codecs with no elements to work on.
    if (width == 0 || height == 0)
    {
        throwMediaFileAccess("Requested region is empty (size " + sizeText(height, width) + ")");
    }
    // Example with a group of 2 pixels in 4 bytes, frame width 8, and a region at x = 2, y = 1 of
    // width 4 and height 2: regionRowBytes 8, columnOffset 4, frameRowBytes 16, bufferSize 16,
    // lastRow 2. The file must then hold 2 * 16 + 4 + 8 = 44 bytes past the pixel start, which is
    // exactly the end of the region's last row.
    std::uint64_t const regionRowBytes = width / groupPixels * groupBytes;
    std::uint64_t const columnOffset = x / groupPixels * groupBytes;
    std::uint64_t const frameRowBytes = frameWidth / groupPixels * groupBytes;
    std::uint64_t const bufferSize = height * regionRowBytes;
    std::uint64_t const lastRow = static_cast<std::uint64_t>(y) + height - 1;
    throwIfFileHoldsFewerBytes(lastRow * frameRowBytes + columnOffset + regionRowBytes);

    auto data = std::make_unique<MemoryAccess>(Vantrel::ImageFrame::memoryPool(), bufferSize);
    // base is the first pixel byte, where openMediaFile left the stream. Each row seeks to base +
    // (y + row) * frameRowBytes + columnOffset, which is 20 and then 36 in the example above, and
    // reads one region row into place.
    std::streamoff const base = stream().tellg();
    for (std::uint64_t row = 0; row < height; ++row)
    {
        auto const position = static_cast<std::streamoff>((y + row) * frameRowBytes + columnOffset);
        stream().seekg(std::streampos(base + position));
        stream().read(reinterpret_cast<char*>(data->data() + row * regionRowBytes),
                       static_cast<long>(regionRowBytes));
    }
    auto raw = std::make_unique<RawFrameData>(std::move(data), Offset(0), End(bufferSize));
    std::unique_ptr<Vantrel::IFrame> region =
        creator(format, static_cast<int>(height), static_cast<int>(width), std::move(raw));
    checkStream();
    closeMediaFile();
    return region;
}

// A file shorter than the magic fails the same way as a wrong magic.
void VantrelMediaFileReader::checkFileStartsWithMagicBytes() const
{
    // clear resets the error flags first, so the seek and read work whatever state earlier reads
    // left the stream in.
    std::array<unsigned char, 4> bytes{};
    stream().clear();
    stream().seekg(std::streampos(0));
    stream().read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
    if (stream().fail() || (bytes != magic && bytes != magicZ))
    {
        throwMediaFileAccess("Media file is corrupt");
    }
}

// Fields are read in the order the header builder writes them, and a major version above 1 means
// 20 more reserved bytes are skipped. One stream check after all the reads reports a short header.
// The media header's size is checked for zero but not compared with the frame header's, and the
// frame header's size is what sets the pixel byte counts.
VantrelMediaHeader VantrelMediaFileReader::readMediaHeader()
{
    auto const frameCount = readField<std::uint8_t>();
    auto const targetFrameCount = readField<std::uint8_t>();
    auto const majorVersion = readField<std::uint8_t>();
    auto const minorVersion = readField<std::uint8_t>();
    auto const mediaFormat = readField<std::uint32_t>();
    auto const width = readField<std::uint16_t>();
    skipBytes(2);
    auto const height = readField<std::uint16_t>();
    skipBytes(2);
    if (majorVersion > 1)
    {
        skipBytes(4);
        skipBytes(16);
    }
    checkStream();
    if (width == 0 || height == 0)
    {
        throwMediaFileAccess("Media header has an empty image size (" + sizeText(width, height) + ")");
    }
    return VantrelMediaHeader(frameCount, targetFrameCount, majorVersion, minorVersion, mediaFormat, width, height);
}

// Reads the 8 bytes after the media header and skips the trailing 2.
VantrelFrameHeader VantrelMediaFileReader::readFrameHeader()
{
    auto const width = readField<std::uint16_t>();
    auto const flags = readField<std::uint16_t>();
    auto const height = readField<std::uint16_t>();
    skipBytes(2);
    checkStream();
    // The codecs cannot work on a frame without pixels.
    if (width == 0 || height == 0)
    {
        throwMediaFileAccess("Media file has an empty frame (" + sizeText(width, height) + ")");
    }
    return VantrelFrameHeader(width, flags, height);
}

// Each dimension is divided by the group before multiplying, so a partial group is dropped: width
// 4097 with a 2-column group gives 2048 groups per row. The product is formed in 64 bits.
std::uint64_t VantrelMediaFileReader::bufferSizeBufferedRead(Vantrel::FrameFormat const& format) const
{
    VantrelFrameHeader const frame = frameHeader();
    Pixels const group = format.pixelPacking.pixels();
    return static_cast<std::uint64_t>(frame.width / group.cols) * (frame.height / group.rows) *
           format.pixelPacking.bytes();
}

// The position is taken before anything else, while the stream still stands at the first pixel
// byte. The factory must also be an IFileSystemInfoFactory, or the reference dynamic_cast throws
// std::bad_cast. Blocks round up: 10000 bytes in 4096-byte blocks gives 3 blocks and a 12288-byte
// buffer. The check below rejects a block count whose product would pass the 64-bit maximum.
std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> VantrelMediaFileReader::bufferSizeAndOffsetsDirectRead()
{
    std::streamoff const pixelDataOffset = stream().tellg();
    checkStream();
    auto const& fileSystemInfoFactory = dynamic_cast<IFileSystemInfoFactory const&>(m_fileStreamFactory);
    std::unique_ptr<IFileSystemInfo> const fileSystemInfo = fileSystemInfoFactory.create();
    if (!fileSystemInfo)
    {
        throwMediaFileAccess("Could not create file system information object");
    }
    std::uint64_t const fileSize = fileSystemInfo->fileSize(m_path);
    std::uint64_t const blockSize = fileSystemInfo->blockSize(m_path);
    if (blockSize == 0)
    {
        throwMediaFileAccess("File system reports a block size of 0");
    }
    std::uint64_t const blocks = fileSize / blockSize + (fileSize % blockSize != 0 ? 1 : 0);
    if (blocks > std::numeric_limits<std::uint64_t>::max() / blockSize)
    {
        throwMediaFileAccess("Media file size " + std::to_string(fileSize) + " cannot be read in whole blocks");
    }
    return {fileSize, static_cast<std::uint64_t>(pixelDataOffset), blocks * blockSize};
}

// The reopened stream uses the stored cache mode, or Direct if none was set.
void VantrelMediaFileReader::reopenMediaFileDirectMode()
{
    stream().close();
    dynamic_cast<IFileCaching&>(stream()).fileCacheMode(m_fileCacheMode ? *m_fileCacheMode : FileCacheMode::Direct);
    stream().open(m_path, std::ios_base::in | std::ios_base::binary);
    if (!stream().is_open())
    {
        throwMediaFileAccess("Failed to open file for direct reading");
    }
}

// A miss reports the mode and type as integers and leaves the current read function in place.
void VantrelMediaFileReader::setReadFrameFunction(FileCacheMode mode, Vantrel::FrameType type)
{
    auto const found = m_readFrameFunctions.find({mode, type});
    if (found == m_readFrameFunctions.end())
    {
        throw std::runtime_error("Frame reader not available for combination of file cache mode " +
                                 std::to_string(static_cast<std::int32_t>(mode)) + " and frame type " +
                                 std::to_string(static_cast<std::int32_t>(type)));
    }
    m_readFrameFunction = found->second;
}

// eof is set once a read has run past the end of the file.
void VantrelMediaFileReader::throwIfEndOfFile()
{
    if (stream().eof())
    {
        throwMediaFileAccess("Media file has unexpectedly reached End-Of-File");
    }
}

// fail() is also true when badbit is set, so this check covers both.
void VantrelMediaFileReader::throwIfStreamIsBad()
{
    if (stream().fail())
    {
        throwMediaFileAccess("Media file is bad");
    }
}

// The size is measured from the current position to the end of the file and
// the read position is put back.
void VantrelMediaFileReader::throwIfFileHoldsFewerBytes(std::uint64_t pixelByteCount)
{
    // held is 0 when the position is at or past the end. At position 28 in a 100-byte file, held
    // is 72, so a request for 80 throws. checkStream after seeking back catches a stream that
    // could not seek.
    std::streamoff const position = stream().tellg();
    stream().seekg(0, std::ios_base::end);
    std::streamoff const end = stream().tellg();
    stream().seekg(std::streampos(position));
    checkStream();
    std::uint64_t const held = end > position ? static_cast<std::uint64_t>(end - position) : 0;
    if (pixelByteCount > held)
    {
        throwMediaFileAccess("Media file is truncated: header needs " + std::to_string(pixelByteCount) +
                             " pixel bytes, file holds " + std::to_string(held));
    }
}

// The message carries m_path, the path of the most recent file that openMediaFile managed to open.
void VantrelMediaFileReader::throwMediaFileAccess(std::string const& message) const
{
    throw MediaFileAccessException(m_path.native(), message);
}

// Throws when no stream exists, for example after closeMediaFile or after a read that finished.
IFileStream& VantrelMediaFileReader::stream() const
{
    if (!m_stream)
    {
        throwMediaFileAccess("Media file not available, check the file is open");
    }
    return *m_stream;
}

// End-of-file is tested first: a short read sets both eof and fail, so it gets the end-of-file
// message rather than the bad-stream one.
void VantrelMediaFileReader::checkStream()
{
    throwIfEndOfFile();
    throwIfStreamIsBad();
}

// A short read leaves the missing bytes zero; the stream check after the
// header reports it.
template <typename Unsigned>
Unsigned VantrelMediaFileReader::readField()
{
    // The bytes are decoded little-endian, least significant first, into the requested width.
    std::array<unsigned char, sizeof(Unsigned)> bytes{};
    stream().read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
    return LittleEndian::read<Unsigned>(bytes.data());
}

// Reads and discards in chunks of up to 16 bytes; a count of zero or less reads nothing. A short
// read is not reported here but by the caller's next checkStream.
void VantrelMediaFileReader::skipBytes(long count)
{
    std::array<char, 16> discarded{};
    while (count > 0)
    {
        long const chunk = std::min<long>(count, static_cast<long>(discarded.size()));
        stream().read(discarded.data(), chunk);
        count -= chunk;
    }
}

} // namespace Kalvio
