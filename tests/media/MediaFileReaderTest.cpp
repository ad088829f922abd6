/*
 * Tests the Vantrel media file reader against files built byte by byte by the test support helpers
 * and files written by the writer. A case table feeds each file or stream through one helper that
 * opens a new reader, reads the first frame, and records either the frame or the thrown message
 * and path. The tests cover the formats read back, hostile or cut-short files, failing streams,
 * the rule that one open serves one read, read modes this build lacks, region reads, and direct
 * reads in whole file-system blocks. Along the way a counting memory pool shows that no read asks
 * for more memory than the file can back.
 */
#include "MediaTestSupport.h"

#include "MediaFileBytes.h"
#include "MemoryFileStream.h"

#include "Kalvio/FileStream.h"
#include "Kalvio/FileStreamFactory.h"
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/IFileCaching.h"
#include "Kalvio/IFileSystemInfoFactory.h"
#include "Kalvio/MediaFileAccessException.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/VantrelMediaFileReader.h"
#include "Kalvio/VantrelMediaFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace MediaTest;
using Kalvio::MediaFileAccessException;
using Kalvio::VantrelFrameHeader;
using Kalvio::VantrelMediaFileReader;
using Kalvio::VantrelMediaFileWriter;
using Kalvio::VantrelMediaHeader;
using Vantrel::FrameFormat;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// Builds a media header, a frame header and the given pixels. The magic and major version can be
// overridden to make files the reader should refuse or accept.
ByteVector mediaFile(unsigned code, unsigned width, unsigned height, unsigned frameWidth, unsigned frameHeight,
                     ByteVector const& pixels, char const* magic = "9vn ", unsigned majorVersion = 1)
{
    return vnttest::mediaFileBytes(code, width, height, frameWidth, frameHeight, pixels, magic, majorVersion);
}

// Cuts the last count bytes off the copy, so a test can make a file that ends early.
ByteVector withoutLast(ByteVector bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

// A version 1 layout that claims a later version, so its extension is missing.
ByteVector withMajorVersion(ByteVector file, unsigned char majorVersion)
{
    // Byte 6 of the media header is the major version, after the four magic bytes, the frame count
    // and the target frame count.
    file[6] = majorVersion;
    return file;
}

ByteVector counting(std::size_t count)
{
    ByteVector bytes(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Neighbouring bytes differ, so a shifted or swapped byte shows up in a comparison. The
        // cast wraps past 255: for i = 40 the value is 283, stored as 27.
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    return bytes;
}

ByteVector frameBytes(Vantrel::IFrame const& frame)
{
    // Only image frames carry a matrix whose bytes can be compared. Any other frame makes the test
    // throw rather than pass.
    auto const* image = dynamic_cast<Vantrel::IImageFrame const*>(&frame);
    if (image == nullptr)
    {
        throw std::runtime_error("not an image frame");
    }
    return matrixBytes(image->image());
}

// What a read gave: the message of what was thrown (and whether it carried
// the path), or the frame.
struct ReadOutcome
{
    // Holds what() of whatever was thrown; it stays empty when the read returned a frame.
    std::string message;
    // Set only for a media file access error, the one exception that carries the file's path.
    bool mediaFileAccess = false;
    std::string filePath;
    // Stays null whenever something was thrown.
    std::unique_ptr<Vantrel::IFrame> frame;
};

// MediaFileAccessException is caught before std::exception, so its path is recorded as well.
// Anything that is not a std::exception escapes to the test.
template <typename Read>
ReadOutcome outcomeOf(Read read)
{
    ReadOutcome outcome;
    try
    {
        outcome.frame = read();
    }
    catch (MediaFileAccessException const& error)
    {
        outcome.message = error.what();
        outcome.mediaFileAccess = true;
        outcome.filePath = error.filePath();
    }
    catch (std::exception const& error)
    {
        outcome.message = error.what();
    }
    return outcome;
}

// What a new reader makes of the file at path: its first frame or its error.
ReadOutcome firstFrameOf(IFileStreamFactory const& factory, std::filesystem::path const& path)
{
    // A new reader for each call, so nothing is left over from an earlier case.
    VantrelMediaFileReader reader(factory);
    return outcomeOf([&] {
        reader.openMediaFile(path);
        return reader.readFrame();
    });
}

} // namespace

// Every format with a code, written by the writer and read back: headers and
// bytes unchanged. DXT1 is written but has no reading code.
TEST(VantrelMediaFileReader, ReadsBackEveryWrittenFormat)
{
    testPool();
    ScratchFolder folder;
    FileStreamFactory const factory;
    VantrelMediaFileWriter const writer(factory);
    // The writer's own format-to-code table drives the loop, so a format added to it is covered
    // here without a new case.
    for (auto const& [format, code] : VantrelMediaFileWriter::mediaHeaderFormat)
    {
        SCOPED_TRACE(FrameFormat::toString(format));
        int const rows = 8;
        int const cols = 12;
        std::unique_ptr<Vantrel::ImageFrame> frame = noisyFrame(format, rows, cols, code);
        ByteVector const pixels = matrixBytes(frame->image());
        std::filesystem::path const path = folder.file("round.vnt");
        writer.writeFrame(path, std::move(frame));

        VantrelMediaFileReader reader(factory);
        reader.openMediaFile(path);
        EXPECT_EQ(reader.mediaHeader(), VantrelMediaHeader(1, 1, 1, 0, code, cols, rows));
        EXPECT_EQ(reader.frameHeader(), VantrelFrameHeader(cols, 1, rows));
        // The writer accepts this code, but the reader refuses the frame after both headers have
        // been read and checked.
        if (code == 0x83F0)
        {
            EXPECT_EQ(messageOf([&] { reader.readFrame(); }),
                      "Frame reading is not supported for media header format 0x83f0");
            continue;
        }
        std::unique_ptr<Vantrel::IFrame> const read = reader.readFrame();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->format(), format);
        EXPECT_EQ(read->rows(), rows);
        EXPECT_EQ(read->cols(), cols);
        // The frame class has to follow the format: full formats come back as a FullFrame, and
        // packed formats come back as some other frame type.
        EXPECT_EQ(dynamic_cast<Vantrel::FullFrame const*>(read.get()) != nullptr, Vantrel::FullFrame::is(format));
        EXPECT_EQ(frameBytes(*read), pixels);
    }
}

