#include "PipelineTestSupport.h"

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrameFormat.h"

#include <gtest/gtest.h>

#include <limits>

using Kalvio::Encoder;
using PipelineTest::pixelAt;
using F = Vantrel::FullFrameFormat;

namespace
{

using PixelGrid = std::vector<std::vector<std::vector<double>>>; // [row][col][channel]

std::unique_ptr<Vantrel::IFrame> encode(Vantrel::FrameFormat const& input, Vantrel::FrameFormat const& output,
                                        std::unique_ptr<Vantrel::IFrame> frame)
{
    Encoder encoder(input, output);
    FrameSinkDestination destination;
    encoder.connect(&destination);
    encoder.start();
    encoder.encodeFrame(std::move(frame));
    encoder.stop();
    return destination.frame();
}

PixelGrid pixelsOf(Vantrel::IFrame const& frame)
{
    cv::Mat const& image = dynamic_cast<Vantrel::IImageFrame const&>(frame).image();
    PixelGrid pixels(image.rows);
    for (int row = 0; row < image.rows; ++row)
    {
        for (int col = 0; col < image.cols; ++col)
        {
            pixels[row].push_back(pixelAt(image, row, col));
        }
    }
    return pixels;
}

float const infinity = std::numeric_limits<float>::infinity();
float const notANumber = std::numeric_limits<float>::quiet_NaN();

// The host's picture as the writer hands it over: blue, green, red, alpha.
std::unique_ptr<Vantrel::IFrame> hostFrame()
{
    float const bgra[2][3][4] = {
        {{0.2f, 0.5f, 1.0f, 0.75f}, {infinity, notANumber, -1.0f, 1e30f}, {0.25f, 0.0f, 2.0f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.25f, 0.5f, 0.5f}},
    };
    auto frame = Vantrel::FullFrame::create(F::BGRA_F32(), 2, 3);
    cv::Mat image = frame->image();
    for (int row = 0; row < 2; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            for (int channel = 0; channel < 4; ++channel)
            {
                image.ptr<float>(row, col)[channel] = bgra[row][col][channel];
            }
        }
    }
    return frame;
}

// n / 255 as convertTo makes it: n times the float nearest to 1/255, in float.
double const v51 = 0x1.99999cp-3, v64 = 0x1.010102p-2, v128 = 0x1.010102p-1, v191 = 0x1.7f7f8p-1;

} // namespace

// To 8 bits each float is multiplied by 255 and rounded to nearest, ties to
// even (0.5 gives 128, 0.75 gives 191, 0.25 gives 64), then clamped; +Inf and
// 1e30 give 255, NaN and negatives 0. Back to float each 8-bit value is
// multiplied by the float nearest to 1/255; an RGB frame gains alpha 255.
TEST(EncoderEndToEnd, FloatBgraToEightBitRgbAndRgbaAndBack)
{
    struct Case
    {
        Vantrel::FrameFormat output;
        PixelGrid encoded;
        PixelGrid decoded;
    };
    Case const cases[] = {
        {F::RGB_U8(),
         {{{255, 128, 51}, {0, 0, 255}, {255, 0, 64}}, {{255, 255, 255}, {0, 0, 0}, {128, 64, 191}}},
         {{{v51, v128, 1, 1}, {1, 0, 0, 1}, {v64, 0, 1, 1}}, {{1, 1, 1, 1}, {0, 0, 0, 1}, {v191, v64, v128, 1}}}},
        {F::RGBA_U8(),
         {{{255, 128, 51, 191}, {0, 0, 255, 255}, {255, 0, 64, 255}},
          {{255, 255, 255, 0}, {0, 0, 0, 0}, {128, 64, 191, 128}}},
         {{{v51, v128, 1, v191}, {1, 0, 0, 1}, {v64, 0, 1, 1}}, {{1, 1, 1, 0}, {0, 0, 0, 0}, {v191, v64, v128, v128}}}},
    };
    for (Case const& c : cases)
    {
        std::string const name = Vantrel::FrameFormat::toString(c.output);
        auto encoded = encode(F::BGRA_F32(), c.output, hostFrame());
        ASSERT_NE(encoded, nullptr) << name;
        EXPECT_EQ(encoded->format(), c.output) << name;
        EXPECT_EQ(pixelsOf(*encoded), c.encoded) << name;

        auto decoded = encode(c.output, F::BGRA_F32(), std::move(encoded));
        ASSERT_NE(decoded, nullptr) << name;
        EXPECT_EQ(decoded->format(), F::BGRA_F32()) << name;
        EXPECT_EQ(pixelsOf(*decoded), c.decoded) << name;
    }
}
