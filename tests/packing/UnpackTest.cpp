#include "PackingTestSupport.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageToFullFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

using Kalvio::ImageToFullFrame;
using namespace PackingTest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// Unpacks a frame one row high made of the given elements.
SampleVector unpacked(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination, int pixels,
                 ByteVector const& bytes)
{
    auto frame = packedFrame(source, 1, pixels, bytes);
    std::unique_ptr<Vantrel::IFrame> result = ImageToFullFrame(destination).onNewImage(std::move(frame));
    auto const* fullFrame = dynamic_cast<Vantrel::FullFrame const*>(result.get());
    if (fullFrame == nullptr || fullFrame->format() != destination || fullFrame->cols() != pixels)
    {
        ADD_FAILURE() << nameOf(source, destination) << ": no full frame of the destination's format and size";
        return {};
    }
    return samplesOf(fullFrame->image());
}

// c / lMax as a float sample.
double asFloat(double c, double lMax)
{
    return static_cast<float>(c / lMax);
}

} // namespace

// Pixels worked out by hand from words: c0 in bits 31..22, c1 in 21..12, c2
// in 11..2. U8 takes the top 8 bits, U16 c * 65535 / 1023 and U15plus1
// c * 32768 / 1023 rounded, float c / 1023; alpha is the maximum.
TEST(Unpack10bit, PixelsOfTheDpxFilledLayout)
{
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        std::uint32_t word;
        SampleVector pixel; // storage order
    };
    std::uint32_t const bits31and13and2 = 0x80002004; // c0 512, c1 2, c2 1
    std::uint32_t const small = 0x00403010;           // c0 1, c1 3, c2 4
    std::uint32_t const middle = 0x7FE00FF8;          // c0 511, c1 512, c2 1022
    Case const cases[] = {
        {P::RGB_DPX_FILLED_U10(), F::BGRA_U16(), bits31and13and2, {64, 128, 32800, 65535}},
        {P::RGB_DPX_FILLED_U10(), F::BGRA_F32(), bits31and13and2,
         {asFloat(1, 1023), asFloat(2, 1023), asFloat(512, 1023), 1.0}},
        {P::RGB_DPX_FILLED_U10(), F::RGB_U8(), bits31and13and2, {128, 0, 0}},
        {P::BGR_DPX_FILLED_U10(), F::ARGB_U15plus1(), bits31and13and2, {32768, 32, 64, 16400}},
        // All 32 bits set: 1023 everywhere; the top bit is no sign.
        {P::RGB_DPX_FILLED_U10(), F::BGRA_F32(), 0xFFFFFFFF, {1.0, 1.0, 1.0, 1.0}},
        {P::RGB_DPX_FILLED_U10(), F::ARGB_U15plus1(), 0xFFFFFFFF, {32768, 32768, 32768, 32768}},
        {P::RGB_DPX_FILLED_U10(), F::RGB_U10(), 0xFFFFFFFF, {1023, 1023, 1023}},
        // The two low bits are ignored.
        {P::RGB_DPX_FILLED_U10(), F::BGRA_U8(), 0x00000003, {0, 0, 0, 255}},
        {P::RGB_DPX_FILLED_U10(), F::ARGB_U8(), 0xFFC00000, {255, 255, 0, 0}},
        // 255, 768, 255: 8-bit outputs drop the low bits, not round them.
        {P::RGB_DPX_FILLED_U10(), F::RGB_U8(), 0x3FF003FC, {63, 192, 63}},
        {P::RGB_DPX_FILLED_U10(), F::RGB_U8(), small, {0, 0, 1}},
        {P::RGB_DPX_FILLED_U10(), F::RGB_U16(), small, {64, 192, 256}},
        {P::RGB_DPX_FILLED_U10(), F::ARGB_U15plus1(), small, {32768, 32, 96, 128}},
        {P::RGB_DPX_FILLED_U10(), F::RGB_U8(), middle, {127, 128, 255}},
        {P::RGB_DPX_FILLED_U10(), F::RGB_U10(), middle, {511, 512, 1022}},
        {P::RGB_DPX_FILLED_U10(), F::RGB_U16(), middle, {32735, 32800, 65471}},
        {P::RGB_DPX_FILLED_U10(), F::ARGB_U15plus1(), middle, {32768, 16368, 16400, 32736}},
        {P::BGR_DPX_FILLED_U10(), F::RGB_U10(), middle, {1022, 512, 511}},
        {P::BGR_DPX_FILLED_U10(), F::BGR_U10(), middle, {511, 512, 1022}},
        {P::BGR_DPX_FILLED_U10(), F::RGBA_U8(), middle, {255, 128, 127, 255}},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(unpacked(c.source, c.destination, 1, littleEndian(c.word)), c.pixel)
            << nameOf(c.source, c.destination) << " word " << std::hex << c.word;
    }
}