// Each entry is a whole file's bytes and what one first-frame read of it must give.
struct HostileFileCase
{
    char const* name;
    ByteVector file;
    // Empty: the read succeeds and gives expectedPixels.
    std::string message;
    // Compared only when message is empty.
    ByteVector expectedPixels;
};

// Hostile files a few dozen bytes long: each ends in its message, and no
// read ever asks the pool for more bytes than the file holds.
TEST(VantrelMediaFileReader, RefusesHostileFilesWithoutTakingMoreMemoryThanTheFileHolds)
{
    // The pool counts every allocation request, so each case can check the largest one against the
    // file's size.
    CountingMemoryPool& pool = testPool();
    ByteVector const pixels24 = counting(24);
    ByteVector const pixels48 = counting(48);
    // The 4 GiB case works out as 65535 columns times 16385 rows times the 4 bytes a pixel that
    // its message implies: 4295163900 bytes, when the file holds no pixel bytes at all. Code 0x200
    // at 4x2 needs 24 bytes, or 3 a pixel. The version 2 case that loses its extension runs out of
    // bytes in the header, because 20 more header bytes are expected.
    HostileFileCase const cases[] = {
        {"empty file", {}, "Media file is corrupt", {}},
        {"three bytes of magic", ByteVector{'9', 'v', 'n'}, "Media file is corrupt", {}},
        {"wrong fourth magic byte", mediaFile(0x200, 4, 2, 4, 2, pixels24, "9vnX"), "Media file is corrupt", {}},
        {"magic 9vnZ", mediaFile(0x200, 4, 2, 4, 2, pixels24, "9vnZ"), "", pixels24},
        {"media header cut short", ByteVector{'9', 'v', 'n', ' ', 1, 1, 1, 0, 0, 2},
         "Media file has unexpectedly reached End-Of-File", {}},
        {"frame header cut short", withoutLast(mediaFile(0x200, 4, 2, 4, 2, {}), 1),
         "Media file has unexpectedly reached End-Of-File", {}},
        {"media header width 0", mediaFile(0x200, 0, 2, 4, 2, pixels24), "Media header has an empty image size (0x2)",
         {}},
        {"frame header width 0, packed", mediaFile(0x8, 4, 2, 0, 2, {}), "Media file has an empty frame (0x2)", {}},
        {"frame header height 0", mediaFile(0x206, 4, 2, 4, 0, {}), "Media file has an empty frame (4x0)", {}},
        {"4 GiB asked of a 28-byte file", mediaFile(0x204, 65535, 16385, 65535, 16385, {}),
         "Media file is truncated: header needs 4295163900 pixel bytes, file holds 0", {}},
        {"pixel data one byte short", mediaFile(0x200, 4, 2, 4, 2, withoutLast(pixels24, 1)),
         "Media file is truncated: header needs 24 pixel bytes, file holds 23", {}},
        {"unknown code", mediaFile(0x5, 4, 2, 4, 2, pixels24),
         "Frame reading is not supported for media header format 0x0005", {}},
        {"DXT1 code", mediaFile(0x83F0, 4, 4, 4, 4, ByteVector(8)),
         "Frame reading is not supported for media header format 0x83f0", {}},
        {"major version 2 with its extension", mediaFile(0x200, 4, 2, 4, 2, pixels24, "9vn ", 2), "", pixels24},
        {"major version 2 without its extension", withMajorVersion(mediaFile(0x200, 2, 1, 2, 1, counting(6)), 2),
         "Media file has unexpectedly reached End-Of-File", {}},
        {"trailing bytes", mediaFile(0x200, 4, 2, 4, 2, concat({pixels24, ByteVector(5, 0xAA)})), "", pixels24},
        {"width not a whole pixel group", mediaFile(0x8, 3, 2, 3, 2, pixels48),
         "Frame format column pixel packing of 2 pixels is incompatible with supplied image columns of 3", {}},
    };
    ScratchFolder folder;
    FileStreamFactory const factory;
    std::filesystem::path const path = folder.file("hostile.vnt");
    // One file path is rewritten for every case, and the counts are reset just before each read,
    // so only that read's requests are measured.
    for (HostileFileCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeFile(path, c.file);
        pool.resetCounts();
        ReadOutcome const outcome = firstFrameOf(factory, path);
        EXPECT_EQ(outcome.message, c.message);
        if (c.message.empty())
        {
            ASSERT_TRUE(outcome.frame);
            EXPECT_EQ(frameBytes(*outcome.frame), c.expectedPixels);
        }
        else if (outcome.mediaFileAccess)
        {
            // An access error must name the path that was opened. Other exceptions, such as the
            // packing message, carry no path.
            EXPECT_EQ(outcome.filePath, path.string());
        }
        // Each case must stay within its file's size. An empty file therefore allows no request
        // larger than zero bytes.
        EXPECT_LE(pool.largestRequest(), c.file.size());
    }
}

