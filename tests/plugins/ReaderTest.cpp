/*
 * Drives the reader plug-in the way the host would. Each test writes media files with mediaFile,
 * builds a reader through the registered record's constructor against a hostemu ReadOp, then calls
 * open and engine. It then compares what landed in a Row, and the critical messages recorded in
 * hostemu's shared event log, with what the case expects. BuiltReader keeps the op alive beside
 * the reader and marks where this reader's messages begin in that log. Engine shows pixels only
 * after a successful open; otherwise it reports "No input frame!" and leaves the row as it was.
 */
#include "PluginTestSupport.h"

#include "hostemu/EventFilters.h"
#include "hostemu/HostState.h"
#include "hostemu/ReadOp.h"

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

using namespace plugintest;

namespace
{

// A reader built as the host builds one, with the criticals it reported.
struct BuiltReader
{
    // Declared before reader, so the reader is destroyed first and never outlives the op it was
    // built on; firstEvent is taken when the struct is made, before buildReader calls the
    // constructor, so the constructor's own reports fall inside the window.
    std::unique_ptr<hostemu::ReadOp> op = std::make_unique<hostemu::ReadOp>();
    std::unique_ptr<DD::Image::Reader> reader;
    std::size_t firstEvent = hostemu::eventCount();

    std::vector<std::string> criticals() const
    {
        // Passes criticalsOf every event logged since firstEvent together with this reader's op,
        // so messages from other readers and from earlier tests sharing the process-wide log are
        // left out.
        return hostemu::criticalsOf(hostemu::eventsSince(firstEvent), op.get());
    }
    std::vector<std::string> criticalsSinceNow()
    {
        // Moves the window's start to the present, so later criticals() calls skip everything
        // reported so far; the empty return carries nothing and is ignored by callers.
        firstEvent = hostemu::eventCount();
        return {};
    }
};

// length reaches the constructor as the host's int; the -1 passed in the null-operator test is how
// that test checks the sign extension.
BuiltReader buildReader(std::optional<std::string> const& filename, int length = 0)
{
    BuiltReader built;
    built.op->setFilename(filename);
    // The reader takes the raw op pointer only; BuiltReader's unique_ptr keeps owning it.
    built.reader.reset(readerRecord().constructor(built.op.get(), -1, nullptr, length));
    return built;
}

// 4 x 3 RGBA_U8 pixels, every byte distinct.
Bytes rgbaPixels(int width, int height)
{
    Bytes pixels;
    for (int i = 0; i < width * height * 4; ++i)
    {
        pixels.push_back(static_cast<std::uint8_t>(i * 5 + 3));
    }
    return pixels;
}

// A one-row buffer for channels 1 to 4, prefilled with NaN so any sample engine leaves alone is
// detectable with isnan.
struct HostRow
{
    explicit HostRow(int columns) : row(0, columns), width(columns)
    {
        for (int channel = 1; channel <= 4; ++channel)
        {
            float* values = row.writable(static_cast<DD::Image::Channel>(channel));
            // NaN rather than 0, because 0 is a value the reader can legitimately write for black
            // or a zero component.
            std::fill(values, values + width, std::numeric_limits<float>::quiet_NaN());
        }
    }
    // Reads through writable() because that is the accessor the buffer was filled through; x must
    // be within the row's columns.
    float at(int channel, int x) { return row.writable(static_cast<DD::Image::Channel>(channel))[x]; }

    DD::Image::Row row;
    int width;
};

} // namespace

TEST(ReaderSniffer, AcceptsBlocksThatBeginWith9vn)
{
    struct Case
    {
        std::string block;
        bool accepted;
    };
    // The sniffer looks only at the first three bytes: a three-byte block is enough, the fourth
    // byte may be anything, and the match is case-sensitive, so "9Vn " is refused.
    Case const cases[] = {
        {"9vn ", true}, {"9vnZ", true}, {"9vnX", true}, {"9vn", true},
        {"9v", false},  {"", false},    {"XYZ ", false}, {"9Vn ", false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.block);
        auto const* block = reinterpret_cast<unsigned char const*>(c.block.data());
        EXPECT_EQ(readerRecord().test(-1, block, static_cast<int>(c.block.size())), c.accepted);
    }
}

using ReaderTest = PluginTest;

