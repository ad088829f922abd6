// The drive helpers run the fake plug-in as a host does.

#include "StandInTestSupport.h"

#include "hostemu/EventFilters.h"
#include "hostemu/PluginLoader.h"
#include "hostemu/ReaderDrive.h"
#include "hostemu/WriterDrive.h"

#include <DDImage/DDImage.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using hostemu::EventKind;

namespace
{

// Loads the fake plug-in and hands back its first writer record. The loader test shows that
// loading again returns the same records. at(0) throws std::out_of_range if the plug-in registered
// no writer.
DD::Image::Writer::Description const& fakeWriter()
{
    return *hostemu::loadPlugin(FAKE_PLUGIN_PATH).writers.at(0);
}

// Same as fakeWriter, for the first reader record the plug-in registered.
DD::Image::Reader::Description const& fakeReader()
{
    return *hostemu::loadPlugin(FAKE_PLUGIN_PATH).readers.at(0);
}

// 3 x 2: sample (x, y, c) = (10y + x + 1) / 16 + c, row 0 at the top.
hostemu::Picture smallPicture()
{
    // Every sample is a distinct multiple of 1/16, so byte-for-byte and float equality checks hold
    // exactly. For example, (x, y, c) = (2, 1, 3) gives 13/16 + 3 = 3.8125.
    hostemu::Picture picture(3, 2);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            for (int c = 0; c < 4; ++c)
            {
                picture.pixel(x, y)[c] = static_cast<float>(10 * y + x + 1) / 16.0f + static_cast<float>(c);
            }
        }
    }
    return picture;
}

// Reads the whole file as raw bytes so it can be compared with fakeFile's output.
std::vector<unsigned char> bytesOf(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The fake format: "FAKE", width, height, then RGBA floats top row first.
std::vector<unsigned char> fakeFile(int width, int height, std::vector<float> const& rgba)
{
    // The magic, then 8 bytes of size, then 16 bytes per pixel. A 3 x 2 picture with its 24 floats
    // gives 4 + 8 + 96 = 108 bytes.
    std::vector<unsigned char> bytes = {'F', 'A', 'K', 'E'};
    // Copied in host byte order, the same way FakeWriter passes its int32 pair to fwrite.
    std::int32_t const size[2] = {width, height};
    bytes.insert(bytes.end(), reinterpret_cast<unsigned char const*>(size), reinterpret_cast<unsigned char const*>(size) + 8);
    bytes.insert(bytes.end(), reinterpret_cast<unsigned char const*>(rgba.data()),
                 reinterpret_cast<unsigned char const*>(rgba.data() + rgba.size()));
    return bytes;
}

// Creates or truncates the file and stores the bytes verbatim, with no header added.
void writeBytes(std::string const& path, std::vector<unsigned char> const& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// Three cases go through the whole writer path: depth 4, depth 3, and a permuted channel map. Each
// case checks the request and row calls the writer makes, the progress it reports and the exact
// file it stores.
TEST(StandInDrive, WriterGetsThePictureTopRowFirstThroughTheHostCalls)
{
    struct Case
    {
        // depth is the writer's depth. map gives the host channel (1 to 4) feeding each output.
        // mask is the channel set the request is expected to carry.
        int depth;
        std::array<int, 4> map;
        unsigned mask;
    };
    // The file holds, per pixel, output channels 0, 1, 2 from the mapped
    // host channels and alpha (or 1.0 below depth 4).
    Case const cases[] = {{4, {1, 2, 3, 4}, 15u}, {3, {1, 2, 3, 4}, 7u}, {4, {2, 3, 1, 4}, 15u}};
    hostemu::Picture const picture = smallPicture();
    for (Case const& c : cases)
    {
        TemporaryFolder folder;
        hostemu::WriteSettings settings;
        // Depth 3 gives mask 7 (channels 1 to 3). The permuted map at depth 4 still covers
        // channels 1 to 4, so its mask stays 15.
        settings.depth = c.depth;
        settings.channelMap = c.map;
        settings.filename = folder.file("out.fake");
        hostemu::WriteRun const run = hostemu::writePicture(fakeWriter(), picture, settings);
        EXPECT_TRUE(run.criticals.empty());

        // FakeWriter makes exactly one request(0, 0, width, height, mask, 1). The expected array
        // mirrors those six arguments.
        auto const requests = hostemu::eventsOf(run.events, EventKind::Request);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].args, (std::array<long long, 6>{0, 0, 3, 2, c.mask, 1}));
        // One fetch per row. Host rows count up from the bottom, and the writer asks for row
        // height - 1 - y, so with height 2 it fetches row 1 first and row 0 second.
        auto const fetches = hostemu::eventsOf(run.events, EventKind::InputNGet);
        ASSERT_EQ(fetches.size(), 2u);
        EXPECT_EQ(fetches[0].args[1], 1) << "host row 1 is the picture's top row";
        EXPECT_EQ(fetches[1].args[1], 0);
        // Progress is y * 0.5 / height before each row: 0 for y = 0, then 1 * 0.5 / 2 = 0.25, both
        // with flags 2.
        ASSERT_EQ(run.progress.size(), 2u);
        EXPECT_EQ(run.progress[1].fraction, 0.25);
        EXPECT_EQ(run.progress[1].flags, 2);

        // Rebuilds the file body top row first. For map {2, 3, 1, 4}, pixel (0, 0) gives 1.0625,
        // 2.0625, 0.0625, 3.0625.
        std::vector<float> expected;
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
            {
                float const* const p = picture.pixel(x, y);
                for (int k = 0; k < 3; ++k)
                {
                    // map holds 1-based channel numbers, so map[k] - 1 indexes the picture's RGBA
                    // samples.
                    expected.push_back(p[c.map[static_cast<std::size_t>(k)] - 1]);
                }
                // Below depth 4 the writer fetches no alpha. Its buffer starts filled with 1.0, so
                // that column stays 1.0.
                expected.push_back(c.depth > 3 ? p[3] : 1.0f);
            }
        }
        EXPECT_EQ(bytesOf(*settings.filename), fakeFile(3, 2, expected)) << "depth " << c.depth;
    }
}

