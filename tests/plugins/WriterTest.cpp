/*
 * Drives the writer plug-in through hostemu's writePicture, or by hand across frames. It checks
 * the order of the host calls the writer makes: one request, then per row a progress report, an
 * input fetch and the float conversions. It checks the exact bytes of the file it leaves behind
 * against mediaFile layouts built from the picture. Failing cases must report one critical message
 * and leave the test's folder empty. Each frame's output format comes from the knob store pass
 * that precedes execute.
 */
#include "PluginTestSupport.h"

#include "hostemu/EventFilters.h"
#include "hostemu/HostState.h"
#include "hostemu/ImageSource.h"
#include "hostemu/KnobPass.h"
#include "hostemu/WriteOp.h"
#include "hostemu/WriterDrive.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace plugintest;

using WriterTest = PluginTest;

// The host's rows arrive bottom-up and land top row first; output channels 0,
// 1, 2 come from channel(0..2) and alpha from host channel 4.
TEST_F(WriterTest, WritesThePictureTopRowFirstInTheFileChannelOrder)
{
    hostemu::Picture const picture = hostemu::distinctPattern(8, 4);
    struct Case
    {
        char const* name;
        int output;
        int depth;
        std::array<int, 4> channelMap;
        long long mask;
    };
    Case const cases[] = {
        {"RGB, depth 3", 6, 3, {1, 2, 3, 4}, 7},
        {"RGBA, depth 4", 7, 4, {1, 2, 3, 4}, 15},
        {"RGBA, depth 3: opaque", 7, 3, {1, 2, 3, 4}, 7},
        {"RGBA, permuted channels", 7, 4, {3, 1, 2, 4}, 15},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Names each file by the case's index in the array, so every case writes a file of its
        // own.
        std::filesystem::path const file = path(std::string("out-") + std::to_string(&c - cases) + ".vnt");
        hostemu::WriteSettings settings;
        settings.knobValues = {{hostemu::OutputFormatKnob, c.output}};
        settings.depth = c.depth;
        settings.filename = file.string();
        settings.channelMap = c.channelMap;
        hostemu::WriteRun const run = hostemu::writePicture(writerRecord(), picture, settings);
        EXPECT_TRUE(run.criticals.empty()) << (run.criticals.empty() ? "" : run.criticals[0]);

        std::vector<hostemu::Event> const requests = hostemu::eventsOf(run.events, hostemu::EventKind::Request);
        ASSERT_EQ(requests.size(), 1u);
        // The whole 8 x 4 frame is requested once; the mask is 7 for three channels and 15 when
        // alpha is wanted.
        EXPECT_EQ(requests[0].args, (std::array<long long, 6>{0, 0, 8, 4, c.mask, 1}));

        // Each row: progress y * 0.3 / 4 with flag 2, then the row, then its conversions.
        std::vector<std::array<long long, 2>> expectedOrder;
        std::vector<std::array<long long, 2>> order;
        int y = 0;
        for (hostemu::Event const& event : run.events)
        {
            if (event.kind == hostemu::EventKind::Progress)
            {
                // y counts progress reports in order, e.g. the third report, y = 2, must be 0.15.
                EXPECT_DOUBLE_EQ(event.value, y * 0.3 / 4);
                EXPECT_EQ(event.args[0], 2);
                order.push_back({0, y++});
            }
            else if (event.kind == hostemu::EventKind::InputNGet)
            {
                EXPECT_EQ(event.args[0], 0);
                EXPECT_EQ(event.args[2], 0);
                EXPECT_EQ(event.args[3], 8);
                EXPECT_EQ(event.args[4], c.mask);
                order.push_back({1, event.args[1]});
            }
            else if (event.kind == hostemu::EventKind::ToFloat)
            {
                // args[1] is nonzero in every conversion only when four channels are written;
                // depth 3 never passes alpha.
                EXPECT_EQ(event.args[1], c.depth > 3 ? 1 : 0) << "alpha goes to every conversion at depth 4 only";
                EXPECT_EQ(event.args[2], 8);
                EXPECT_EQ(event.args[3], 4);
                order.push_back({2, event.args[0]});
            }
        }
        for (int row = 0; row < 4; ++row)
        {
            expectedOrder.push_back({0, row});
            // Host rows are fetched bottom-up: the first file row written is host row 3 of 4.
            expectedOrder.push_back({1, 3 - row});
            for (int z = 0; z < (c.depth > 3 ? 4 : 3); ++z)
            {
                expectedOrder.push_back({2, z});
            }
        }
        EXPECT_EQ(order, expectedOrder);

        bool const hasAlpha = c.output == 7;
        Bytes pixels;
        for (int row = 0; row < 4; ++row)
        {
            for (int x = 0; x < 8; ++x)
            {
                float const* pixel = picture.pixel(x, row);
                for (int channel = 0; channel < 3; ++channel)
                {
                    // channelMap holds host channel numbers from 1; with {3, 1, 2, 4} the file's
                    // first sample is the picture's third.
                    pixels.push_back(code8(pixel[c.channelMap[channel] - 1]));
                }
                if (hasAlpha)
                {
                    // RGBA written from only three channels gets opaque alpha, 255.
                    pixels.push_back(c.depth > 3 ? code8(pixel[3]) : 255);
                }
            }
        }
        // Code 0x204 for the RGBA output, 0x200 for RGB.
        EXPECT_EQ(readFile(file), mediaFile(hasAlpha ? 0x204 : 0x200, 8, 4, pixels));
    }
}

