#include "PackingTestSupport.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageToPackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Kalvio::ImageToPackedFrame;
using namespace PackingTest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

float const notANumber = std::numeric_limits<float>::quiet_NaN();
float const infinity = std::numeric_limits<float>::infinity();
float const belowOne = std::nextafter(1.0f, 0.0f);

// Packs a frame one row high whose pixels hold the given samples.
ByteVector packed(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination, int pixels,
             SampleVector const& samples)
{
    auto frame = fullFrame(source, 1, pixels, samples);
    std::unique_ptr<Vantrel::IFrame> result = ImageToPackedFrame(destination).onNewImage(std::move(frame));
    auto const* packedFrame = dynamic_cast<Vantrel::PackedFrame const*>(result.get());
    if (packedFrame == nullptr || packedFrame->format() != destination || packedFrame->cols() != pixels)
    {
        ADD_FAILURE() << nameOf(source, destination) << ": no packed frame of the destination's format and size";
        return {};
    }
    return bytesOf(packedFrame->image());
}

} // namespace

// Words worked out by hand: the components (scaled by the rule, in the
// destination's order) in bits 31..22, 21..12 and 11..2; the bytes are the
// word's, least significant first.
TEST(Pack10bit, WordsOfTheDpxFilledLayout)
{
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        SampleVector pixel; // storage order
        std::uint32_t word;
    };
    Case const cases[] = {
        // B 0.25, G 0.5, R 1.0: R 1023, G 512, B 256, whatever the alpha.
        {F::BGRA_F32(), P::RGB_DPX_FILLED_U10(), {0.25, 0.5, 1.0, 0.0}, 0xFFE00400},
        {F::BGRA_F32(), P::BGR_DPX_FILLED_U10(), {0.25, 0.5, 1.0, 0.0}, 0x40200FFC},
        // B just below 1.0: 1023; G 0.75: 767.25 -> 767; R 0.25: 255.75 -> 256.
        {F::BGRA_F32(), P::RGB_DPX_FILLED_U10(), {belowOne, 0.75, 0.25, notANumber}, 0x402FFFFC},
        // 8-bit: 0 -> 0, 1 -> 4, 128 -> 514, 127 -> 509, 254 -> 1019, 255 -> 1023.
        {F::RGB_U8(), P::RGB_DPX_FILLED_U10(), {0, 1, 128}, 0x00004808},
        {F::RGB_U8(), P::BGR_DPX_FILLED_U10(), {0, 1, 128}, 0x80804000},
        {F::RGB_U8(), P::RGB_DPX_FILLED_U10(), {254, 255, 127}, 0xFEFFF7F4},
        // BGRA 8-bit (3, 2, 1): 12, 8, 4 in B, G, R order.
        {F::BGRA_U8(), P::BGR_DPX_FILLED_U10(), {3, 2, 1, 255}, 0x03008010},
        // 16-bit: 1 -> 0, 32768 -> 512 (511.5 up), 32767 -> 511, 65534 and 65535 -> 1023.
        {F::BGR_U16(), P::RGB_DPX_FILLED_U10(), {32768, 1, 0}, 0x00000800},
        {F::BGR_U16(), P::RGB_DPX_FILLED_U10(), {32767, 65535, 65534}, 0xFFFFF7FC},
        // 15-bit-plus-one: 16384 -> 512 (the one exact half), 32767, 32768 and 40000 -> 1023.
        {F::ARGB_U15plus1(), P::RGB_DPX_FILLED_U10(), {7, 0, 16384, 32768}, 0x00200FFC},
        {F::ARGB_U15plus1(), P::RGB_DPX_FILLED_U10(), {7, 32767, 40000, 1}, 0xFFFFF000},
        // 10-bit samples are packed as they are: 1024 -> 0 and 1025 -> 1.
        {F::RGB_U10(), P::RGB_DPX_FILLED_U10(), {1023, 512, 1}, 0xFFE00004},
        {F::RGB_U10(), P::RGB_DPX_FILLED_U10(), {1022, 1022, 1022}, 0xFFBFEFF8},
        {F::RGB_U10(), P::RGB_DPX_FILLED_U10(), {1024, 1025, 5}, 0x00001014},
        {F::BGR_U10(), P::RGB_DPX_FILLED_U10(), {5, 1025, 1024}, 0x00001014},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(packed(c.source, c.destination, 1, c.pixel), littleEndian(c.word))
            << nameOf(c.source, c.destination) << " word " << std::hex << c.word;
    }
}