TEST_F(ReaderTest, ConstructorTellsTheHostTheSizeAndDepthOrReportsWhy)
{
    // Each pixel size matches its header, e.g. 8 x 4 RGB at 3 bytes is 96 bytes and the 4 x 2
    // 10-bit files use one 4-byte word per pixel, 32 bytes.
    writeFile(path("rgb8.vnt"), mediaFile(0x200, 8, 4, Bytes(8 * 4 * 3, 7)));
    writeFile(path("dpx10.vnt"), mediaFile(0x1200, 4, 2, Bytes(4 * 2 * 4, 0)));
    writeFile(path("bgr-dpx10.vnt"), mediaFile(0x1202, 4, 2, Bytes(4 * 2 * 4, 0)));
    // The 12-bit files pack two pixels into 9 bytes: 4 x 2 is four pairs, so 2 * 2 * 9 = 36 bytes.
    writeFile(path("smpte12.vnt"), mediaFile(0x10200, 4, 2, Bytes(2 * 2 * 9, 0)));
    writeFile(path("bgr-smpte12.vnt"), mediaFile(0x10202, 4, 2, Bytes(2 * 2 * 9, 0)));
    writeFile(path("dxt1.vnt"), mediaFile(0x83F0, 4, 4, Bytes(8, 0)));
    // No pixel bytes at all, so the size check must fire before any allocation of 8192 * 8192 * 3
    // = 201326592 bytes is attempted.
    writeFile(path("claims8k.vnt"), mediaFile(0x200, 8192, 8192, {}));
    // The frame header's 4 x 4 is backed by 48 bytes, but the media header's 1024 x 65535
    // disagrees, which is refused without reading pixels.
    writeFile(path("tallheader.vnt"), mediaFile(0x200, 1024, 65535, 4, 4, Bytes(4 * 4 * 3, 0)));
    // One byte short of the 4 * 2 * 4 = 32 the header needs, so the message reports 32 against 31.
    writeFile(path("cutshort.vnt"), mediaFile(0x1200, 4, 2, Bytes(4 * 2 * 4 - 1, 0)));
    // Two 16-byte blocks cover 8 x 4; this code is accepted, while the one in dxt1.vnt is refused
    // as unsupported.
    writeFile(path("dxt5.vnt"), mediaFile(0x20000000, 8, 4, Bytes(2 * 16, 0)));
    Bytes corrupt = mediaFile(0x200, 1, 1, Bytes(3, 0));
    // Overwrites the fourth magic byte; the sniffer accepts any fourth byte, but the constructor
    // reports the file as corrupt.
    corrupt[3] = 'X';
    writeFile(path("corrupt.vnt"), corrupt);
    struct Case
    {
        std::optional<std::string> file;
        int width;
        int height;
        int depth;
        std::string critical; // empty: none
    };
    Case const cases[] = {
        {"rgb8.vnt", 8, 4, 8, ""},
        {"dpx10.vnt", 4, 2, 10, ""},
        {"bgr-dpx10.vnt", 4, 2, 10, ""},
        {"smpte12.vnt", 4, 2, 12, ""},
        {"bgr-smpte12.vnt", 4, 2, 12, ""},
        {"dxt5.vnt", 8, 4, 8, ""},
        {"dxt1.vnt", 0, 0, 0, "Frame reading is not supported for 9vn media header format 0x83f0"},
        // A size the file cannot back never reaches the host.
        {"claims8k.vnt", 0, 0, 0, "Media file is truncated: header needs 201326592 pixel bytes, file holds 0"},
        {"tallheader.vnt", 0, 0, 0, "Frame size 4x4 does not match media header size 1024x65535"},
        {"cutshort.vnt", 0, 0, 0, "Media file is truncated: header needs 32 pixel bytes, file holds 31"},
        {"corrupt.vnt", 0, 0, 0, "Media file is corrupt"},
        {"missing.vnt", 0, 0, 0, "Failed to open file"},
        {std::nullopt, 0, 0, 0, "Reader could not obtain filename"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file.value_or("(no name)"));
        BuiltReader const built =
            buildReader(c.file ? std::optional<std::string>(path(*c.file).string()) : std::nullopt);
        hostemu::ReaderInfo const info = hostemu::Access::info(*built.reader);
        std::vector<std::string> const expected = c.critical.empty() ? std::vector<std::string>{}
                                                                     : std::vector<std::string>{c.critical};
        EXPECT_EQ(built.criticals(), expected);
        // On every failure the host hears no size at all: set stays false and width, height, depth
        // and channels stay 0.
        EXPECT_EQ(info.set, c.critical.empty());
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.depth, c.depth);
        EXPECT_EQ(info.aspect, 0.0);
        // 15 is the mask of the four channels engine fills; a reader that failed reports none.
        EXPECT_EQ(info.channels, c.critical.empty() ? 15u : 0u);
    }
}