// The 10-bit and 12-bit RGB outputs: each colour sample v becomes v * 1023
// or v * 4095 rounded to the nearest, 0 for NaN and anything not above 0,
// the maximum for anything above 1. Output 5 writes one word per pixel, R in
// bits 31..22, G in 21..12, B in 11..2, least significant byte first;
// output 4 writes nine bytes per two pixels, their R, G, B as one stream of
// 12-bit values, most significant bit first.
TEST_F(WriterTest, TenAndTwelveBitRgbOutputsPackEachSample)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    hostemu::Picture picture = hostemu::distinctPattern(8, 4);
    std::copy_n(std::array<float, 3>{nan, inf, -inf}.data(), 3, picture.pixel(0, 0));
    std::copy_n(std::array<float, 3>{-0.5f, 1.5f, -0.0f}.data(), 3, picture.pixel(1, 0));
    // Mirrors the writer's rule: !(v > 0) catches NaN, -inf, -0.5 and -0.0; v >= 1 catches inf and
    // 1.5. For example 0.5 * 1023 + 0.5 = 512, floored to 512.
    auto const component = [](float v, double maximum)
    {
        if (!(v > 0))
        {
            return 0ull;
        }
        return v >= 1 ? static_cast<unsigned long long>(maximum)
                      : static_cast<unsigned long long>(std::floor(v * maximum + 0.5));
    };
    struct Case
    {
        int output;
        std::uint32_t code;
    };
    for (Case const c : {Case{5, 0x1200}, Case{4, 0x10200}})
    {
        SCOPED_TRACE(c.output);
        hostemu::WriteSettings settings;
        settings.knobValues = {{hostemu::OutputFormatKnob, c.output}};
        settings.filename = path("out.vnt").string();
        hostemu::WriteRun const run = hostemu::writePicture(writerRecord(), picture, settings);
        ASSERT_TRUE(run.criticals.empty()) << run.criticals.front();

        Bytes pixels;
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 8; x += 2)
            {
                float const* pair[] = {picture.pixel(x, y), picture.pixel(x + 1, y)};
                if (c.output == 5)
                {
                    for (float const* p : pair)
                    {
                        unsigned long long const word = component(p[0], 1023) << 22 |
                                                        component(p[1], 1023) << 12 | component(p[2], 1023) << 2;
                        for (int i = 0; i < 4; ++i)
                        {
                            // Least significant byte first.
                            pixels.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
                        }
                    }
                    continue;
                }
                // Six 12-bit values make 72 bits, exactly 9 bytes, so no padding is needed.
                Bytes group(9, 0);
                int position = 0; // in the stream, from its first bit
                for (int k = 0; k < 6; ++k)
                {
                    // k / 3 picks the pixel of the pair and k % 3 its component.
                    unsigned long long const value = component(pair[k / 3][k % 3], 4095);
                    for (int bit = 11; bit >= 0; --bit, ++position)
                    {
                        if (value >> bit & 1)
                        {
                            // A set bit at stream position p goes to byte p / 8 at mask 0x80 >> p
                            // % 8; e.g. p = 13 sets 0x04 in byte 1.
                            group[static_cast<std::size_t>(position / 8)] |=
                                static_cast<std::uint8_t>(0x80 >> (position % 8));
                        }
                    }
                }
                pixels.insert(pixels.end(), group.begin(), group.end());
            }
        }
        EXPECT_EQ(readFile(path("out.vnt")), mediaFile(c.code, 8, 4, pixels));
    }
}

