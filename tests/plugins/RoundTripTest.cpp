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
        int depth;          // what the reader tells the host
        float tolerance;    // per colour sample
        bool carriesAlpha;
    };
    // 8-bit RGB keeps a picture of multiples of 1/255 exactly (up to the
    // last bit of the float scaling). 10-bit and 12-bit RGB round each sample
    // to the nearest of 1023 or 4095 steps and read it back as the step
    // divided exactly: half a step at most, plus the float's last bit.
    Case const cases[] = {
        {6, 8, 1e-6f, false},
        {7, 8, 1e-6f, true},
        {5, 10, 0.5f / 1023 + 1e-6f, false},
        {4, 12, 0.5f / 4095 + 1e-6f, false},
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
            float const expected = alpha && !c.carriesAlpha ? 1.0f : picture.rgba[i];
            float const error = std::fabs(read.picture.rgba[i] - expected);
            (alpha ? worstAlpha : worstColour) = std::max(alpha ? worstAlpha : worstColour, error);
        }
        EXPECT_LE(worstColour, c.tolerance);
        EXPECT_LE(worstAlpha, c.carriesAlpha ? c.tolerance : 0.0f);
    }
}