TEST(StandInDrive, ReaderRowsLandInThePictureBottomUp)
{
    // The picture's rgba is already in file order (top row first), so it can go straight into
    // fakeFile.
    TemporaryFolder folder;
    std::string const path = folder.file("in.fake");
    hostemu::Picture const picture = smallPicture();
    std::vector<unsigned char> const bytes = fakeFile(3, 2, picture.rgba);
    writeBytes(path, bytes);

    hostemu::ReadRun const run = hostemu::readPicture(fakeReader(), path);
    EXPECT_TRUE(run.accepted);
    EXPECT_TRUE(run.constructed);
    EXPECT_TRUE(run.criticals.empty());
    // FakeReader's constructor sets these values from the 3 x 2 header: depth 32, aspect 1 and
    // channel set 15 (channels 1 to 4).
    EXPECT_TRUE(run.info.set);
    EXPECT_EQ(run.info.width, 3);
    EXPECT_EQ(run.info.height, 2);
    EXPECT_EQ(run.info.depth, 32);
    EXPECT_EQ(run.info.aspect, 1.0);
    EXPECT_EQ(run.info.channels, 15u);
    // A real descriptor was handed over. The length shows the whole 108-byte file fits in the
    // block offered with default settings.
    EXPECT_GE(run.offered.fd, 0);
    EXPECT_EQ(run.offered.length, bytes.size());
    ASSERT_EQ(run.formatKnobs.size(), 1u);
    EXPECT_EQ(run.formatKnobs[0].text, std::optional<std::string>("fake reader"));
    EXPECT_EQ(run.picture.width, 3);
    EXPECT_EQ(run.picture.height, 2);
    // The reader maps host row y to file row height - 1 - y. The result matching the source
    // exactly shows the host lands each row back in its top-first place.
    EXPECT_EQ(run.picture.rgba, picture.rgba);
}

TEST(StandInDrive, BlockOfferedIsTheFilesStartUpToTheBlockSize)
{
    TemporaryFolder folder;
    std::string const path = folder.file("in.fake");
    writeBytes(path, fakeFile(1, 1, {0.0f, 0.0f, 0.0f, 0.0f}));
    hostemu::ReadSettings settings;
    // The 28-byte file is cut to 6 bytes. That still covers the four magic bytes, so the reader's
    // test accepts it.
    settings.blockBytes = 6;
    hostemu::ReadRun const run = hostemu::readPicture(fakeReader(), path, settings);
    EXPECT_EQ(run.offered.length, 6u);
    ASSERT_NE(run.offered.block, nullptr);
}