// Groups worked out by hand: two pixels, six 12-bit components c0..c5 in the
// destination's order. DPX packed puts ck in bits 12k..12k+11 of a 72-bit
// little-endian number; SMPTE ST 2110 streams c0..c5 most significant bit
// first.
TEST(Pack12bit, GroupsOfTheDpxPackedAndSmpte2110Layouts)
{
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        SampleVector pixels; // two, storage order
        ByteVector group;
    };
    SampleVector const rgb12 = {0x123, 0x456, 0x789, 0xABC, 0xDEF, 0x012};
    SampleVector const rgb8 = {255, 128, 0, 1, 2, 3}; // 4095, 2056, 0, 16, 32, 48
    Case const cases[] = {
        {F::RGB_U12(), P::RGB_SMPTE_2110_U12(), rgb12, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x12}},
        {F::RGB_U12(), P::RGB_DPX_PACKED_U12(), rgb12, {0x23, 0x61, 0x45, 0x89, 0xC7, 0xAB, 0xEF, 0x2D, 0x01}},
        {F::RGB_U12(), P::BGR_SMPTE_2110_U12(), rgb12, {0x78, 0x94, 0x56, 0x12, 0x30, 0x12, 0xDE, 0xFA, 0xBC}},
        {F::RGB_U12(), P::BGR_DPX_PACKED_U12(), rgb12, {0x89, 0x67, 0x45, 0x23, 0x21, 0x01, 0xEF, 0xCD, 0xAB}},
        {F::BGR_U12(), P::RGB_SMPTE_2110_U12(), {0x789, 0x456, 0x123, 0x012, 0xDEF, 0xABC},
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x12}},
        // 12-bit samples keep their low 12 bits: 0x234, 0x456, 0x789, 0xFFF, 0x000, 0x012.
        {F::RGB_U12(), P::RGB_SMPTE_2110_U12(), {0x1234, 0xF456, 0x1789, 0xFFFF, 0x1000, 0x2012},
         {0x23, 0x44, 0x56, 0x78, 0x9F, 0xFF, 0x00, 0x00, 0x12}},
        // Maximum, one below, mid-scale: R 4095, G 4094, B 2048 and 0, 1, 2047, into B, G, R order.
        {F::RGB_U12(), P::BGR_DPX_PACKED_U12(), {4095, 4094, 2048, 0, 1, 2047},
         {0x00, 0xE8, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00}},
        {F::RGB_U12(), P::BGR_SMPTE_2110_U12(), {4095, 4094, 2048, 0, 1, 2047},
         {0x80, 0x0F, 0xFE, 0xFF, 0xF7, 0xFF, 0x00, 0x10, 0x00}},
        {F::RGB_U8(), P::RGB_SMPTE_2110_U12(), rgb8, {0xFF, 0xF8, 0x08, 0x00, 0x00, 0x10, 0x02, 0x00, 0x30}},
        {F::RGB_U8(), P::RGB_DPX_PACKED_U12(), rgb8, {0xFF, 0x8F, 0x80, 0x00, 0x00, 0x01, 0x20, 0x00, 0x03}},
        {F::RGB_U8(), P::BGR_SMPTE_2110_U12(), rgb8, {0x00, 0x08, 0x08, 0xFF, 0xF0, 0x30, 0x02, 0x00, 0x10}},
        // BGR into an RGB layout shares the member of RGB into a BGR layout.
        {F::BGR_U8(), P::RGB_SMPTE_2110_U12(), rgb8, {0x00, 0x08, 0x08, 0xFF, 0xF0, 0x30, 0x02, 0x00, 0x10}},
        // A: R 255 -> 4095, G 254 -> 4079, B 128 -> 2056; R 1 -> 16, G 127 -> 2039, B 0 -> 0.
        {F::ARGB_U8(), P::BGR_SMPTE_2110_U12(), {9, 255, 254, 128, 0, 1, 127, 0},
         {0x80, 0x8F, 0xEF, 0xFF, 0xF0, 0x00, 0x7F, 0x70, 0x10}},
        {F::BGRA_U8(), P::RGB_DPX_PACKED_U12(), {3, 2, 1, 255, 6, 5, 4, 0},
         {0x10, 0x00, 0x02, 0x30, 0x00, 0x04, 0x50, 0x00, 0x06}},
        // The writer's road: (R, G, B) = (4095, 2048, 0) and (4095, 0, 1024); alpha has no effect.
        {F::BGRA_F32(), P::RGB_SMPTE_2110_U12(), {0.0, 0.5, 1.0, 0.3, 0.25, -1.0, 2.0, notANumber},
         {0xFF, 0xF8, 0x00, 0x00, 0x0F, 0xFF, 0x00, 0x04, 0x00}},
        // Just below 1.0 -> 4095, 0.75 -> 3071, 0.5 -> 2048 (2047.5 up), 0.25 -> 1024.
        {F::BGRA_F32(), P::RGB_DPX_PACKED_U12(), {belowOne, 0.75, 0.5, notANumber, 0.25, 1.0, 0.0, 0.0},
         {0x00, 0xF8, 0xBF, 0xFF, 0x0F, 0x00, 0xFF, 0x0F, 0x40}},
        // 16-bit: R 0, G 32768 -> 2048, B 65535 -> 4095; R 32767 -> 2047, G 65534 -> 4095, B 1 -> 0.
        {F::BGR_U16(), P::RGB_SMPTE_2110_U12(), {65535, 32768, 0, 1, 65534, 32767},
         {0x00, 0x08, 0x00, 0xFF, 0xF7, 0xFF, 0xFF, 0xF0, 0x00}},
        // 15-bit-plus-one: 16384 -> 2048, 32768 and 65535 -> 4095, 1, 2 and 3 -> 0.
        {F::ARGB_U15plus1(), P::RGB_SMPTE_2110_U12(), {0, 16384, 32768, 65535, 7, 1, 2, 3},
         {0x80, 0x0F, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x00}},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(packed(c.source, c.destination, 2, c.pixels), c.group) << nameOf(c.source, c.destination);
    }
}