// With fewer than three channels the host gives no buffer for the missing
// ones: those are written as 0 and never read.
TEST_F(WriterTest, ChannelsBeyondTheDepthAreZeroAndNotRead)
{
    hostemu::Picture const picture = hostemu::distinctPattern(8, 4);
    hostemu::WriteSettings settings;
    settings.knobValues = {{hostemu::OutputFormatKnob, 6}};
    // Only two channels are offered, so no buffer exists for the third.
    settings.depth = 2;
    settings.filename = path("two.vnt").string();
    hostemu::WriteRun const run = hostemu::writePicture(writerRecord(), picture, settings);
    ASSERT_TRUE(run.criticals.empty());
    for (hostemu::Event const& event : hostemu::eventsOf(run.events, hostemu::EventKind::ToFloat))
    {
        EXPECT_LT(event.args[0], 2) << "no conversion of output channel " << event.args[0];
    }
    Bytes const file = readFile(path("two.vnt"));
    // 28 header bytes (20 media plus 8 frame), then 8 * 4 * 3 pixel bytes.
    ASSERT_EQ(file.size(), 28u + 8 * 4 * 3);
    EXPECT_EQ(file[28 + 0], code8(picture.pixel(0, 0)[0]));
    EXPECT_EQ(file[28 + 1], code8(picture.pixel(0, 0)[1]));
    // Every third byte from offset 30 is blue, which the host never supplied.
    for (std::size_t blue = 28 + 2; blue < file.size(); blue += 3)
    {
        EXPECT_EQ(file[blue], 0);
    }
}

