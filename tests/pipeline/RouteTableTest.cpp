/*
 * Checks Encoder::encodingSteps, the table from a (source, destination) format pair to a list of
 * steps. Each step is a filter factory paired with the format that step outputs. The first test
 * walks every row, counts routes and filters, and checks per-step rules. The later tests use
 * selectEncodingSteps, which takes a row or, when none exists, joins source to float BGRA and
 * float BGRA to destination. They check particular chains, how many extra pairs the join serves,
 * the refused pairs, and routes that build but fail when a frame arrives.
 */
#include "PipelineTestSupport.h"

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

using Kalvio::Encoder;
using PipelineTest::filterKind;
using PipelineTest::messageOf;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// A step holds only a factory, so a filter is built from it to learn its kind.
std::string kindOfStep(Encoder::EncodingStep const& step)
{
    auto const& [factory, format] = step;
    return filterKind(*factory(format));
}

// Every named full and packed format, used to try each ordered pair of them.
std::vector<Vantrel::FrameFormat> allNamedFormats()
{
    return {F::BGR_U8(),    F::RGB_U8(),        F::BGR_U10(),         F::RGB_U10(),
            F::BGR_U12(),   F::RGB_U12(),       F::BGR_U15plus1(),    F::RGB_U15plus1(),
            F::BGR_U16(),   F::RGB_U16(),       F::BGR_F32(),         F::RGB_F32(),
            F::ARGB_U8(),   F::BGRA_U8(),       F::RGBA_U8(),         F::ARGB_U15plus1(),
            F::BGRA_U16(),  F::BGRA_F32(),      F::RGBA_F32(),        F::YCBCR_ITU_T871_YCBCR_U8(),
            F::YCBCR_ITU_T871_YCRCB_U8(),       F::YCBCR_ITU_T871_YCBCR_U10(),
            F::YCBCR_ITU_T871_YCBCR_F32(),      F::YCOCGA_COCGAY_U8(),
            P::RGB_DXT1_U8(), P::BGR_DPX_FILLED_U10(), P::RGB_DPX_FILLED_U10(), P::BGR_DPX_PACKED_U12(),
            P::BGR_SMPTE_2110_U12(), P::RGB_DPX_PACKED_U12(), P::RGB_SMPTE_2110_U12(),
            P::YCBCR_ITU_T871_YUYV_422_U8(), P::YCBCR_ITU_T871_9VN_420_U8(), P::YCBCR_ITU_T871_9VN_422_U10(),
            P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), P::YCOCG_DXT5_U8()};
}

} // namespace

TEST(RouteTable, InvariantsHoldForEveryRoute)
{
    auto const& table = Encoder::encodingSteps;
    // The counts below add up to this: 142 + 23 + 2 routes make 167, and their 142 + 46 + 6 = 194
    // steps match the sum of the per-filter counts.
    EXPECT_EQ(table.size(), 167u);

    std::map<std::string, int> stepsByFilter;
    std::map<std::size_t, int> routesByLength;
    std::set<Vantrel::FrameFormat> sources, destinations;
    for (auto const& [route, steps] : table)
    {
        auto const& [source, destination] = route;
        std::string const name = Vantrel::FrameFormat::toString(source) + " -> " +
                                 Vantrel::FrameFormat::toString(destination);
        sources.insert(source);
        destinations.insert(destination);
        ++routesByLength[steps.size()];
        // A row never maps a format to itself and never has zero steps.
        EXPECT_NE(source, destination) << name;
        ASSERT_FALSE(steps.empty()) << name;
        // The last step must output exactly the destination.
        EXPECT_EQ(std::get<1>(steps.back()), destination) << name << ": the last step outputs the destination";

        // input tracks the format going into each step, starting from the source and taking each
        // step's output in turn.
        Vantrel::FrameFormat input = source;
        for (auto const& step : steps)
        {
            std::string const kind = kindOfStep(step);
            Vantrel::FrameFormat const& output = std::get<1>(step);
            ++stepsByFilter[kind];
            if (kind == "ConvertColourspace")
            {
                // A colourspace step keeps the channel type.
                EXPECT_EQ(input.channelType, output.channelType) << name;
            }
            if (kind == "ConvertBitDepth")
            {
                // A bit-depth step changes only the channel type, and it must change it.
                EXPECT_EQ(input.colourspace, output.colourspace) << name;
                EXPECT_EQ(input.channelFormat, output.channelFormat) << name;
                EXPECT_NE(input.channelType, output.channelType) << name;
            }
            input = output;
        }
    }
    EXPECT_EQ(routesByLength, (std::map<std::size_t, int>{{1, 142}, {2, 23}, {3, 2}}));
    EXPECT_EQ(stepsByFilter, (std::map<std::string, int>{{"ConvertToFullFrame", 46},
                                                         {"ConvertToPackedFrame", 42},
                                                         {"ConvertColourspace", 26},
                                                         {"ConvertRGBtoYCbCr42x", 26},
                                                         {"ConvertYCbCr42xToRGB", 23},
                                                         {"ConvertBitDepth", 17},
                                                         {"ConvertRGBtoYCoCgDXT5", 10},
                                                         {"ConvertYCoCgDXT5toRGB", 4}}));
    // More formats start routes than end them.
    EXPECT_EQ(sources.size(), 24u);
    EXPECT_EQ(destinations.size(), 21u);
}