// Host pictures carry NaN and infinities: every float sample outside 0..1
// has a defined component, reached without converting it to an integer
// (the sanitizer build traps such conversions).
TEST(PackFloat, NanInfinitiesAndOutOfRangeSamplesClamp)
{
    float const huge = std::numeric_limits<float>::max();
    float const tiny = std::numeric_limits<float>::denorm_min();
    struct Sample
    {
        float value;
        unsigned component; // 0 or the layout's maximum
    };
    Sample const samples[] = {{notANumber, 0},  {-notANumber, 0}, {-infinity, 0},  {-huge, 0},  {-0.5f, 0}, {-0.0f, 0},
                              {-tiny, 0}, {tiny, 0}, {infinity, 1},   {huge, 1},   {1.5f, 1},  {1.0f, 1}};
    for (Vantrel::FrameFormat const& destination :
         {P::RGB_DPX_FILLED_U10(), P::BGR_DPX_FILLED_U10(), P::RGB_SMPTE_2110_U12(), P::BGR_DPX_PACKED_U12()})
    {
        Layout const layout = layoutOf(destination);
        unsigned const maximum = (1u << componentBits(layout)) - 1;
        for (Sample const& s : samples)
        {
            // The sample in every colour channel of both pixels, 0.5 in alpha.
            SampleVector const pixels = {s.value, s.value, s.value, 0.5, s.value, s.value, s.value, 0.5};
            unsigned const c = s.component * maximum;
            std::vector<unsigned> const components(static_cast<std::size_t>(3 * pixelsPerElement(layout)), c);
            ByteVector expected;
            for (int element = 0; element < 2 / pixelsPerElement(layout); ++element)
            {
                ByteVector const one = expectedElement(layout, components);
                expected.insert(expected.end(), one.begin(), one.end());
            }
            EXPECT_EQ(packed(F::BGRA_F32(), destination, 2, pixels), expected)
                << Vantrel::FrameFormat::toString(destination) << " sample " << s.value;
        }
    }
}

namespace
{

// SampleVector to spread over a frame: the edges of the channel type, values
// beyond them where the type can hold them, and some in between.
SampleVector interestingSamples(Vantrel::ChannelType type)
{
    switch (type)
    {
    case Vantrel::ChannelType::U8: return {0, 1, 2, 63, 64, 127, 128, 129, 191, 253, 254, 255};
    case Vantrel::ChannelType::U10: return {0, 1, 2, 511, 512, 513, 1021, 1022, 1023, 1024, 1025, 2047, 65535};
    case Vantrel::ChannelType::U12:
        return {0, 1, 2, 2047, 2048, 2049, 4093, 4094, 4095, 4096, 4097, 0x1234, 0xF456, 65535};
    case Vantrel::ChannelType::U15plus1:
        return {0, 1, 4, 5, 8191, 16383, 16384, 16385, 32766, 32767, 32768, 32769, 40000, 65535};
    case Vantrel::ChannelType::U16: return {0, 1, 8, 9, 257, 32767, 32768, 32769, 65533, 65534, 65535};
    case Vantrel::ChannelType::F32:
        return {0.0, -0.0, 1.0, belowOne, 0.5, std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f), 0.25, 0.75,
                1.0 / 3, 1e-30, -1e-30, 1.5, -0.5, notANumber, infinity, -infinity, std::numeric_limits<float>::max()};
    }
    return {};
}

} // namespace