// Pixels worked out by hand from groups. 01 23 45 67 89 AB CD EF 10 holds
// 0x301 0x452 0x967 0xAB8 0xFCD 0x10E read as DPX packed (bits 12k..12k+11 of
// a little-endian number) and 0x012 0x345 0x678 0x9AB 0xCDE 0xF10 read as
// SMPTE ST 2110 (a bit stream, most significant bit first).
TEST(Unpack12bit, PixelsOfTheDpxPackedAndSmpte2110Layouts)
{
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        ByteVector group;
        SampleVector pixels; // two, storage order
    };
    ByteVector const counting = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x10};
    ByteVector const ones(9, 0xFF);
    ByteVector const zeros(9, 0x00);
    Case const cases[] = {
        {P::RGB_DPX_PACKED_U12(), F::RGB_U12(), counting, {0x301, 0x452, 0x967, 0xAB8, 0xFCD, 0x10E}},
        {P::RGB_DPX_PACKED_U12(), F::RGB_U8(), counting, {0x30, 0x45, 0x96, 0xAB, 0xFC, 0x10}},
        {P::RGB_SMPTE_2110_U12(), F::RGB_U12(), counting, {0x012, 0x345, 0x678, 0x9AB, 0xCDE, 0xF10}},
        {P::RGB_SMPTE_2110_U12(), F::RGB_U8(), counting, {0x01, 0x34, 0x67, 0x9A, 0xCD, 0xF1}},
        {P::BGR_SMPTE_2110_U12(), F::BGRA_U16(), counting,
         {0x0120, 0x3453, 0x6786, 0xFFFF, 0x9AB9, 0xCDEC, 0xF10E, 0xFFFF}},
        {P::BGR_SMPTE_2110_U12(), F::ARGB_U15plus1(), counting,
         {0x8000, 0x33C3, 0x1A2A, 0x0090, 0x8000, 0x7888, 0x66F6, 0x4D5D}},
        {P::BGR_SMPTE_2110_U12(), F::BGRA_F32(), counting,
         {asFloat(0x012, 4095), asFloat(0x345, 4095), asFloat(0x678, 4095), 1.0, asFloat(0x9AB, 4095),
          asFloat(0xCDE, 4095), asFloat(0xF10, 4095), 1.0}},
        // Packed groups read back to the pixels they were made of.
        {P::RGB_SMPTE_2110_U12(), F::RGB_U12(), {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x12},
         {0x123, 0x456, 0x789, 0xABC, 0xDEF, 0x012}},
        {P::RGB_DPX_PACKED_U12(), F::RGB_U12(), {0x23, 0x61, 0x45, 0x89, 0xC7, 0xAB, 0xEF, 0x2D, 0x01},
         {0x123, 0x456, 0x789, 0xABC, 0xDEF, 0x012}},
        {P::BGR_SMPTE_2110_U12(), F::RGB_U12(), {0x78, 0x94, 0x56, 0x12, 0x30, 0x12, 0xDE, 0xFA, 0xBC},
         {0x123, 0x456, 0x789, 0xABC, 0xDEF, 0x012}},
        {P::BGR_DPX_PACKED_U12(), F::BGR_U12(), {0x89, 0x67, 0x45, 0x23, 0x21, 0x01, 0xEF, 0xCD, 0xAB},
         {0x789, 0x456, 0x123, 0x012, 0xDEF, 0xABC}},
        // Every component at its maximum, and at 0.
        {P::RGB_SMPTE_2110_U12(), F::BGRA_U16(), ones, {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535}},
        {P::RGB_DPX_PACKED_U12(), F::ARGB_U15plus1(), ones, {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768}},
        {P::RGB_SMPTE_2110_U12(), F::BGRA_F32(), ones, {1, 1, 1, 1, 1, 1, 1, 1}},
        {P::BGR_DPX_PACKED_U12(), F::RGBA_U8(), ones, {255, 255, 255, 255, 255, 255, 255, 255}},
        {P::RGB_SMPTE_2110_U12(), F::ARGB_U8(), zeros, {255, 0, 0, 0, 255, 0, 0, 0}},
        {P::RGB_DPX_PACKED_U12(), F::BGRA_F32(), zeros, {0, 0, 0, 1, 0, 0, 0, 1}},
        // A component of 0x0F8 becomes 15 in 8 bits, not 16.
        {P::RGB_DPX_PACKED_U12(), F::RGB_U8(), {0xF8, 0x00, 0, 0, 0, 0, 0, 0, 0}, {15, 0, 0, 0, 0, 0}},
        {P::RGB_SMPTE_2110_U12(), F::RGB_U8(), {0x0F, 0x80, 0, 0, 0, 0, 0, 0, 0}, {15, 0, 0, 0, 0, 0}},
        // Maximum, one below and mid-scale (4095, 4094, 2048; 2047, 1, 0) into 16 and 15+1 bits.
        {P::RGB_SMPTE_2110_U12(), F::RGB_U16(), {0xFF, 0xFF, 0xFE, 0x80, 0x07, 0xFF, 0x00, 0x10, 0x00},
         {65535, 65519, 32776, 32759, 16, 0}},
        {P::RGB_SMPTE_2110_U12(), F::ARGB_U15plus1(), {0xFF, 0xFF, 0xFE, 0x80, 0x07, 0xFF, 0x00, 0x10, 0x00},
         {32768, 32768, 32760, 16388, 32768, 16380, 8, 0}},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(unpacked(c.source, c.destination, 2, c.group), c.pixels) << nameOf(c.source, c.destination);
    }
}

