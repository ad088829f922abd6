#include "PluginTestSupport.h"

#include "hostemu/ReaderDrive.h"
#include "hostemu/WriterDrive.h"

#include <algorithm>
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
    // last bit of the float scaling).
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
        {6, 8, 1e-6f, 0},
        {7, 8, 1e-6f, 1e-6f},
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