// Three failure paths: a file the test refuses, a missing file built anyway, and a reader whose
// file name is cleared before use.
TEST(StandInDrive, RefusedMissingAndNamelessFiles)
{
    TemporaryFolder folder;
    std::string const other = folder.file("other.bin");
    // The magic is not "FAKE", so the reader's test refuses the file and no reader is constructed.
    writeBytes(other, {'N', 'O', 'P', 'E', 0, 0});
    hostemu::ReadRun const refused = hostemu::readPicture(fakeReader(), other);
    EXPECT_FALSE(refused.accepted);
    EXPECT_FALSE(refused.constructed) << "a refused file is not handed to the reader";

    hostemu::ReadSettings anyway;
    // Forces construction despite the refusal, so the constructor's open failure is logged as a
    // critical message.
    anyway.constructWhenRefused = true;
    std::string const missing = folder.file("missing.fake");
    hostemu::ReadRun const absent = hostemu::readPicture(fakeReader(), missing, anyway);
    EXPECT_FALSE(absent.accepted);
    EXPECT_TRUE(absent.constructed);
    // With no file there is no descriptor, no block and a zero length.
    EXPECT_EQ(absent.offered.fd, -1);
    EXPECT_EQ(absent.offered.block, nullptr);
    EXPECT_EQ(absent.offered.length, 0u);
    EXPECT_EQ(absent.criticals, std::vector<std::string>{"fake reader cannot open " + missing});
    EXPECT_TRUE(absent.picture.empty());

    std::string const path = folder.file("in.fake");
    writeBytes(path, fakeFile(1, 1, {0.0f, 0.0f, 0.0f, 0.0f}));
    hostemu::ReadSettings nameless;
    // The hook clears the name before the reader is built, so openFile throws before any fopen and
    // the message is logged as a critical.
    nameless.prepare = [](hostemu::ReadOp& op) { op.setFilename(std::nullopt); };
    hostemu::ReadRun const run = hostemu::readPicture(fakeReader(), path, nameless);
    EXPECT_EQ(run.criticals, std::vector<std::string>{"fake reader has no file name"});
}

TEST(StandInDrive, HostRefusesAbsurdPictureSizes)
{
    TemporaryFolder folder;
    std::string const path = folder.file("huge.fake");
    // The header alone claims 10000 x 10000 pixels and carries no pixel data. readPicture throws
    // PictureTooLarge instead of returning a run.
    writeBytes(path, fakeFile(10000, 10000, {}));
    EXPECT_THROW(hostemu::readPicture(fakeReader(), path), hostemu::PictureTooLarge);
}

TEST(StandInDrive, FailingRowsReachTheWriterAsTheHostThrowsThem)
{
    TemporaryFolder folder;
    hostemu::WriteSettings settings;
    settings.filename = folder.file("out.fake");
    // The source throws on host row 0, which is the second fetch. FakeWriter catches the
    // std::exception before it opens the file, so no file appears. It reports the message through
    // critical("%s"), so the doubled per-cent sign arrives unchanged.
    settings.prepare = [](hostemu::ImageSource& source, hostemu::WriteOp&) { source.failOnRow(0, "100%% sure"); };
    hostemu::WriteRun const run = hostemu::writePicture(fakeWriter(), smallPicture(), settings);
    EXPECT_EQ(run.criticals, std::vector<std::string>{"100%% sure"});
    EXPECT_FALSE(std::filesystem::exists(*settings.filename));

    // The thrown value is an int. FakeWriter catches only std::exception, so the int leaves
    // writePicture.
    settings.prepare = [](hostemu::ImageSource& source, hostemu::WriteOp&) { source.failOnRowNonStd(1); };
    EXPECT_THROW(hostemu::writePicture(fakeWriter(), smallPicture(), settings), int);
}

TEST(StandInDrive, KnobsAreMadeOnceAndValuesSetByName)
{
    TemporaryFolder folder;
    hostemu::WriteSettings settings;
    settings.filename = folder.file("out.fake");
    // The host value is set by knob name. Two frames run execute twice over a single make pass.
    settings.knobValues[hostemu::OutputFormatKnob] = 1;
    settings.frames = 2;
    hostemu::WriteRun const run = hostemu::writePicture(fakeWriter(), smallPicture(), settings);
    ASSERT_EQ(run.knobs.size(), 2u);
    EXPECT_EQ(run.knobs[0].choices, (std::vector<std::string>{"first", "second"}));
    // The writer calls SetFlags right after its enumeration knob is made, so the flag lands on
    // knob 0.
    EXPECT_EQ(run.knobs[0].flags, 0x2000000u);
    EXPECT_EQ(run.knobs[0].hostValue, 1);
    EXPECT_EQ(hostemu::eventsOf(run.events, EventKind::KnobMade).size(), 2u) << "one make pass";
    // Two rows per frame over two frames gives four fetches.
    EXPECT_EQ(hostemu::eventsOf(run.events, EventKind::InputNGet).size(), 4u) << "two frames";
    EXPECT_TRUE(hostemu::eventsOf(run.events, EventKind::KnobNote).empty()) << "store passes matched";

    // An unknown knob name is refused with std::invalid_argument, the same error KnobPass::set
    // throws.
    settings.knobValues = {{"no such knob", 1}};
    EXPECT_THROW(hostemu::writePicture(fakeWriter(), smallPicture(), settings), std::invalid_argument);

    // Lists the writer's help text and knobs without writing anything.
    hostemu::WriterOverview const overview = hostemu::inspectWriter(fakeWriter());
    EXPECT_EQ(overview.help, std::optional<std::string>("fake help"));
    EXPECT_EQ(overview.knobs.size(), 2u);
}