// Each row's source channels, order and depth and its destination's layout
// and order, read off the two formats, decide every byte.
TEST(PackingConversion, EveryRowPacksAsItsTwoFormatsSay)
{
    int const rows = 2;
    int const cols = 8;
    for (auto const& [key, conversion] : ImageToPackedFrame::packingConversion)
    {
        auto const& [source, destination] = key;
        std::string const name = nameOf(source, destination);
        int const channels = static_cast<int>(source.channelFormat.size());
        SampleVector const choices = interestingSamples(source.channelType);
        // Channels of a pixel take different choices, pixels and rows shift them.
        SampleVector samples;
        for (int i = 0; i < rows * cols; ++i)
        {
            for (int channel = 0; channel < channels; ++channel)
            {
                samples.push_back(choices[static_cast<std::size_t>(5 * i + 3 * channel) % choices.size()]);
            }
        }
        auto const frame = fullFrame(source, rows, cols, samples);
        SampleVector const stored = samplesOf(frame->image());

        Vantrel::PackedFrame const result = ImageToPackedFrame(destination).convert(*frame);
        EXPECT_EQ(result.format(), destination) << name;
        EXPECT_EQ(result.rows(), rows) << name;
        EXPECT_EQ(result.cols(), cols) << name;

        Layout const layout = layoutOf(destination);
        std::array<int, 3> const positions = positionsInFullPixel(source, destination);
        ByteVector expected;
        for (int first = 0; first < rows * cols; first += pixelsPerElement(layout))
        {
            std::vector<unsigned> components;
            for (int pixel = first; pixel < first + pixelsPerElement(layout); ++pixel)
            {
                for (int position : positions)
                {
                    double const sample = stored[static_cast<std::size_t>(pixel * channels + position)];
                    components.push_back(expectedComponent(sample, source.channelType, componentBits(layout)));
                }
            }
            ByteVector const element = expectedElement(layout, components);
            expected.insert(expected.end(), element.begin(), element.end());
        }
        EXPECT_EQ(bytesOf(result.image()), expected) << name;
    }
}

TEST(PackingConversion, RefusesWhatItCannotPack)
{
    auto const rgb8 = [](int rows, int cols)
    { return fullFrame(F::RGB_U8(), rows, cols, SampleVector(3 * rows * cols, 9)); };
    auto const refusal = [](Vantrel::FrameFormat const& destination, std::unique_ptr<Vantrel::IImageFrame> frame)
    { return messageOf([&] { ImageToPackedFrame(destination).onNewImage(std::move(frame)); }); };
    struct Case
    {
        std::string what;
        std::string message;
        std::string expected;
    };
    Case const cases[] = {
        {"no frame", refusal(P::RGB_DPX_FILLED_U10(), nullptr), "Can only convert FullFrame images"},
        {"a packed frame",
         refusal(P::RGB_DPX_FILLED_U10(), Vantrel::PackedFrame::create(P::RGB_DPX_FILLED_U10(), 2, 2)),
         "Can only convert FullFrame images"},
        {"no pixels", refusal(P::RGB_DPX_FILLED_U10(), rgb8(0, 0)), "no image data in frame"},
        {"no row for the pair",
         refusal(P::RGB_DPX_FILLED_U10(), fullFrame(F::RGB_U16(), 1, 2, SampleVector(6, 0))),
         "Packing is not supported from RGB_U16_RGB to RGB_U10_RGB-DPX-FILLED"},
        {"10-bit into a 12-bit layout",
         refusal(P::RGB_SMPTE_2110_U12(), fullFrame(F::RGB_U10(), 1, 2, SampleVector(6, 0))),
         "Packing is not supported from RGB_U10_RGB to RGB_U12_RGB-SMPTE-2110"},
        {"a full destination", refusal(F::BGRA_U8(), rgb8(2, 2)),
         "Packing is not supported from RGB_U8_RGB to RGBA_U8_BGRA"},
        // A pixel pair cannot be split: the packed frame's own check, before anything is packed.
        {"odd width into pixel pairs", refusal(P::RGB_SMPTE_2110_U12(), rgb8(2, 5)),
         "Frame format column pixel packing of 2 pixels is incompatible with supplied image columns of 5"},
        {"odd width into pixel pairs", refusal(P::BGR_DPX_PACKED_U12(), rgb8(1, 3)),
         "Frame format column pixel packing of 2 pixels is incompatible with supplied image columns of 3"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.message, c.expected) << c.what;
    }

    // One word per pixel takes any width.
    Vantrel::PackedFrame const odd = ImageToPackedFrame(P::RGB_DPX_FILLED_U10()).convert(*rgb8(2, 3));
    EXPECT_EQ(odd.image().cols, 3);
    EXPECT_EQ(bytesOf(odd.image()).size(), 2u * 3 * 4);
}
