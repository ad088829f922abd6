/*
 * Checks the conversion tables of the YCbCr encoder and decoder. Each table must hold exactly the
 * listed format pairs, and every route step through the two filters must find its row. Every row
 * must match a reference encode or decode on edge and noise samples. A frame that lies inside a
 * larger matrix must convert the same as its contiguous copy. The row lists below are shared by
 * the first and third tests, so a row added to a table belongs in them too.
 */
#include "YCbCrTestSupport.h"
#include "RegionOfLargerMatrix.h"

#include "Kalvio/ConvertRGBtoYCbCr42x.h"
#include "Kalvio/ConvertYCbCr42xToRGB.h"
#include "Kalvio/Encoder.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageRGBtoYCbCr42x.h"
#include "Kalvio/ImageYCbCr42xToRGB.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

using namespace ycbcrtest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;
using Key = std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>;

namespace
{

std::string nameOf(Key const& key)
{
    return Vantrel::FrameFormat::toString(std::get<0>(key)) + " -> " + Vantrel::FrameFormat::toString(std::get<1>(key));
}

// The four packed formats that the tables convert to or from, given short names for the row lists.
Vantrel::FrameFormat const yuyv = P::YCBCR_ITU_T871_YUYV_422_U8();
Vantrel::FrameFormat const vn422 = P::YCBCR_ITU_T871_9VN_422_U10();
Vantrel::FrameFormat const vn420 = P::YCBCR_ITU_T871_9VN_420_U8();
Vantrel::FrameFormat const hybrid = P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12();

// The 25 pairs the encoder table must hold, each a full source format and a packed destination.
std::vector<Key> const encoderRows = {
    {F::RGB_U8(), yuyv},         {F::RGB_U8(), vn420},        {F::RGB_U15plus1(), vn422},
    {F::BGR_U8(), yuyv},         {F::BGR_U8(), vn420},        {F::BGR_U16(), yuyv},
    {F::BGR_U16(), vn422},       {F::BGR_U16(), vn420},       {F::BGR_F32(), yuyv},
    {F::BGR_F32(), vn422},       {F::BGR_F32(), vn420},       {F::BGRA_U8(), yuyv},
    {F::BGRA_U8(), vn422},       {F::BGRA_U8(), vn420},       {F::BGRA_U16(), yuyv},
    {F::BGRA_U16(), vn422},      {F::BGRA_U16(), vn420},      {F::BGRA_F32(), yuyv},
    {F::BGRA_F32(), vn422},      {F::BGRA_F32(), hybrid},     {F::BGRA_F32(), vn420},
    {F::ARGB_U8(), yuyv},        {F::ARGB_U8(), vn422},       {F::ARGB_U15plus1(), yuyv},
    {F::ARGB_U15plus1(), vn422},
};

std::vector<Key> const decoderRows = {
    {yuyv, F::RGB_U8()},   {yuyv, F::BGR_U8()},         {yuyv, F::BGRA_U8()},        {yuyv, F::BGRA_U16()},
    {yuyv, F::ARGB_U8()},  {yuyv, F::ARGB_U15plus1()},  {yuyv, F::BGRA_F32()},       {vn422, F::RGB_U8()},
    {vn422, F::BGR_U8()},  {vn422, F::RGB_U16()},       {vn422, F::RGB_U15plus1()},  {vn422, F::ARGB_U8()},
    {vn422, F::ARGB_U15plus1()}, {vn422, F::BGRA_U16()}, {vn422, F::BGRA_U8()},       {vn422, F::BGRA_F32()},
    {hybrid, F::BGRA_F32()}, {vn420, F::RGB_U8()},      {vn420, F::BGR_U8()},        {vn420, F::BGRA_U8()},
    {vn420, F::BGRA_U16()}, {vn420, F::BGRA_F32()},
};

// Collects the first element of each entry, the format pair in both tables, into an ordered set,
// so that tables compare without regard to their own iteration order.
template <typename Table>
std::set<Key> keysOf(Table const& table)
{
    std::set<Key> keys;
    for (auto const& row : table)
    {
        keys.insert(row.first);
    }
    return keys;
}

// Samples that matter for a channel type, then noise: both ends and a mid
// value; for U15plus1 values beyond full scale, which count as full scale;
// for floats values outside 0..1, infinities and NaN.
std::vector<double> interestingSamples(Vantrel::ChannelType type, cv::RNG& rng, int count)
{
    std::vector<double> samples;
    // For integer types max is the largest noise value drawn. It stays 1 for floats, which draw
    // their noise from their own range instead.
    double max = 1;
    switch (type)
    {
    case Vantrel::ChannelType::U8:
        samples = {0, 128, 255};
        max = 255;
        break;
    case Vantrel::ChannelType::U15plus1:
        // 32768 is full scale here, so 32769 and 65535 test values past it.
        samples = {0, 16384, 32768, 32769, 65535};
        max = 32768;
        break;
    case Vantrel::ChannelType::U16:
        samples = {0, 32768, 65535};
        max = 65535;
        break;
    default:
        // Any type not listed above is treated as a float type here.
        samples = {0, 1, 0.5, -0.25, 1.75, Inf, -Inf, NaN};
    }
    // The fixed samples always come first and are never cut. With a count below the size of the
    // fixed list, more samples than count come back.
    while (static_cast<int>(samples.size()) < count)
    {
        // The int overload of uniform excludes its upper end, hence max + 1: U8 draws 0..255.
        samples.push_back(type == Vantrel::ChannelType::F32 ? rng.uniform(-0.1, 1.1)
                                                            : static_cast<double>(rng.uniform(0, static_cast<int>(max) + 1)));
    }
    return samples;
}

} // namespace