namespace
{

// A file whose reads fail from a given byte on, as on a disk that reports an
// input/output error: the stream fails without having reached the end of the file.
class ReadErrorFileStream : public vnttest::MemoryFileStream
{
public:
    // The file's bytes are served from memory. Reads that end at or before failingFromByte behave
    // normally.
    ReadErrorFileStream(ByteVector const& file, std::streamoff failingFromByte)
        : MemoryFileStream(file.data(), file.size()), m_failingFromByte(failingFromByte)
    {
    }

    // A read that crosses the failing byte first delivers the bytes before it, then fails. Every
    // later read returns nothing until clear is called, so the fail bit is set while eof stays
    // clear.
    void read(char* buffer, long count) override
    {
        if (m_failed)
        {
            return;
        }
        std::streamoff const position = tellg();
        if (position + count <= m_failingFromByte)
        {
            MemoryFileStream::read(buffer, count);
            return;
        }
        // Clamped at zero, so a read that starts past the failing byte delivers nothing at all.
        MemoryFileStream::read(buffer, static_cast<long>(std::max<std::streamoff>(m_failingFromByte - position, 0)));
        m_failed = true;
    }
    // fail and good are overridden together, so the two never disagree about the injected error.
    bool fail() override { return m_failed || MemoryFileStream::fail(); }
    bool good() override { return !m_failed && MemoryFileStream::good(); }
    void clear() override
    {
        m_failed = false;
        MemoryFileStream::clear();
    }

private:
    std::streamoff m_failingFromByte;
    bool m_failed = false;
};

// Wraps a function, so each case can decide what create gives back, including null.
class StreamFactory : public IFileStreamFactory
{
public:
    explicit StreamFactory(std::function<std::unique_ptr<IFileStream>()> make) : m_make(std::move(make)) {}
    std::unique_ptr<IFileStream> create() const override { return m_make(); }

private:
    std::function<std::unique_ptr<IFileStream>()> m_make;
};

struct StreamFaultCase
{
    char const* name;
    std::function<std::unique_ptr<IFileStream>()> makeStream;
    // Empty: the read succeeds.
    std::string message;
};

} // namespace

