#include "PipelineTestSupport.h"

#include "Kalvio/ConvertBitDepth.h"
#include "Kalvio/ConvertNoOperation.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using Kalvio::ConvertBitDepth;
using PipelineTest::messageOf;
using F = Vantrel::FullFrameFormat;

namespace
{

double const infinity = std::numeric_limits<double>::infinity();
double const notANumber = std::numeric_limits<double>::quiet_NaN();

// One channel per sample: a single-row frame of the samples, converted by a
// started filter into a frame of the destination.
std::unique_ptr<Vantrel::IFrame> convertSamples(Vantrel::FrameFormat const& source,
                                                Vantrel::FrameFormat const& destination,
                                                std::vector<double> const& samples)
{
    int const channels = static_cast<int>(source.pixelPacking.samples());
    int const cols = static_cast<int>(samples.size()) / channels;
    auto frame = Vantrel::FullFrame::create(source, 1, cols);
    cv::Mat image = frame->image();
    cv::Mat const values(1, cols, CV_MAKETYPE(CV_64F, channels), const_cast<double*>(samples.data()));
    values.convertTo(image, image.depth());
    auto filter = ConvertBitDepth::create(destination);
    FrameSinkDestination sink;
    filter->connect(&sink);
    filter->start();
    filter->onNewFrame(std::move(frame));
    return sink.frame();
}

std::vector<double> samplesOf(Vantrel::IFrame const& frame)
{
    cv::Mat const& image = dynamic_cast<Vantrel::IImageFrame const&>(frame).image();
    cv::Mat values;
    image.reshape(1, 1).convertTo(values, CV_64F);
    return std::vector<double>(values.begin<double>(), values.end<double>());
}

struct BitDepthCase
{
    Vantrel::FrameFormat source;
    Vantrel::FrameFormat destination;
    std::vector<double> in;
    std::vector<double> out;
};

} // namespace

// Every row of the table. Expected values follow OpenCV's convertTo: the
// factor is taken as a float, each sample times it in float, rounded to
// nearest with ties to even, then clamped to the depth's range.
TEST(ConvertBitDepth, EveryTableRowConvertsHandComputedSamples)
{
    BitDepthCase const cases[] = {
        // U8 -> U8, factor 1
        {F::RGB_U8(), F::RGB_U8(), {0, 77, 255}, {0, 77, 255}},
        // U8 -> U12, factor 16.058823: 128 gives 2055.53
        {F::RGB_U8(), F::RGB_U12(), {1, 128, 255}, {16, 2056, 4095}},
        // U8 -> U15plus1, factor 128.50197: 1 gives 128.502, 128 gives 16448.25
        {F::RGB_U8(), F::RGB_U15plus1(), {1, 128, 255}, {129, 16448, 32768}},
        // U8 -> F32, factor 0x1.010102p-8 as a float
        {F::BGRA_U8(), F::BGRA_F32(), {0, 51, 128, 255}, {0.0, 0x1.99999cp-3, 0x1.010102p-1, 1.0}},
        // U12 -> U8, factor 0.0622711: 8 gives 0.498, 9 gives 0.560, 2048 gives 127.53
        {F::RGB_U12(), F::RGB_U8(), {8, 9, 2048, 4095, 0, 1}, {0, 1, 128, 255, 0, 0}},
        // U12 -> U15plus1, factor 8.001954
        {F::RGB_U12(), F::RGB_U15plus1(), {1, 2048, 4095}, {8, 16388, 32768}},
        // U12 -> F32, factor 0x1.001002p-12 as a float
        {F::RGB_U12(), F::RGB_F32(), {1, 2048, 4095}, {0x1.001002p-12, 0x1.001002p-1, 1.0}},
        // U15plus1 -> U12, factor 4095/32768 exactly: 16384 gives 2047.5 (tie, to even 2048), 49152 gives
        // 6142.5 (tie, to even 6142)
        {F::RGB_U15plus1(), F::RGB_U12(), {4, 5, 16384, 32768, 49152, 0}, {0, 1, 2048, 4095, 6142, 0}},
        // U16 -> U8, factor 0.00389105: 128 gives 0.498, 129 gives 0.502
        {F::BGR_U16(), F::BGR_U8(), {128, 129, 257, 65535, 0, 1}, {0, 1, 1, 255, 0, 0}},
        // F32 -> U8, factor 255: 0.5 gives 127.5 (tie, to even 128); out of range clamps
        {F::BGRA_F32(), F::BGRA_U8(), {1.0, 0.2, 0.0, 2.0, 0.5, -0.5, -1e-9, 1.0 / 255},
         {255, 51, 0, 255, 128, 0, 0, 1}},
        // F32 -> U10, factor 1023: 1.5 gives 1534.5 (tie, to even 1534); the limit is the 16-bit depth's
        {F::RGB_F32(), F::RGB_U10(), {1.0, 2.0, 1.5, 0.5, 65.0, -3.0}, {1023, 2046, 1534, 512, 65535, 0}},
        // F32 -> U12, factor 4095
        {F::RGB_F32(), F::RGB_U12(), {1.0, 2.0, 1.5, 0.5, 0.25, -0.25}, {4095, 8190, 6142, 2048, 1024, 0}},
    };
    for (BitDepthCase const& c : cases)
    {
        std::string const name = Vantrel::FrameFormat::toString(c.source) + " -> " +
                                 Vantrel::FrameFormat::toString(c.destination);
        auto result = convertSamples(c.source, c.destination, c.in);
        ASSERT_NE(result, nullptr) << name;
        EXPECT_EQ(result->format(), c.destination) << name;
        EXPECT_EQ(samplesOf(*result), c.out) << name;
    }
    EXPECT_EQ(ConvertBitDepth::bitDepthConversion.size(), 12u);
}