TEST(YCbCrConversionTables, HoldExactlyTheirRows)
{
    EXPECT_EQ(Kalvio::ImageRGBtoYCbCr42x::yccConversion.size(), 25u);
    EXPECT_EQ(keysOf(Kalvio::ImageRGBtoYCbCr42x::yccConversion), std::set<Key>(encoderRows.begin(), encoderRows.end()));
    EXPECT_EQ(Kalvio::ImageYCbCr42xToRGB::rgbConversion.size(), 22u);
    EXPECT_EQ(keysOf(Kalvio::ImageYCbCr42xToRGB::rgbConversion),
              std::set<Key>(decoderRows.begin(), decoderRows.end()));
}

// Each route step through the two YCbCr filters finds its row, except the
// two steps to RGBA_U8 that are kept without one.
TEST(YCbCrConversionTables, EveryRouteStepThroughTheYCbCrFiltersFindsItsRow)
{
    // Decoder steps of the route table that have no row. The decoder tests show the decoder
    // refusing them.
    std::set<Key> const withoutRow = {{yuyv, F::RGBA_U8()}, {vn422, F::RGBA_U8()}};
    std::set<Key> encodingSteps;
    std::set<Key> decodingSteps;
    // Walks each route from its input format and feeds every step's output in as the next step's
    // input, so each step is keyed by the format it really receives.
    for (auto const& [route, steps] : Kalvio::Encoder::encodingSteps)
    {
        Vantrel::FrameFormat input = std::get<0>(route);
        for (auto const& [factory, output] : steps)
        {
            // Builds each step's filter only to learn its type. Steps that use neither YCbCr
            // converter are not collected.
            std::unique_ptr<IFrameFilter> const filter = factory(output);
            if (dynamic_cast<Kalvio::ConvertRGBtoYCbCr42x*>(filter.get()) != nullptr)
            {
                encodingSteps.insert({input, output});
            }
            if (dynamic_cast<Kalvio::ConvertYCbCr42xToRGB*>(filter.get()) != nullptr)
            {
                decodingSteps.insert({input, output});
            }
            input = output;
        }
    }
    for (Key const& step : encodingSteps)
    {
        EXPECT_EQ(Kalvio::ImageRGBtoYCbCr42x::yccConversion.count(step), 1u) << nameOf(step);
    }
    for (Key const& step : decodingSteps)
    {
        // Steps in withoutRow must find no row, and all other steps exactly one.
        EXPECT_EQ(Kalvio::ImageYCbCr42xToRGB::rgbConversion.count(step), withoutRow.count(step) == 0 ? 1u : 0u)
            << nameOf(step);
    }
    // Every row but the decoder's row to RGB_U15plus1 serves a step.
    EXPECT_EQ(encodingSteps.size(), 25u);
    // 21 of the 22 decoder rows serve a step, plus the two steps without a row: 23 in all.
    EXPECT_EQ(decodingSteps.size(), 21u + withoutRow.size());
}