// The stream the factory gives, or its reads, fail. The path opened is only
// a name here: the bytes come from memory.
TEST(VantrelMediaFileReader, RefusesStreamsThatCannotBeMadeOrFailWhileReading)
{
    testPool();
    ByteVector const pixels = counting(24);
    ByteVector const file = mediaFile(0x200, 4, 2, 4, 2, pixels);
    // With a 20-byte media header and an 8-byte frame header, byte 10 falls in the media header,
    // byte 22 in the frame header and byte 40 in the 24 pixel bytes at 28 to 51.
    auto failingFromByte = [&file](std::streamoff byte) {
        return [&file, byte] { return std::make_unique<ReadErrorFileStream>(file, byte); };
    };
    StreamFaultCase const cases[] = {
        {"factory makes no stream", []() -> std::unique_ptr<IFileStream> { return nullptr; },
         "Could not create filestream object"},
        {"read error in the media header", failingFromByte(10), "Media file is bad"},
        {"read error in the frame header", failingFromByte(22), "Media file is bad"},
        {"read error in the pixel data", failingFromByte(40), "Media file is bad"},
        {"no read error before the end", failingFromByte(static_cast<std::streamoff>(file.size())), ""},
    };
    // The folder does not exist: only the factory's stream supplies bytes, so the path is used
    // just to check what the exception reports.
    std::filesystem::path const path = "no-such-folder/faulty.vnt";
    for (StreamFaultCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReadOutcome const outcome = firstFrameOf(StreamFactory(c.makeStream), path);
        EXPECT_EQ(outcome.message, c.message);
        if (c.message.empty())
        {
            ASSERT_TRUE(outcome.frame);
            EXPECT_EQ(frameBytes(*outcome.frame), pixels);
            continue;
        }
        // Every failure here, including a missing stream, must come back as an access error that
        // carries the path.
        EXPECT_TRUE(outcome.mediaFileAccess);
        EXPECT_EQ(outcome.filePath, path.string());
    }
}

TEST(VantrelMediaFileReader, OneOpenServesOneRead)
{
    testPool();
    ScratchFolder folder;
    FileStreamFactory const factory;
    writeFile(folder.file("a.vnt"), mediaFile(0x202, 2, 1, 2, 1, counting(6)));
    VantrelMediaFileReader reader(factory);
    // Before any open there is no media header, so a read is refused.
    EXPECT_EQ(messageOf([&] { reader.readFrame(); }), "Media header not available, check the file is open");
    reader.openMediaFile(std::string(folder.file("a.vnt").string()));
    EXPECT_EQ(frameBytes(*reader.readFrame()), counting(6));
    // The successful read has closed the file, so a second read and a header query both fail until
    // the file is opened again.
    EXPECT_EQ(messageOf([&] { reader.readFrame(); }), "Media header not available, check the file is open");
    EXPECT_EQ(messageOf([&] { reader.frameHeader(); }), "Frame header not available, check the file is open");

    reader.openMediaFile(folder.file("a.vnt"));
    // A second open on an open reader replaces the first file, so one read still succeeds.
    reader.openMediaFile(folder.file("a.vnt"));
    EXPECT_EQ(frameBytes(*reader.readFrame()), counting(6)) << "a second open closes the first";

    // The lambda returns null only so that outcomeOf can record the exception thrown by the open.
    ReadOutcome const missing = outcomeOf([&] {
        reader.openMediaFile(folder.file("missing.vnt"));
        return nullptr;
    });
    EXPECT_EQ(missing.message, "Failed to open file");
    EXPECT_EQ(missing.filePath, folder.file("missing.vnt").string());
}