TEST_F(WriterTest, FailuresAreReportedAndLeaveNoFile)
{
    struct Case
    {
        char const* name;
        int output;
        int width;
        int height;
        bool nameGiven;
        char const* folder;
        int failingRow;
        std::string critical;
        // The number of rows read before failing: an invalid ID stops before any row, a missing
        // name or folder fails only after all rows, and a failing row stops at that row.
        std::size_t progressReports;
    };
    Case const cases[] = {
        {"index 9", 9, 8, 4, true, "", -1, "Output codec selection error, invalid ID 9", 0},
        {"index -1", -1, 8, 4, true, "", -1, "Output codec selection error, invalid ID -1", 0},
        {"no file name", 6, 8, 4, false, "", -1, "Writer could not obtain filename", 4},
        {"missing folder", 6, 8, 4, true, "missing/", -1, "Failed to open file", 4},
        {"host error with a per-cent sign", 6, 8, 4, true, "", 1, "100%% sure", 2},
        {"no rows", 6, 8, 0, true, "", -1, "no image data in frame", 0},
        {"YCoCg-DXT5, 6 columns", 0, 6, 4, true, "", -1,
         "Frame format column pixel packing of 4 pixels is incompatible with supplied image columns of 6", 4},
        {"YCoCg-DXT5, 6 rows", 0, 8, 6, true, "", -1,
         "Frame format row pixel packing of 4 pixels is incompatible with supplied image rows of 6", 6},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::path const file = path(std::string(c.folder) + "out.vnt");
        hostemu::Picture const picture(c.width, c.height, 0.25f);
        hostemu::WriteSettings settings;
        settings.knobValues = {{hostemu::OutputFormatKnob, c.output}};
        if (c.nameGiven)
        {
            settings.filename = file.string();
        }
        if (c.failingRow >= 0)
        {
            // Host rows run bottom-up: file row 1 of 4 is host row 2, and two progress reports
            // come before it fails.
            int const hostRow = c.height - 1 - c.failingRow;
            settings.prepare = [hostRow](hostemu::ImageSource& source, hostemu::WriteOp&) {
                source.failOnRow(hostRow, "100%% sure");
            };
        }
        hostemu::WriteRun const run = hostemu::writePicture(writerRecord(), picture, settings);
        EXPECT_EQ(run.criticals, std::vector<std::string>{c.critical});
        EXPECT_EQ(run.progress.size(), c.progressReports);
        // Nothing is written on any failure, not even a partial file.
        EXPECT_TRUE(std::filesystem::is_empty(m_folder)) << "nothing is written";
    }
}

TEST_F(WriterTest, AHostExceptionOutsideTheStandardOnesReachesTheHost)
{
    hostemu::Picture const picture(8, 4, 0.5f);
    hostemu::WriteSettings settings;
    settings.knobValues = {{hostemu::OutputFormatKnob, 6}};
    settings.filename = path("out.vnt").string();
    settings.prepare = [](hostemu::ImageSource& source, hostemu::WriteOp&) { source.failOnRowNonStd(2); };
    // The int thrown by the source passes through the writer to the caller.
    EXPECT_THROW(hostemu::writePicture(writerRecord(), picture, settings), int);
}

// One writer object across frames: each frame rebuilds the encoder from the
// knob, so a failed frame leaves nothing behind and the next frame writes the
// output chosen for it.
TEST_F(WriterTest, EachFrameUsesTheOutputChosenForIt)
{
    hostemu::Picture const picture(8, 4, 0.5f);
    hostemu::ImageSource source(picture);
    hostemu::WriteOp op;
    op.setInput(&source);
    op.setFormat(8, 4);
    op.setFilename(path("out.vnt").string());
    std::unique_ptr<DD::Image::Writer> writer(writerRecord().constructor(&op));
    // The make pass runs once, as the host runs it; later frames only store.
    hostemu::KnobPass made(hostemu::KnobPass::Mode::Make);
    writer->knobs(made);

    struct Frame
    {
        int output;
        std::size_t fileSize; // 0: no file
    };
    // An invalid index writes no file; RGBA 8 x 4 is 28 + 128 = 156 bytes and RGB 28 + 96 = 124.
    Frame const frames[] = {{9, 0}, {7, 28 + 8 * 4 * 4}, {6, 28 + 8 * 4 * 3}};
    for (Frame const& frame : frames)
    {
        SCOPED_TRACE(frame.output);
        // Removing the previous frame's file first means an existing file can only have come from
        // this frame.
        std::filesystem::remove(path("out.vnt"));
        std::size_t const first = hostemu::eventCount();
        made.set(hostemu::OutputFormatKnob, frame.output);
        // The store pass copies the newly set knob value from made into the writer.
        hostemu::KnobPass stored(hostemu::KnobPass::Mode::Store, &made);
        writer->knobs(stored);
        writer->execute();
        std::vector<std::string> const criticals = hostemu::criticalsOf(hostemu::eventsSince(first), &op);
        // Exactly one critical message for the failing frame and none for the others.
        EXPECT_EQ(criticals.size(), frame.fileSize == 0 ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(path("out.vnt")) ? readFile(path("out.vnt")).size() : 0u, frame.fileSize);
    }
}