// Every row on a frame of noise and edge samples, against a plain reading
// of the rules: this pins each row's channel order, full scales and layout.
TEST(YCbCrConversionTables, EveryRowMatchesAPlainReadingOfTheRulesByteForByte)
{
    int const rows = 4;
    int const cols = 70; // a run of 64 pixels, then a short one
    cv::RNG rng(20240611);
    for (Key const& key : encoderRows)
    {
        SCOPED_TRACE(nameOf(key));
        auto const& [source, destination] = key;
        std::vector<double> const samples =
            interestingSamples(source.channelType, rng, rows * cols * static_cast<int>(source.pixelPacking.samples()));
        std::vector<Pixel> pixels;
        // Groups the flat samples into pixels of samples() channels each. The count is a multiple
        // of that number, so no partial pixel is left over.
        for (std::size_t i = 0; i < samples.size(); i += source.pixelPacking.samples())
        {
            pixels.emplace_back(samples.begin() + static_cast<std::ptrdiff_t>(i),
                                samples.begin() + static_cast<std::ptrdiff_t>(i + source.pixelPacking.samples()));
        }
        auto frame = fullFrame(source, rows, cols, pixels);
        ByteList const expected = referenceEncode(frame->image(), source, destination);
        auto const result = Kalvio::ImageRGBtoYCbCr42x(destination).onNewImage(std::move(frame));
        EXPECT_EQ(bytesOf(dynamic_cast<Vantrel::ImageFrame const&>(*result).image()), expected);
    }
    for (Key const& key : decoderRows)
    {
        SCOPED_TRACE(nameOf(key));
        auto const& [source, destination] = key;
        // Bytes for the whole frame are the pixel count divided by pixels per packed element,
        // times bytes per element. For YUYV 4:2:2, with a 1x2 element of 4 bytes, that is 280 / 2
        // * 4 = 560.
        ByteList packed(rows * cols / (source.pixelPacking.pixels().rows * source.pixelPacking.pixels().cols) *
                     source.pixelPacking.bytes());
        for (std::size_t i = 0; i < packed.size(); ++i)
        {
            // Both ends of every byte first, then noise: every bit pattern decodes.
            packed[i] = i < 16 ? (i % 2 == 0 ? 0 : 255) : static_cast<std::uint8_t>(rng.uniform(0, 256));
        }
        auto const result = Kalvio::ImageYCbCr42xToRGB(destination).onNewImage(packedFrame(source, rows, cols, packed));
        expectPixels(dynamic_cast<Vantrel::ImageFrame const&>(*result),
                     referenceDecode(packed, rows, cols, source, destination));
    }
}

// Kernels address pixels through the matrix's row step: a frame that is a
// region of a larger picture encodes and decodes as a contiguous copy of it.
TEST(YCbCrConversionTables, EveryRowReadsARegionOfALargerPictureAsItsContiguousCopy)
{
    int const rows = 4;
    int const cols = 6; // three pairs a row, two rows of 4:2:0 blocks
    cv::RNG rng(20240918);
    // Iterates the tables themselves rather than the row lists, so a row added to a table is
    // covered here at once.
    for (auto const& [key, conversion] : Kalvio::ImageRGBtoYCbCr42x::yccConversion)
    {
        SCOPED_TRACE(nameOf(key));
        auto const& [source, destination] = key;
        vnttest::expectRegionConvertsAsItsCopy<Vantrel::FullFrame>(
            source, rows, cols, rng, [&](Vantrel::FullFrame const& frame) {
                return Kalvio::ImageRGBtoYCbCr42x(destination).convert(frame).image();
            });
    }
    for (auto const& [key, conversion] : Kalvio::ImageYCbCr42xToRGB::rgbConversion)
    {
        SCOPED_TRACE(nameOf(key));
        auto const& [source, destination] = key;
        // The helper is given the frame's size in packed elements. The 4x6 pixels make 2x3
        // elements for a 2x2 group, or 4x3 elements for a 1x2 group.
        Pixels const group = source.pixelPacking.pixels();
        vnttest::expectRegionConvertsAsItsCopy<Vantrel::PackedFrame>(
            source, rows / static_cast<int>(group.rows), cols / static_cast<int>(group.cols), rng,
            [&](Vantrel::PackedFrame const& frame) {
                return Kalvio::ImageYCbCr42xToRGB(destination).convert(frame).image();
            });
    }
}