TEST(VantrelMediaFileReader, ReadModesThatThisBuildCannotServe)
{
    CountingMemoryPool& pool = testPool();
    ScratchFolder folder;
    FileStreamFactory const factory;
    writeFile(folder.file("a.vnt"), mediaFile(0x200, 2, 1, 2, 1, counting(6)));
    VantrelMediaFileReader reader(factory);

    // The plain factory offers no caching control, so asking for direct reads throws, and the
    // reader keeps reading buffered.
    EXPECT_EQ(messageOf([&] { reader.fileCacheMode(FileCacheMode::Direct); }),
              "File caching behaviour not controllable");
    reader.openMediaFile(folder.file("a.vnt"));
    EXPECT_EQ(frameBytes(*reader.readFrame()), counting(6)) << "the read stays buffered";

    reader.frameReadMode(Vantrel::FrameType::Texture);
    reader.openMediaFile(folder.file("a.vnt"));
    pool.resetCounts();
    EXPECT_EQ(messageOf([&] { reader.readFrame(); }), "Not built with OpenGL support");
    // The 2x1 frame's 6 pixel bytes are allocated and read before the texture step finds OpenGL
    // missing.
    EXPECT_EQ(pool.largestRequest(), 6u) << "the pixels were read";
    // The failed texture read still leaves the reader closed, just as a successful read does.
    EXPECT_EQ(messageOf([&] { reader.mediaHeader(); }), "Media header not available, check the file is open")
        << "and the file closed";

    // Only the four pairs of buffered or direct, image or texture, have a reader;
    // the numbers are printed signed.
    EXPECT_EQ(messageOf([&] { reader.setReadFrameFunction(FileCacheMode(-1), Vantrel::FrameType::Image); }),
              "Frame reader not available for combination of file cache mode -1 and frame type 0");
    // Both refused combinations leave the earlier choice in place, so the texture read is still
    // selected after the reopen below.
    EXPECT_EQ(messageOf([&] { reader.frameReadMode(Vantrel::FrameType(2)); }),
              "Frame reader not available for combination of file cache mode 0 and frame type 2");
    reader.openMediaFile(folder.file("a.vnt"));
    EXPECT_EQ(messageOf([&] { reader.readFrame(); }), "Not built with OpenGL support")
        << "the texture read stays selected";

    // The lookup is static, so no file or reader is needed for this refusal.
    EXPECT_EQ(messageOf([] { VantrelMediaFileReader::rawDataImageFrameCreator(F::YCBCR_ITU_T871_YCBCR_U10()); }),
              "Raw frame creator not available for frame format  YCbCr_ITU_T871_U10_YCbCr");
}

// The coordinates are unsigned, so the wrap cases below can pass values close to the 32-bit
// maximum.
struct RegionCase
{
    char const* name;
    unsigned x, y, width, height;
    std::string message;
};