namespace
{

// Elements in which every component value of the layout turns up in every
// component place, with the unused bits of the words set as well.
ByteVector everyComponentEverywhere(Layout layout)
{
    int const bits = componentBits(layout);
    unsigned const values = 1u << bits;
    ByteVector bytes;
    for (unsigned n = 0; n < values; ++n)
    {
        std::vector<unsigned> components;
        for (unsigned k = 0; k < 3u * static_cast<unsigned>(pixelsPerElement(layout)); ++k)
        {
            components.push_back((n + k * (values / 3 + 1)) % values);
        }
        ByteVector element = expectedElement(layout, components);
        if (layout == Layout::DpxFilled)
        {
            element[0] |= static_cast<unsigned char>(n & 3u); // the two unused bits
        }
        bytes.insert(bytes.end(), element.begin(), element.end());
    }
    return bytes;
}

// "" when the two agree, else where they first differ.
std::string firstDifference(SampleVector const& actual, SampleVector const& expected)
{
    if (actual.size() != expected.size())
    {
        return std::to_string(actual.size()) + " samples, not " + std::to_string(expected.size());
    }
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        if (actual[i] != expected[i])
        {
            return "sample " + std::to_string(i) + " is " + std::to_string(actual[i]) + ", not " +
                   std::to_string(expected[i]);
        }
    }
    return "";
}

} // namespace