// A white-hot host pixel must not come out black: beyond the integer range
// every float gives the maximum, below it 0, and NaN 0.
TEST(ConvertBitDepth, FloatToIntegerSaturatesInfinityAndHugeValues)
{
    std::vector<double> const in = {infinity, -infinity, notANumber, 1e30, -1e30, 8.43e6, 3e9, -3e9, 0.0};
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        double maximum;
    };
    Case const cases[] = {
        {F::RGB_F32(), F::RGB_U8(), 255},   // 8.43e6 x 255 is beyond 2^31
        {F::RGB_F32(), F::RGB_U10(), 65535},
        {F::RGB_F32(), F::RGB_U12(), 65535},
    };
    for (Case const& c : cases)
    {
        double const m = c.maximum;
        EXPECT_EQ(samplesOf(*convertSamples(c.source, c.destination, in)),
                  (std::vector<double>{m, 0, 0, m, 0, m, m, 0, 0}))
            << Vantrel::FrameFormat::toString(c.destination);
    }
}

// Finite values convert exactly as convertTo does, in every row stripe of a
// frame large enough to be split across threads; only the samples that
// convertTo overflows differ.
TEST(ConvertBitDepth, LargeFrameMatchesConvertToExceptWhereItOverflows)
{
    int const rows = 1080, cols = 1920;
    auto frame = Vantrel::FullFrame::create(F::BGRA_F32(), rows, cols);
    cv::Mat source = frame->image();
    cv::randu(source, cv::Scalar::all(-0.5), cv::Scalar::all(1.5));
    source.at<cv::Vec4f>(0, 0)[2] = std::numeric_limits<float>::infinity();
    source.at<cv::Vec4f>(rows / 2, 7)[1] = 1e20f;
    source.at<cv::Vec4f>(rows - 1, cols - 1)[0] = std::numeric_limits<float>::quiet_NaN();
    cv::Mat expected;
    source.convertTo(expected, CV_8U, 255.0);
    expected.at<cv::Vec4b>(0, 0)[2] = 255;
    expected.at<cv::Vec4b>(rows / 2, 7)[1] = 255;

    auto filter = ConvertBitDepth::create(F::BGRA_U8());
    FrameSinkDestination sink;
    filter->connect(&sink);
    filter->start();
    filter->onNewFrame(std::move(frame));
    auto result = sink.frame();
    cv::Mat const& converted = dynamic_cast<Vantrel::IImageFrame&>(*result).image();
    EXPECT_EQ(cv::norm(converted, expected, cv::NORM_INF), 0.0);
    EXPECT_EQ(converted.at<cv::Vec4b>(rows - 1, cols - 1)[0], 0);
}

TEST(ConvertBitDepth, RefusesWhatItCannotConvertAndStaysActive)
{
    struct Case
    {
        std::function<std::unique_ptr<Vantrel::IFrame>()> frame;
        Vantrel::FrameFormat destination;
        std::string message;
    };
    Case const cases[] = {
        {[] { return Vantrel::FullFrame::create(F::RGB_U8(), 1, 1); }, F::BGRA_F32(),
         "Source colourspace RGB does not match destination colourspace RGBA"},
        {[] { return Vantrel::FullFrame::create(F::BGR_U8(), 1, 1); }, F::RGB_U16(),
         "Source channel format BGR does not match destination channel format RGB"},
        {[] { return Vantrel::FullFrame::create(F::RGB_U10(), 1, 1); }, F::RGB_U8(),
         "Bit depth conversion is not supported from U10 to U8"},
        {[] { return Vantrel::PackedFrame::create(Vantrel::PackedFrameFormat::RGB_DPX_FILLED_U10(), 1, 1); },
         F::RGB_U8(), "Can only convert FullFrame images"},
        {[] { return std::make_unique<PipelineTest::PlainFrame>(F::RGB_U8()); }, F::RGB_U8(),
         "Can only convert FullFrame images"},
        // A frame with no pixels has nothing to convert.
        {[] { return Vantrel::FullFrame::create(F::BGRA_U8(), 0, 4); }, F::BGRA_F32(), "no image data in frame"},
    };
    for (Case const& c : cases)
    {
        auto filter = ConvertBitDepth::create(c.destination);
        FrameSinkDestination sink;
        filter->connect(&sink);
        filter->start();
        EXPECT_EQ(messageOf([&] { filter->onNewFrame(c.frame()); }), c.message);
        EXPECT_EQ(sink.frame(), nullptr);
        EXPECT_EQ(filter->state(), ConvertBitDepth::State::Active);
    }
}

TEST(ConvertNoOperation, ForwardsTheSameFrameOrRefusesAnotherFormat)
{
    auto filter = Kalvio::ConvertNoOperation::create(F::BGR_U8());
    FrameSinkDestination sink;
    filter->connect(&sink);
    filter->start();
    auto frame = std::make_unique<PipelineTest::PlainFrame>(F::BGR_U8()); // any kind of frame passes
    Vantrel::IFrame* const address = frame.get();
    filter->onNewFrame(std::move(frame));
    EXPECT_EQ(sink.frame().get(), address);
    EXPECT_EQ(messageOf([&] { filter->onNewFrame(Vantrel::FullFrame::create(F::RGB_U8(), 1, 1)); }),
              "Source format RGB_U8_RGB does not match destination format RGB_U8_BGR");
}