// An 8x4 SMPTE ST 2110 frame: pairs of pixels in 9 bytes, 36 bytes a row.
TEST(VantrelMediaFileReader, ReadsRegionsAndRefusesOnesOutsideTheFrame)
{
    CountingMemoryPool& pool = testPool();
    ScratchFolder folder;
    FileStreamFactory const factory;
    // Four rows of 36 bytes: eight columns make four pairs of 9 bytes each.
    ByteVector const pixels = counting(4 * 36);
    std::filesystem::path const path = folder.file("smpte.vnt");
    writeFile(path, mediaFile(0x10200, 8, 4, 8, 4, pixels));

    // Sizes in the messages are printed as rows by columns. A naive check of 4294967294 + 4 wraps
    // to 2, which is why the wrap cases must still be refused. Odd origins or widths split a pixel
    // pair and are refused as well.
    RegionCase const cases[] = {
        {"two pairs from the second pair on", 2, 0, 4, 2, ""},
        {"last row, whole width", 0, 3, 8, 1, ""},
        {"origin inside a pair", 1, 0, 4, 2, "Pixel dimension 1 is not an integer fraction of packed format of 2 pixels"},
        {"width inside a pair", 0, 0, 3, 2, "Pixel dimension 3 is not an integer fraction of packed format of 2 pixels"},
        {"taller than the frame", 0, 0, 8, 5,
         "Frame size 4x8 is too small for requested region (origin 0,0 and size 5x8)"},
        {"origin that wraps x + width", 4294967294u, 0, 4, 1,
         "Frame size 4x8 is too small for requested region (origin 4294967294,0 and size 1x4)"},
        {"width that wraps x + width", 2, 0, 4294967294u, 1,
         "Frame size 4x8 is too small for requested region (origin 2,0 and size 1x4294967294)"},
        {"height that wraps y + height", 0, 1, 2, 4294967295u,
         "Frame size 4x8 is too small for requested region (origin 0,1 and size 4294967295x2)"},
        {"empty region", 0, 0, 0, 2, "Requested region is empty (size 2x0)"},
    };
    for (RegionCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        VantrelMediaFileReader reader(factory);
        reader.openMediaFile(path);
        pool.resetCounts();
        ReadOutcome const outcome = outcomeOf([&] { return reader.readRegion(c.x, c.y, c.width, c.height); });
        EXPECT_EQ(outcome.message, c.message);
        if (!c.message.empty())
        {
            EXPECT_TRUE(outcome.mediaFileAccess);
            // Every refused region is turned away before the pool is asked for anything.
            EXPECT_EQ(pool.requests(), 0u) << "refused before taking memory";
            continue;
        }
        ASSERT_TRUE(outcome.frame);
        EXPECT_EQ(outcome.frame->format(), P::RGB_SMPTE_2110_U12());
        EXPECT_EQ(outcome.frame->rows(), static_cast<int>(c.height));
        EXPECT_EQ(outcome.frame->cols(), static_cast<int>(c.width));
        ByteVector expected;
        // Builds the expected bytes row by row. For x = 2 and width = 4, each row starts 9 bytes
        // in (one pair) and takes 18 bytes (two pairs).
        for (unsigned row = c.y; row < c.y + c.height; ++row)
        {
            auto const start = pixels.begin() + row * 36 + c.x / 2 * 9;
            expected.insert(expected.end(), start, start + c.width / 2 * 9);
        }
        EXPECT_EQ(frameBytes(*outcome.frame), expected);
    }

    // 144 - 10 leaves 134 pixel bytes: rows 0 to 2 are whole (108 bytes), and row 3 is 26 bytes
    // short.
    ByteVector const cut = withoutLast(pixels, 10);
    writeFile(folder.file("cut.vnt"), mediaFile(0x10200, 8, 4, 8, 4, cut));
    VantrelMediaFileReader reader(factory);
    reader.openMediaFile(folder.file("cut.vnt"));
    // The first three rows need only 108 bytes, which the cut file still holds.
    EXPECT_EQ(frameBytes(*reader.readRegion(0, 0, 8, 3)), ByteVector(cut.begin(), cut.begin() + 108))
        << "rows the file still holds can be read";
    reader.openMediaFile(folder.file("cut.vnt"));
    // Row 3 from pair 1 for two pairs needs up to 3 * 36 + 9 + 18 = 135 bytes, and the file has
    // 134.
    EXPECT_EQ(messageOf([&] { reader.readRegion(2, 3, 4, 1); }),
              "Media file is truncated: header needs 135 pixel bytes, file holds 134");

    writeFile(folder.file("420.vnt"), mediaFile(0x40, 4, 2, 4, 2, counting(12)));
    reader.openMediaFile(folder.file("420.vnt"));
    // Code 0x40 is a format packed across rows, and region reads take only formats packed by
    // columns.
    EXPECT_EQ(messageOf([&] { reader.readRegion(0, 0, 2, 2); }),
              "Pixel row packing dimension 2 is not supported, only column-packed formats are supported");
}

// ---------------------------------------------------------------------------
// Direct reads, through a stream and factory that offer the two abilities
// the reader asks for.

namespace
{

// Records the cache mode the reader asks for in the caller's optional, so the test can check that
// the request was made.
class CachingFileStream : public FileStream, public IFileCaching
{
public:
    explicit CachingFileStream(std::optional<FileCacheMode>* told) : m_told(told) {}

    void fileCacheMode(FileCacheMode mode) override { *m_told = mode; }