// Each row's layout and order and its destination's channels and depth,
// read off the two formats, decide every sample, for every component value.
TEST(UnpackingConversion, EveryRowUnpacksEveryComponentAsItsTwoFormatsSay)
{
    for (auto const& [key, conversion] : ImageToFullFrame::packingConversion)
    {
        auto const& [source, destination] = key;
        std::string const name = nameOf(source, destination);
        Layout const layout = layoutOf(source);
        ByteVector const bytes = everyComponentEverywhere(layout);
        int const elements = static_cast<int>(bytes.size()) / bytesPerElement(layout);
        int const rows = 4;
        int const cols = elements / rows * pixelsPerElement(layout);
        auto const frame = packedFrame(source, rows, cols, bytes);

        Vantrel::FullFrame const result = ImageToFullFrame(destination).convert(*frame);
        EXPECT_EQ(result.format(), destination) << name;
        ASSERT_EQ(result.rows(), rows) << name;
        ASSERT_EQ(result.cols(), cols) << name;

        std::size_t const channels = destination.channelFormat.size();
        std::array<int, 3> const positions = positionsInFullPixel(destination, source);
        SampleVector expected;
        for (int element = 0; element < elements; ++element)
        {
            std::vector<unsigned> const components =
                componentsOf(layout, &bytes[static_cast<std::size_t>(element * bytesPerElement(layout))]);
            for (int pixel = 0; pixel < pixelsPerElement(layout); ++pixel)
            {
                // Channels no component reaches hold the destination's maximum.
                SampleVector samples(channels, channelMaximum(destination.channelType));
                for (int k = 0; k < 3; ++k)
                {
                    samples[static_cast<std::size_t>(positions[static_cast<std::size_t>(k)])] = expectedSample(
                        components[static_cast<std::size_t>(3 * pixel + k)], componentBits(layout),
                        destination.channelType);
                }
                expected.insert(expected.end(), samples.begin(), samples.end());
            }
        }
        EXPECT_EQ(firstDifference(samplesOf(result.image()), expected), "") << name;
    }
}

TEST(UnpackingConversion, RefusesWhatItCannotUnpack)
{
    auto const refusal = [](Vantrel::FrameFormat const& destination, std::unique_ptr<Vantrel::IImageFrame> frame)
    { return messageOf([&] { ImageToFullFrame(destination).onNewImage(std::move(frame)); }); };
    auto const packed = [](Vantrel::FrameFormat const& format) { return Vantrel::PackedFrame::create(format, 2, 2); };
    struct Case
    {
        std::string what;
        std::string message;
        std::string expected;
    };
    Case const cases[] = {
        {"no frame", refusal(F::BGRA_F32(), nullptr), "Can only convert packed images"},
        {"a full frame", refusal(F::BGRA_F32(), Vantrel::FullFrame::create(F::RGB_U8(), 2, 2)),
         "Can only convert packed images"},
        {"no pixels", refusal(F::BGRA_F32(), Vantrel::PackedFrame::create(P::RGB_DPX_FILLED_U10(), 0, 0)),
         "no image data in frame"},
        {"another codec's layout", refusal(F::BGRA_F32(), packed(P::YCBCR_ITU_T871_YUYV_422_U8())),
         "Unpacking is not supported from YCbCr_ITU_T871_U8_YUYV-422 to RGBA_F32_BGRA"},
        {"no RGBA_U8 from SMPTE ST 2110", refusal(F::RGBA_U8(), packed(P::RGB_SMPTE_2110_U12())),
         "Unpacking is not supported from RGB_U12_RGB-SMPTE-2110 to RGBA_U8_RGBA"},
        {"no RGB_U16 from DPX packed", refusal(F::RGB_U16(), packed(P::RGB_DPX_PACKED_U12())),
         "Unpacking is not supported from RGB_U12_RGB-DPX-PACKED to RGB_U16_RGB"},
        {"no 12-bit from 10-bit", refusal(F::RGB_U12(), packed(P::RGB_DPX_FILLED_U10())),
         "Unpacking is not supported from RGB_U10_RGB-DPX-FILLED to RGB_U12_RGB"},
        {"no packed destination", refusal(P::RGB_SMPTE_2110_U12(), packed(P::RGB_DPX_PACKED_U12())),
         "Unpacking is not supported from RGB_U12_RGB-DPX-PACKED to RGB_U12_RGB-SMPTE-2110"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.message, c.expected) << c.what;
    }
}