TEST_F(ReaderTest, ANullReadOperatorIsThrownToTheHost)
{
    try
    {
        // The constructor throws before returning, so delete is only reached if it wrongly returns
        // a reader.
        delete readerRecord().constructor(nullptr, -1, nullptr, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (std::runtime_error const& error)
    {
        EXPECT_STREQ(error.what(), "Invalid Op passed to vntReader");
    }
    // The host's int length reaches the base sign-extended.
    BuiltReader const built = buildReader(std::nullopt, -1);
    // An int length of -1 widened through a signed long, then stored as unsigned long, becomes
    // ULONG_MAX; a zero-extended value would show up here as a smaller number.
    EXPECT_EQ(hostemu::Access::arguments(static_cast<DD::Image::FileReader const&>(*built.reader)).length, ULONG_MAX);
}

TEST_F(ReaderTest, EngineShowsTheFileBottomUpInAllFourChannels)
{
    Bytes const pixels = rgbaPixels(4, 3);
    writeFile(path("rgba.vnt"), mediaFile(0x204, 4, 3, pixels));
    BuiltReader built = buildReader(path("rgba.vnt").string());

    HostRow early(4);
    // Called before open, so no frame has been decoded yet.
    built.reader->engine(0, 0, 4, DD::Image::ChannelSet(15), early.row);
    EXPECT_EQ(built.criticals(), std::vector<std::string>{"No input frame!"});
    EXPECT_TRUE(std::isnan(early.at(1, 0))) << "nothing is written without a frame";

    built.reader->open();
    // Only the earlier "No input frame!" is present, so open itself reported nothing; back() is
    // streamed only when the assertion fails.
    ASSERT_TRUE(built.criticals().size() == 1) << built.criticals().back();

    // Host row 0 is the file's last row; only red is asked for, all four come.
    HostRow bottom(4);
    built.reader->engine(0, 0, 4, DD::Image::ChannelSet(1), bottom.row);
    for (int x = 0; x < 4; ++x)
    {
        for (int channel = 0; channel < 4; ++channel)
        {
            // Host rows run bottom-up: host row 0 of a 3-row file is file row 2, so pixel x starts
            // at byte (2 * 4 + x) * 4; column 1's green is byte 37.
            EXPECT_FLOAT_EQ(bottom.at(channel + 1, x), pixels[(2 * 4 + x) * 4 + channel] / 255.0f)
                << "column " << x << " channel " << channel;
        }
    }

    // Columns 1 and 2 of host row 2 (the file's top row); the others stay as they were.
    HostRow part(4);
    // Asks for columns 1 to 3 exclusive, so columns 0 and 3 keep their NaN.
    built.reader->engine(2, 1, 3, DD::Image::ChannelSet(15), part.row);
    for (int channel = 1; channel <= 4; ++channel)
    {
        EXPECT_TRUE(std::isnan(part.at(channel, 0)));
        // Host row 2 is file row 0, so the byte index is just x * 4 plus the channel.
        EXPECT_FLOAT_EQ(part.at(channel, 1), pixels[1 * 4 + channel - 1] / 255.0f);
        EXPECT_FLOAT_EQ(part.at(channel, 2), pixels[2 * 4 + channel - 1] / 255.0f);
        EXPECT_TRUE(std::isnan(part.at(channel, 3)));
    }
    EXPECT_EQ(built.criticals().size(), 1u) << "engine reported nothing more";

    // Requests outside the frame read nothing outside it.
    HostRow outside(8);
    // Rows 3 and -1 lie outside a 3-row frame and must leave the row untouched.
    built.reader->engine(3, 0, 4, DD::Image::ChannelSet(15), outside.row);
    built.reader->engine(-1, 0, 4, DD::Image::ChannelSet(15), outside.row);
    // Host row 1 is file row 1; columns 2 and 3 exist in the 4-wide frame, while columns 4 to 7 of
    // the 8-wide buffer lie beyond it and stay NaN.
    built.reader->engine(1, 2, 8, DD::Image::ChannelSet(15), outside.row);
    EXPECT_FLOAT_EQ(outside.at(1, 3), pixels[(1 * 4 + 3) * 4] / 255.0f);
    EXPECT_TRUE(std::isnan(outside.at(1, 4)));
    EXPECT_TRUE(std::isnan(outside.at(1, 0)));
}

// The 10-bit and 12-bit RGB files: each component divided by 1023 or 4095,
// in the order the format names, and opaque alpha.
TEST_F(ReaderTest, EngineShowsTenAndTwelveBitRgbAsTheirComponents)
{
    // Two pixels: DPX-filled words (c0, c1, c2) = (1023, 512, 0) and (1, 2, 3),
    // little-endian; the SMPTE ST 2110 group of (0x123, 0x456, 0x789) and
    // (0xABC, 0xDEF, 0x012).
    Bytes const words = {0x00, 0x00, 0xE0, 0xFF, 0x0C, 0x20, 0x40, 0x00};
    // Nine bytes carry the six 12-bit values of two pixels.
    Bytes const group = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x12};
    std::vector<float> const tenBit = {1023, 512, 0, 1, 2, 3};
    std::vector<float> const twelveBit = {0x123, 0x456, 0x789, 0xABC, 0xDEF, 0x012};
    struct Case
    {
        std::uint32_t code;
        Bytes pixels;
        std::vector<float> components; // c0, c1, c2 of both pixels
        float maximum;
        bool rgbOrder; // c0 is red, else blue
    };
    Case const cases[] = {
        {0x1200, words, tenBit, 1023, true},
        {0x1202, words, tenBit, 1023, false},
        {0x10200, group, twelveBit, 4095, true},
        {0x10202, group, twelveBit, 4095, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.code);
        writeFile(path("packed.vnt"), mediaFile(c.code, 2, 1, c.pixels));
        BuiltReader built = buildReader(path("packed.vnt").string());
        built.reader->open();
        HostRow row(2);
        built.reader->engine(0, 0, 2, DD::Image::ChannelSet(15), row.row);
        ASSERT_TRUE(built.criticals().empty()) << built.criticals().front();
        for (int x = 0; x < 2; ++x)
        {
            // c0 and c2 trade places between the RGB and BGR codes, so the first component is red
            // in one and blue in the other; e.g. 1023 / 1023 gives 1.0 as red for 0x1200 and as
            // blue for 0x1202.
            float const first = c.components[3 * x] / c.maximum;
            float const last = c.components[3 * x + 2] / c.maximum;
            EXPECT_FLOAT_EQ(row.at(1, x), c.rgbOrder ? first : last) << "red of pixel " << x;
            EXPECT_FLOAT_EQ(row.at(2, x), c.components[3 * x + 1] / c.maximum) << "green of pixel " << x;
            EXPECT_FLOAT_EQ(row.at(3, x), c.rgbOrder ? last : first) << "blue of pixel " << x;
            // These files have no alpha, so alpha is exactly 1.
            EXPECT_EQ(row.at(4, x), 1.0f) << "alpha of pixel " << x;
        }
    }
}

// The host is told the media header's size and engine addresses rows by it,
// so a frame of another size, in a file replaced after the constructor
// looked at it, is refused rather than read outside.
TEST_F(ReaderTest, OpenRefusesAFrameSmallerThanTheHostWasTold)
{
    writeFile(path("small.vnt"), mediaFile(0x200, 8, 4, Bytes(8 * 4 * 3, 9)));
    BuiltReader built = buildReader(path("small.vnt").string());
    EXPECT_TRUE(built.criticals().empty());
    // Rewritten after the constructor has already told the host 8 x 4.
    writeFile(path("small.vnt"), mediaFile(0x200, 4, 2, Bytes(4 * 2 * 3, 9)));
    built.reader->open();
    HostRow row(8);
    built.reader->engine(0, 0, 8, DD::Image::ChannelSet(15), row.row);
    // open reports the mismatch and keeps no frame, so engine then reports the missing frame and
    // leaves column 0 as NaN.
    EXPECT_EQ(built.criticals(), (std::vector<std::string>{"Frame size 4x2 does not match media header size 8x4",
                                                           "No input frame!"}));
    EXPECT_TRUE(std::isnan(row.at(1, 0)));
}

// A failed open leaves the reader able to open again, and shows no picture
// from an earlier open.
TEST_F(ReaderTest, AFailedOpenLeavesTheReaderReadyForTheNext)
{
    Bytes const good = mediaFile(0x200, 4, 2, Bytes(4 * 2 * 3, 51));
    writeFile(path("image.vnt"), good);
    BuiltReader built = buildReader(path("image.vnt").string());
    built.reader->open();
    ASSERT_TRUE(built.criticals().empty());

    // Replaced by a file of another format: the decoding fails half-way.
    writeFile(path("image.vnt"), mediaFile(0x206, 4, 2, Bytes(4 * 2 * 4, 51)));
    built.reader->open();
    HostRow stale(4);
    built.reader->engine(0, 0, 4, DD::Image::ChannelSet(15), stale.row);
    std::vector<std::string> const failed = built.criticals();
    // One message from the failed open, then engine's missing-frame message; the picture from the
    // first open is not shown.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[1], "No input frame!");

    writeFile(path("image.vnt"), good);
    // Drops the two earlier messages so the final check sees only this open and engine.
    built.criticalsSinceNow();
    built.reader->open();
    HostRow row(4);
    built.reader->engine(0, 0, 4, DD::Image::ChannelSet(15), row.row);
    EXPECT_TRUE(built.criticals().empty()) << built.criticals().front();
    // 51 / 255 is the first file's byte, decoded afresh by the last open.
    EXPECT_FLOAT_EQ(row.at(1, 0), 51 / 255.0f);
}

// The packed YCbCr files decode to float RGBA; each pixel of a pair or
// block takes the stored chroma, and only the hybrid carries alpha.
TEST_F(ReaderTest, YCbCrFilesShowTheirDecodedPixels)
{
    struct Case
    {
        char const* name;
        std::uint32_t code;
        int width;
        int height;
        Bytes pixels;
        int depth;
        std::vector<std::array<float, 4>> row; // R, G, B, A of the file's top row
    };
    // Exact expected floats; the rows are compared with EXPECT_EQ, so decoding must match them to
    // the last bit.
    float const nearWhiteG8 = 0.9979249238967896f;  // code 128 is a little above neutral
    float const nearWhiteG10 = 0.9994827508926392f; // likewise code 512 of 1023
    Case const cases[] = {
        {"8-bit 4:2:2, black and white", 0x8, 2, 1, {0, 128, 255, 128}, 8,
         {{0.0027490195352584124f, 0, 0.003474509809166193f, 1}, {1, nearWhiteG8, 1, 1}}},
        {"8-bit 4:2:0, white", 0x40, 2, 2, {128, 128, 255, 255, 255, 255}, 8,
         {{1, nearWhiteG8, 1, 1}, {1, nearWhiteG8, 1, 1}}},
        {"10-bit 4:2:2, white", 0x1108, 2, 1, {0x80, 0xFF, 0x80, 0xFF, 0x33}, 10,
         {{1, nearWhiteG10, 1, 1}, {1, nearWhiteG10, 1, 1}}},
        {"hybrid, blue then red at alpha 0.5", 0x1100C, 2, 1, {0x00, 0x22, 0x13, 0x6B, 0xFF, 0x4F, 0xC7, 0xFF}, 12,
         {{0, 0.0002615335979498923f, 1, 1}, {0.18446610867977142f, 0.18512111902236938f, 1, 0.5004887580871582f}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeFile(path("ycbcr.vnt"), mediaFile(c.code, c.width, c.height, c.pixels));
        BuiltReader built = buildReader(path("ycbcr.vnt").string());
        // The depth is known from the constructor alone, before open.
        EXPECT_EQ(hostemu::Access::info(*built.reader).depth, c.depth);
        built.reader->open();
        HostRow top(c.width);
        // Host row height - 1 is the file's top row, the one the case's values describe.
        built.reader->engine(c.height - 1, 0, c.width, DD::Image::ChannelSet(15), top.row);
        EXPECT_TRUE(built.criticals().empty()) << built.criticals().front();
        for (int x = 0; x < c.width; ++x)
        {
            for (int channel = 0; channel < 4; ++channel)
            {
                EXPECT_EQ(top.at(channel + 1, x), c.row[static_cast<std::size_t>(x)][static_cast<std::size_t>(channel)])
                    << "column " << x << " channel " << channel;
            }
        }
    }
}