// Each expected chain is read off the table by hand: filters joined by +,
// each but the last followed by the format it outputs.
TEST(RouteTable, RoutesOfThePluginsAndTheLongerChains)
{
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        std::string chain;
    };
    // Each step's output is shown except the last, which is always the destination as checked
    // above.
    auto describe = [](Encoder::EncodingSteps const& steps)
    {
        std::string text;
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            text += (i ? " + " : "") + kindOfStep(steps[i]);
            if (i + 1 < steps.size())
            {
                text += " (" + Vantrel::FrameFormat::toString(std::get<1>(steps[i])) + ")";
            }
        }
        return text;
    };
    Case const cases[] = {
        {F::BGRA_F32(), F::RGB_U8(), "ConvertBitDepth (RGBA_U8_BGRA) + ConvertColourspace"},
        {F::BGRA_F32(), F::RGBA_U8(), "ConvertBitDepth (RGBA_U8_BGRA) + ConvertColourspace"},
        {F::BGRA_F32(), P::YCOCG_DXT5_U8(), "ConvertBitDepth (RGBA_U8_BGRA) + ConvertRGBtoYCoCgDXT5"},
        {F::RGB_U8(), F::BGRA_F32(), "ConvertColourspace (RGBA_U8_BGRA) + ConvertBitDepth"},
        {P::YCOCG_DXT5_U8(), F::BGRA_F32(), "ConvertYCoCgDXT5toRGB (RGBA_U8_BGRA) + ConvertBitDepth"},
        {P::RGB_SMPTE_2110_U12(), P::BGR_SMPTE_2110_U12(), "ConvertToFullFrame (RGB_U12_RGB) + ConvertToPackedFrame"},
        {P::BGR_SMPTE_2110_U12(), P::RGB_SMPTE_2110_U12(), "ConvertToFullFrame (RGB_U12_BGR) + ConvertToPackedFrame"},
        {P::RGB_SMPTE_2110_U12(), F::BGR_U8(),
         "ConvertToFullFrame (RGB_U12_RGB) + ConvertBitDepth (RGB_U8_RGB) + ConvertColourspace"},
        {P::RGB_SMPTE_2110_U12(), P::YCBCR_ITU_T871_9VN_422_U10(),
         "ConvertToFullFrame (RGB_U12_RGB) + ConvertBitDepth (RGB_U15plus1_RGB) + ConvertRGBtoYCbCr42x"},
        {F::RGB_U8(), P::RGB_DXT1_U8(), "ConvertColourspace (RGBA_U8_RGBA) + ConvertRGBtoYCoCgDXT5"},
        // No row: joined through float BGRA, steps that undo each other included.
        {P::YCBCR_ITU_T871_YUYV_422_U8(), P::YCOCG_DXT5_U8(),
         "ConvertYCbCr42xToRGB (RGBA_F32_BGRA) + ConvertBitDepth (RGBA_U8_BGRA) + ConvertRGBtoYCoCgDXT5"},
        {P::YCOCG_DXT5_U8(), F::RGBA_U8(),
         "ConvertYCoCgDXT5toRGB (RGBA_U8_BGRA) + ConvertBitDepth (RGBA_F32_BGRA) + ConvertBitDepth (RGBA_U8_BGRA) + "
         "ConvertColourspace"},
    };
    for (Case const& c : cases)
    {
        // selectEncodingSteps is called directly, so both rows and joined routes are shown without
        // building an Encoder.
        EXPECT_EQ(describe(Encoder::selectEncodingSteps(c.source, c.destination)), c.chain)
            << Vantrel::FrameFormat::toString(c.source) << " -> " << Vantrel::FrameFormat::toString(c.destination);
    }
}

