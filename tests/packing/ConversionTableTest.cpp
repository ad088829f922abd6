/*
 * Checks the packing and unpacking conversion tables against lists of format pairs built by hand,
 * then against the encoder's route table, and finally against frames that are regions of a larger
 * matrix. pairsOf reduces each table to a set of pair names, so only membership is compared. The
 * route test walks each route step by step and feeds each step's output in as the next step's
 * input. It uses the filter's dynamic type to decide which table must hold a row for that step.
 */
#include "PackingTestSupport.h"
#include "RegionOfLargerMatrix.h"

#include "Kalvio/ConvertToFullFrame.h"
#include "Kalvio/ConvertToPackedFrame.h"
#include "Kalvio/Encoder.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageToFullFrame.h"
#include "Kalvio/ImageToPackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <set>

using Kalvio::ImageToFullFrame;
using Kalvio::ImageToPackedFrame;
using PackingTest::nameOf;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;
using Formats = std::vector<Vantrel::FrameFormat>;

namespace
{

// One format and the formats it pairs with.
struct Line
{
    // The format a line lists pairs for: the source when packing, or the packed layout when
    // unpacking.
    Vantrel::FrameFormat format;
    Formats others;
};

// Works for either table because only the key's two tuple members are read. Pairs that name the
// same two formats collapse into one set entry.
template <typename Table>
std::set<std::string> pairsOf(Table const& table)
{
    std::set<std::string> pairs;
    for (auto const& [key, conversion] : table)
    {
        pairs.insert(nameOf(std::get<0>(key), std::get<1>(key)));
    }
    return pairs;
}

} // namespace

TEST(ConversionTables, PackingHasSeventyTwoRows)
{
    Formats const dpxFilled = {P::RGB_DPX_FILLED_U10(), P::BGR_DPX_FILLED_U10()};
    Formats const twelveBit = {P::RGB_DPX_PACKED_U12(), P::BGR_DPX_PACKED_U12(), P::RGB_SMPTE_2110_U12(),
                               P::BGR_SMPTE_2110_U12()};
    // all holds the six packed layouts: the two DPX filled ones, then the four 12-bit ones.
    Formats all = dpxFilled;
    all.insert(all.end(), twelveBit.begin(), twelveBit.end());
    // Ten sources pair with all six layouts, and four pair with two layouts each. That gives 60 +
    // 4 + 8 = 72 pairs, the size checked below.
    Line const sources[] = {
        {F::RGB_U8(), all},    {F::RGB_U10(), dpxFilled}, {F::RGB_U12(), twelveBit},   {F::RGB_F32(), all},
        {F::BGR_U8(), all},    {F::BGR_U10(), dpxFilled}, {F::BGR_U12(), twelveBit},   {F::BGR_U16(), all},
        {F::BGR_F32(), all},   {F::BGRA_U8(), all},       {F::BGRA_U16(), all},        {F::BGRA_F32(), all},
        {F::ARGB_U8(), all},   {F::ARGB_U15plus1(), all},
    };
    std::set<std::string> expected;
    for (Line const& line : sources)
    {
        for (Vantrel::FrameFormat const& destination : line.others)
        {
            expected.insert(nameOf(line.format, destination));
        }
    }
    EXPECT_EQ(ImageToPackedFrame::packingConversion.size(), 72u);
    EXPECT_EQ(pairsOf(ImageToPackedFrame::packingConversion), expected);
}

TEST(ConversionTables, UnpackingHasSixtyTwoRows)
{
    // Only the RGB layouts are listed. Their 11 + 10 + 10 destinations, doubled by the BGR twins,
    // give the 62 rows.
    Line const layouts[] = {
        {P::RGB_DPX_FILLED_U10(),
         {F::RGB_U8(), F::BGR_U8(), F::RGB_U10(), F::BGR_U10(), F::RGB_U16(), F::RGBA_U8(), F::BGRA_U8(),
          F::BGRA_U16(), F::BGRA_F32(), F::ARGB_U8(), F::ARGB_U15plus1()}},
        {P::RGB_DPX_PACKED_U12(),
         {F::RGB_U8(), F::BGR_U8(), F::RGB_U12(), F::BGR_U12(), F::RGBA_U8(), F::BGRA_U8(), F::BGRA_U16(),
          F::BGRA_F32(), F::ARGB_U8(), F::ARGB_U15plus1()}},
        {P::RGB_SMPTE_2110_U12(),
         {F::RGB_U8(), F::BGR_U8(), F::RGB_U12(), F::BGR_U12(), F::RGB_U16(), F::BGRA_U8(), F::BGRA_U16(),
          F::BGRA_F32(), F::ARGB_U8(), F::ARGB_U15plus1()}},
    };
    std::set<std::string> expected;
    for (Line const& line : layouts)
    {
        // The layout's BGR twin unpacks to the same destinations.
        Vantrel::FrameFormat twin = line.format;
        // Swapping the first and third letters turns an RGB layout into its BGR twin. This holds
        // because every listed layout's channel text starts with RGB.
        twin.channelFormat[0] = 'B';
        twin.channelFormat[2] = 'R';
        for (Vantrel::FrameFormat const& destination : line.others)
        {
            expected.insert(nameOf(line.format, destination));
            expected.insert(nameOf(twin, destination));
        }
    }
    EXPECT_EQ(ImageToFullFrame::packingConversion.size(), 62u);
    EXPECT_EQ(pairsOf(ImageToFullFrame::packingConversion), expected);
}