    // A whole number of blocks is asked for; the file's own bytes are delivered.
    void read(char* buffer, long count) override
    {
        // Direct reads ask for whole blocks, which can run past the end of the file. Clamping the
        // count to the bytes left keeps the standard stream from failing on the extra.
        std::streamoff const position = tellg();
        seekg(0, std::ios_base::end);
        std::streamoff const end = tellg();
        seekg(std::streampos(position));
        // The count is clamped to what is left: for 96 asked at position 0 of a 64-byte file, 64
        // are read.
        FileStream::read(buffer, std::min<long>(count, end - position));
    }

private:
    std::optional<FileCacheMode>* m_told;
};

class FixedFileSystemInfo : public IFileSystemInfo
{
public:
    explicit FixedFileSystemInfo(std::uint32_t blockSize) : m_blockSize(blockSize) {}

    // Sizes come from the real file, and the block size is whatever the test chose.
    std::uint64_t fileSize(std::filesystem::path const& path) override { return std::filesystem::file_size(path); }
    std::uint32_t blockSize(std::filesystem::path const&) override { return m_blockSize; }

private:
    std::uint32_t m_blockSize;
};

// The two create() operations differ only in their result, so each comes
// from its own base.
struct CachingStreams : IFileStreamFactory
{
    // Every stream made shares the factory's one recorder.
    std::unique_ptr<IFileStream> create() const override { return std::make_unique<CachingFileStream>(&told); }
    // Mutable, because create is const but the streams it makes must still write here.
    mutable std::optional<FileCacheMode> told;
};

struct FileSystemInfos : IFileSystemInfoFactory
{
    explicit FileSystemInfos(std::uint32_t bytesPerBlock) : blockSize(bytesPerBlock) {}
    std::unique_ptr<IFileSystemInfo> create() const override { return std::make_unique<FixedFileSystemInfo>(blockSize); }
    std::uint32_t blockSize;
};

// Offers both kinds of create through its two bases, which is what lets the reader use it for
// direct reads.
struct DirectReadFactory : CachingStreams, FileSystemInfos
{
    explicit DirectReadFactory(std::uint32_t bytesPerBlock) : FileSystemInfos(bytesPerBlock) {}
};

} // namespace

TEST(VantrelMediaFileReader, DirectReadTakesTheWholeFileInWholeBlocks)
{
    CountingMemoryPool& pool = testPool();
    ScratchFolder folder;
    ByteVector const pixels = counting(36);
    writeFile(folder.file("direct.vnt"), mediaFile(0x200, 4, 3, 4, 3, pixels));
    writeFile(folder.file("trailing.vnt"), mediaFile(0x200, 4, 3, 4, 3, concat({pixels, {0}})));

    DirectReadFactory const factory(48);
    VantrelMediaFileReader reader(factory);
    // The mode is set before the open, so the stream made by the open receives it.
    reader.fileCacheMode(FileCacheMode::Direct);
    reader.openMediaFile(folder.file("direct.vnt"));
    pool.resetCounts();
    std::unique_ptr<Vantrel::IFrame> const frame = reader.readFrame();
    EXPECT_EQ(factory.told, FileCacheMode::Direct);
    // The whole 64-byte file (28 header bytes and 36 pixel bytes) is read in blocks of 48: two
    // blocks, 96 bytes.
    EXPECT_EQ(pool.largestRequest(), 96u) << "64 file bytes in blocks of 48";
    EXPECT_EQ(frameBytes(*frame), pixels);

    reader.openMediaFile(folder.file("trailing.vnt"));
    // Direct reading takes the whole file, so one extra byte after the pixels becomes a count
    // mismatch instead of being ignored.
    EXPECT_EQ(messageOf([&] { reader.readFrame(); }), "Expecting input data byte count 36, got 37");

    DirectReadFactory const noBlocks(0);
    VantrelMediaFileReader zeroBlockReader(noBlocks);
    zeroBlockReader.fileCacheMode(FileCacheMode::Direct);
    zeroBlockReader.openMediaFile(folder.file("direct.vnt"));
    // A block size of zero is refused with its own message.
    EXPECT_EQ(messageOf([&] { zeroBlockReader.readFrame(); }), "File system reports a block size of 0");
}
