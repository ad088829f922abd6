#include "PluginTestSupport.h"

#include "hostemu/ReaderDrive.h"
#include "hostemu/WriterDrive.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace plugintest;

using RoundTripTest = PluginTest;

// Every output written through the writer and read back through the reader,
// both plug-ins in one process.
TEST_F(RoundTripTest, OutputsComeBackWithinTheirCodecsError)
{
    struct Case
    {
        int output;
        int depth;            // what the reader tells the host
        float tolerance;      // per colour sample
        float alphaTolerance; // per alpha sample; 0: the output has no alpha and reads back opaque
    };
    // 8-bit RGB keeps a picture of multiples of 1/255 exactly (up to the
    // last bit of the float scaling). 10-bit and 12-bit RGB round each sample
    // to the nearest of 1023 or 4095 steps and read it back as the step
    // divided exactly: half a step at most, plus the float's last bit.
    // YCoCg-DXT5 drops alpha and gives each 4 x 4 block four colours on one
    // line: under the bars a block runs 51 levels of red across and 255 of
    // green down at once, which no line follows, and its worst pixel comes
    // back 50 codes off.
    // YCbCr: quantising costs each colour up to half a luma code plus 1.772
    // (the largest chroma gain) times a chroma code (half a code of rounding,
    // half a code of the decoder's bin centre), 2.3 codes in all. Shared
    // chroma costs more where neighbours differ: the picture's gradient moves
    // Cb by up to 0.028 and Cr by 0.036 from one column to the next, and Cb by
    // 0.19 from one row to the next. A pair's mean (4:2:2) is half a column
    // step off each pixel, 0.026 in colour; a block's mean (4:2:0) half a
    // column and half a row step, 0.197; the hybrid's second pixel a whole
    // column step, 0.051. Its 10-bit alpha is off by half a code at most.
    Case const cases[] = {
        {0, 8, 50 / 255.0f, 0},
        {6, 8, 1e-6f, 0},
        {7, 8, 1e-6f, 1e-6f},
        {5, 10, 0.5f / 1023 + 1e-6f, 0},
        {4, 12, 0.5f / 4095 + 1e-6f, 0},
        {1, 8, 0.197f + 2.3f / 255, 0},
        {2, 8, 0.026f + 2.3f / 255, 0},
        {3, 10, 0.026f + 2.3f / 1023, 0},
        {8, 12, 0.051f + 2.3f / 1023, 0.5f / 1023},
    };
    hostemu::Picture const picture = hostemu::testPattern(16, 8);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.output);
        std::string const file = path("out-" + std::to_string(c.output) + ".vnt").string();
        hostemu::WriteSettings settings;
        settings.knobValues = {{hostemu::OutputFormatKnob, c.output}};
        settings.filename = file;
        hostemu::WriteRun const written = hostemu::writePicture(writerRecord(), picture, settings);
        ASSERT_TRUE(written.criticals.empty()) << written.criticals.front();

        hostemu::ReadRun const read = hostemu::readPicture(readerRecord(), file);
        ASSERT_TRUE(read.criticals.empty()) << read.criticals.front();
        EXPECT_TRUE(read.accepted);
        EXPECT_EQ(read.info.depth, c.depth);
        ASSERT_EQ(read.picture.width, 16);
        ASSERT_EQ(read.picture.height, 8);
        float worstColour = 0;
        float worstAlpha = 0;
        for (std::size_t i = 0; i < picture.rgba.size(); ++i)
        {
            bool const alpha = i % 4 == 3;
            float const expected = alpha && c.alphaTolerance == 0 ? 1.0f : picture.rgba[i];
            float const error = std::fabs(read.picture.rgba[i] - expected);
            (alpha ? worstAlpha : worstColour) = std::max(alpha ? worstAlpha : worstColour, error);
        }
        EXPECT_LE(worstColour, c.tolerance);
        EXPECT_LE(worstAlpha, c.alphaTolerance);
    }
}

// The default output, byte for byte: two worked blocks side by side (red and
// blue, then red and cyan, each in column pairs), written with the knob left
// alone, and the colours their bytes decode to read back.
TEST_F(RoundTripTest, TheDefaultOutputWritesYCoCgDxt5BlocksAndReadsThemBack)
{
    using Rgb = std::array<int, 3>;
    Rgb const written[8] = {{255, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 0, 255},
                            {255, 0, 0}, {255, 0, 0}, {0, 255, 255}, {0, 255, 255}};
    Rgb const decoded[8] = {{237, 1, 17}, {237, 1, 17}, {19, 0, 243}, {19, 0, 243},
                            {236, 8, 16}, {236, 8, 16}, {17, 245, 241}, {17, 245, 241}};
    hostemu::Picture picture(8, 4, 1.0f);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            for (int c = 0; c < 3; ++c)
            {
                picture.pixel(x, y)[c] = static_cast<float>(written[x][c]) / 255.0f;
            }
        }
    }
    std::string const file = path("default.vnt").string();
    hostemu::WriteSettings settings;
    settings.filename = file;
    hostemu::WriteRun const run = hostemu::writePicture(writerRecord(), picture, settings);
    ASSERT_TRUE(run.criticals.empty()) << run.criticals.front();

    Bytes expected = {'9', 'v', 'n', ' ', 1, 1, 1, 0, 0, 0, 0, 0x20, 8, 0, 0, 0, 4, 0, 0, 0,
                      8, 0, 1, 0, 4, 0, 0, 0};
    Bytes const blocks = {0x40, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEA, 0xE0, 0x11, 0x50, 0x50, 0x50, 0x50,
                          0xBB, 0x43, 0x09, 0x90, 0x00, 0x09, 0x90, 0x00, 0x20, 0xEA, 0xC0, 0x15, 0x50, 0x50, 0x50, 0x50};
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    EXPECT_EQ(readFile(file), expected);

    hostemu::ReadRun const read = hostemu::readPicture(readerRecord(), file);
    ASSERT_TRUE(read.criticals.empty()) << read.criticals.front();
    EXPECT_EQ(read.info.depth, 8);
    ASSERT_EQ(read.picture.width, 8);
    ASSERT_EQ(read.picture.height, 4);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_FLOAT_EQ(read.picture.pixel(x, y)[c], static_cast<float>(decoded[x][c]) / 255.0f)
                    << "x " << x << " y " << y << " channel " << c;
            }
            EXPECT_EQ(read.picture.pixel(x, y)[3], 1.0f);
        }
    }
}