// Every ordered pair of named formats that is not equal and has no row either joins through float
// BGRA or throws the unsupported-pair message.
TEST(RouteTable, JoiningThroughFloatBgraServesOneHundredMorePairs)
{
    auto const formats = allNamedFormats();
    auto const& table = Encoder::encodingSteps;
    Vantrel::FrameFormat const bgraF32 = F::BGRA_F32();
    // into and outOf count the formats with a row to and from float BGRA, the two halves a join
    // needs.
    int into = 0, outOf = 0;
    std::map<std::size_t, int> joinedByLength;
    for (auto const& source : formats)
    {
        into += table.count({source, bgraF32}) ? 1 : 0;
        outOf += table.count({bgraF32, source}) ? 1 : 0;
        for (auto const& destination : formats)
        {
            if (source == destination || table.count({source, destination}))
            {
                continue;
            }
            try
            {
                // A join's length is the sum of its halves: YUYV to YCoCg DXT5 is 1 + 2 = 3 steps.
                ++joinedByLength[Encoder::selectEncodingSteps(source, destination).size()];
            }
            catch (std::runtime_error const& error)
            {
                EXPECT_EQ(std::string(error.what()),
                          "Encoding is not supported from " + Vantrel::FrameFormat::toString(source) + " to " +
                              Vantrel::FrameFormat::toString(destination));
            }
        }
    }
    EXPECT_EQ(into, 14);
    EXPECT_EQ(outOf, 13);
    // 57 + 42 + 1 makes the hundred joined pairs; the one of length four is YCoCg DXT5 to RGBA_U8
    // listed above, 2 + 2 steps.
    EXPECT_EQ(joinedByLength, (std::map<std::size_t, int>{{2, 57}, {3, 42}, {4, 1}}));
}

TEST(RouteTable, RefusedPairs)
{
    std::pair<Vantrel::FrameFormat, Vantrel::FrameFormat> const refused[] = {
        {F::BGRA_F32(), F::RGB_U12()},           // no row, and no (BGRA_F32, BGRA_F32) to join
        {P::RGB_DXT1_U8(), F::BGRA_U8()},        // no route starts there
        {F::BGRA_F32(), P::BGR_DPX_PACKED_U12()}, // no route ends there
        {F::RGB_F32(), F::BGRA_F32()},           // never in the table
    };
    for (auto const& [source, destination] : refused)
    {
        // Each refused pair throws while the Encoder is built, and the message gives both formats
        // by toString.
        EXPECT_EQ(messageOf([&] { Encoder(source, destination); }),
                  "Encoding is not supported from " + Vantrel::FrameFormat::toString(source) + " to " +
                      Vantrel::FrameFormat::toString(destination));
    }
}

// The YCbCr decoder has no CPU conversion to 8-bit RGBA from these two
// layouts; the encoder is still built and fails when a frame arrives.
TEST(RouteTable, YCbCr422ToRgbaBuildsButFailsOnAnImageFrame)
{
    // The format texts are written out here rather than taken from toString.
    std::pair<Vantrel::FrameFormat, std::string> const sources[] = {
        {P::YCBCR_ITU_T871_YUYV_422_U8(), "YCbCr_ITU_T871_U8_YUYV-422"},
        {P::YCBCR_ITU_T871_9VN_422_U10(), "YCbCr_ITU_T871_U10_9VN-422"},
    };
    for (auto const& [source, sourceText] : sources)
    {
        // A row exists, so construction gives a single ConvertYCbCr42xToRGB.
        Encoder encoder(source, F::RGBA_U8());
        EXPECT_EQ(PipelineTest::chainOf(encoder.pipeline().filters()), "ConvertYCbCr42xToRGB");
        FrameSinkDestination destination;
        encoder.connect(&destination);
        encoder.start();
        // The failure comes only when a packed image frame reaches the filter, and the frame goes
        // no further.
        EXPECT_EQ(messageOf([&] { encoder.encodeFrame(Vantrel::PackedFrame::create(source, 2, 2)); }),
                  "RGB conversion is not supported from " + sourceText + " to RGBA_U8_RGBA");
        EXPECT_EQ(destination.frame(), nullptr);
        encoder.stop();
    }
}