// The route table asks 41 packing rows for its packing steps; the other 31
// lie on no route: all into DPX packed, float RGB into the other two
// layouts, 10-bit BGR, and 10-bit RGB into BGR words.
TEST(ConversionTables, EveryRouteStepThatPacksOrUnpacksFindsItsRow)
{
    std::set<std::string> packRowsUsed;
    std::set<std::string> unpackRowsUsed;
    // The first member of a route's key is its input format. Each step pairs a filter factory with
    // the format that step produces.
    for (auto const& [route, steps] : Kalvio::Encoder::encodingSteps)
    {
        Vantrel::FrameFormat input = std::get<0>(route);
        for (auto const& [factory, output] : steps)
        {
            // The filter is built here only so that its dynamic type can show whether the step
            // packs or unpacks.
            std::unique_ptr<IFrameFilter> const filter = factory(output);
            if (dynamic_cast<Kalvio::ConvertToPackedFrame*>(filter.get()) != nullptr)
            {
                // A count of 1 means the table has a row for this step's exact input and output
                // formats.
                EXPECT_EQ(ImageToPackedFrame::packingConversion.count({input, output}), 1u) << nameOf(input, output);
                packRowsUsed.insert(nameOf(input, output));
            }
            if (dynamic_cast<Kalvio::ConvertToFullFrame*>(filter.get()) != nullptr)
            {
                EXPECT_EQ(ImageToFullFrame::packingConversion.count({input, output}), 1u) << nameOf(input, output);
                unpackRowsUsed.insert(nameOf(input, output));
            }
            // Chaining makes each later step look up the format the previous step produced, not
            // the format the route started from.
            input = output;
        }
    }
    std::set<std::string> expectedUnused;
    for (auto const& [key, conversion] : ImageToPackedFrame::packingConversion)
    {
        auto const& [source, destination] = key;
        bool const dpxPacked = destination.channelFormat.find("DPX-PACKED") != std::string::npos;
        // Twenty-four rows into DPX packed, four from float RGB, two from 10-bit BGR and one from
        // 10-bit RGB into BGR words add up to the 31 expected.
        bool const unused = dpxPacked || source == F::RGB_F32() || source == F::BGR_U10() ||
                            (source == F::RGB_U10() && destination == P::BGR_DPX_FILLED_U10());
        if (unused)
        {
            expectedUnused.insert(nameOf(source, destination));
        }
    }
    EXPECT_EQ(expectedUnused.size(), 31u);
    std::set<std::string> unused = pairsOf(ImageToPackedFrame::packingConversion);
    for (std::string const& used : packRowsUsed)
    {
        unused.erase(used);
    }
    EXPECT_EQ(unused, expectedUnused);
    // Unpacking rows only have to be reached by some route. They are not required to be used up,
    // as the packing rows are.
    EXPECT_FALSE(unpackRowsUsed.empty());
}

// Kernels address source pixels through the matrix's row step: a frame that
// is a region of a larger picture packs and unpacks as a contiguous copy of it.
TEST(ConversionTables, EveryRowReadsARegionOfALargerPictureAsItsContiguousCopy)
{
    int const rows = 4;
    int const cols = 6; // three pixel pairs a row
    // A fixed seed makes the random pictures the same on every run.
    cv::RNG rng(20240917);
    for (auto const& [key, conversion] : ImageToPackedFrame::packingConversion)
    {
        auto const& [source, destination] = key;
        SCOPED_TRACE(nameOf(source, destination));
        // The lambda builds a new converter for the row's destination and returns only the
        // converted image for comparison.
        vnttest::expectRegionConvertsAsItsCopy<Vantrel::FullFrame>(
            source, rows, cols, rng,
            [&](Vantrel::FullFrame const& frame) { return ImageToPackedFrame(destination).convert(frame).image(); });
    }
    for (auto const& [key, conversion] : ImageToFullFrame::packingConversion)
    {
        auto const& [source, destination] = key;
        SCOPED_TRACE(nameOf(source, destination));
        // Packed frames are sized in pixel groups. With two-pixel groups the 6 pixel columns
        // become 3 packed columns, while one-pixel words keep all 6.
        int const groupCols = static_cast<int>(source.pixelPacking.pixels().cols);
        vnttest::expectRegionConvertsAsItsCopy<Vantrel::PackedFrame>(
            source, rows, cols / groupCols, rng,
            [&](Vantrel::PackedFrame const& frame) { return ImageToFullFrame(destination).convert(frame).image(); });
    }
}
