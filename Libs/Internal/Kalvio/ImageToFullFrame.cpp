/*
 * Unpacks packed frames into full frames, pixel by pixel. A reader takes one element of the packed
 * image, either a 32-bit word or a nine-byte group. It yields three or six components, and these
 * are scaled through a lookup table built at compile time and placed into the destination channels
 * chosen by template arguments. unpack10bitBGR and unpack12bitBGR walk the packed image with
 * cv::Mat::forEach and write one or two output pixels per element. makeUnpackingTable maps each
 * (packed source, full destination) format pair to one instantiation of these functions.
 */
#include "Kalvio/ImageToFullFrame.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/PixelRows.h"

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Kalvio
{
namespace
{

using Group = cv::Vec<unsigned char, 9>;

// Takes the word as an int by const reference, the element type that forEach<int> hands to the
// unpack lambda.
template <typename T>
using DpxFilledReader = void (*)(int const&, T&, T&, T&);
// Takes one nine-byte group and returns the six components of its two pixels, left pixel first.
template <typename T>
using TwelveBitReader = void (*)(Group const&, T&, T&, T&, T&, T&, T&);

// The component readers deliver the components of one element, first to
// last, as full 10-bit or 12-bit values (unsigned short, float) or as their
// top eight bits (unsigned char), which drops the low bits rather than
// rounding. Every bit pattern is valid input.
template <typename T, int ComponentBits>
constexpr int droppedBits = std::is_same_v<T, unsigned char> ? ComponentBits - 8 : 0;

// c0 in bits 31..22, c1 in 21..12, c2 in 11..2; the two low bits are ignored.
template <typename T>
void dpxFilledTo(int const& word, T& c0, T& c1, T& c2)
{
    // Zero for unsigned short and float, and 2 for unsigned char. For example, 1023 >> 2 gives
    // 255.
    constexpr int dropped = droppedBits<T, 10>;
    // The conversion to unsigned makes the shifts logical. A word with bit 31 set is a negative
    // int, and shifting it as a signed value could pull copies of the sign bit into c0.
    std::uint32_t const bits = static_cast<std::uint32_t>(word);
    // A shift by 22 leaves exactly the top 10 bits, so c0 needs no mask.
    c0 = static_cast<T>((bits >> 22) >> dropped);
    c1 = static_cast<T>((bits >> 12 & 0x3FFu) >> dropped);
    c2 = static_cast<T>((bits >> 2 & 0x3FFu) >> dropped);
}

// Nine bytes read as a 72-bit little-endian number whose bits 12k..12k+11
// are ck: bytes 0 to 7 are its low 64 bits, least significant first.
std::array<std::uint32_t, 6> dpxPackedComponents(Group const& group)
{
    std::uint64_t low = 0;
    for (int i = 0; i < 8; ++i)
    {
        // Byte i lands in bits 8i..8i+7, so byte 0 is least significant.
        low |= std::uint64_t{group[i]} << (8 * i);
    }
    // Takes 12 bits starting at bit first. bits(0) is c0 and bits(48) is c4.
    auto const bits = [low](int first) { return static_cast<std::uint32_t>(low >> first & 0xFFFu); };
    // c5 straddles the two parts. Its low four bits are bits 60..63 of low, and byte 8 holds its
    // high eight. For c5 = 0xABC, low >> 60 is 0xC and group[8] is 0xAB, which give 0xAB << 4 |
    // 0xC = 0xABC.
    return {bits(0), bits(12), bits(24), bits(36), bits(48),
            static_cast<std::uint32_t>(low >> 60) | std::uint32_t{group[8]} << 4};
}

// Nine bytes read as a bit stream that begins with c0, most significant bit
// first: bytes 0 to 7 are its first 64 bits.
std::array<std::uint32_t, 6> smpte2110Components(Group const& group)
{
    std::uint64_t high = 0;
    for (int i = 0; i < 8; ++i)
    {
        // Byte 0 goes to bits 63..56, so the first byte of the stream is most significant.
        high |= std::uint64_t{group[i]} << (56 - 8 * i);
    }
    // Takes the 12 bits whose lowest bit is at position last. c0 occupies bits 63..52, so it is
    // bits(52).
    auto const bits = [high](int last) { return static_cast<std::uint32_t>(high >> last & 0xFFFu); };
    // Here c5 is split the other way. Bits 3..0 of high are its top four bits, and byte 8 is its
    // low eight. For c5 = 0xABC, high & 0xF is 0xA, and 0xA << 8 | 0xBC gives 0xABC.
    return {bits(52), bits(40), bits(28), bits(16), bits(4),
            static_cast<std::uint32_t>(high & 0x0Fu) << 8 | group[8]};
}

// Shares one body between the DPX-packed and SMPTE layouts. Only the function that splits the
// group into six 12-bit values differs between them.
template <std::array<std::uint32_t, 6> (*components)(Group const&), typename T>
void twelveBitTo(Group const& group, T& c0, T& c1, T& c2, T& c3, T& c4, T& c5)
{
    // Four for unsigned char, so 4095 becomes 255. Zero for unsigned short and float.
    constexpr int dropped = droppedBits<T, 12>;
    std::array<std::uint32_t, 6> const c = components(group);
    c0 = static_cast<T>(c[0] >> dropped);
    c1 = static_cast<T>(c[1] >> dropped);
    c2 = static_cast<T>(c[2] >> dropped);
    c3 = static_cast<T>(c[3] >> dropped);
    c4 = static_cast<T>(c[4] >> dropped);
    c5 = static_cast<T>(c[5] >> dropped);
}

// Function-pointer constants of each reader and element type. They are passed as non-type template
// arguments, so every table row gets its own instantiated unpack function with the reader fixed at
// compile time.
constexpr DpxFilledReader<unsigned short> dpxFilledToUShort = &dpxFilledTo<unsigned short>;
constexpr DpxFilledReader<float> dpxFilledToFloat = &dpxFilledTo<float>;
constexpr DpxFilledReader<unsigned char> dpxFilledToUChar = &dpxFilledTo<unsigned char>;
constexpr TwelveBitReader<unsigned short> dpxPackedToUShort = &twelveBitTo<dpxPackedComponents, unsigned short>;
constexpr TwelveBitReader<float> dpxPackedToFloat = &twelveBitTo<dpxPackedComponents, float>;
constexpr TwelveBitReader<unsigned char> dpxPackedToUChar = &twelveBitTo<dpxPackedComponents, unsigned char>;
constexpr TwelveBitReader<unsigned short> smpte2110ToUShort = &twelveBitTo<smpte2110Components, unsigned short>;
constexpr TwelveBitReader<float> smpte2110ToFloat = &twelveBitTo<smpte2110Components, float>;
constexpr TwelveBitReader<unsigned char> smpte2110ToUChar = &twelveBitTo<smpte2110Components, unsigned char>;

// The unpack scaling rules: a component of 0..LMax as a sample of a channel
// whose maximum is OutMax, in double precision.
template <int LMax, int OutMax, typename T>
constexpr T scaledByTheRule(T c)
{
    // Float destinations run from 0 to 1, so OutMax must be 1 and the component is simply divided
    // by LMax. For LMax 1023, c = 512 gives about 0.5005.
    if constexpr (std::is_floating_point_v<T>)
    {
        static_assert(OutMax == 1, "float samples run from 0 to 1");
        double const x = static_cast<double>(c) / LMax;
        // The result is clamped to 1.0.
        return x > 1.0 ? 1.0f : static_cast<float>(x);
    }
    else
    {
        // Integer destinations round to the nearest value. For LMax 1023 and OutMax 65535, c = 512
        // gives 32799.53, and adding 0.5 then truncating gives 32800. With OutMax 32768, c = 1023
        // gives exactly 32768.
        double const x = static_cast<double>(c) / LMax * OutMax;
        return x > OutMax ? static_cast<T>(OutMax) : static_cast<T>(static_cast<int>(x + 0.5));
    }
}

// Every component a reader can deliver, scaled by the rule when the library
// is compiled, so a component costs one load instead of a division.
template <int LMax, int OutMax, typename T>
constexpr std::array<T, LMax + 1> scaledComponents = []
{
    // The table has LMax + 1 entries, indexed by the component itself: 256, 1024 or 4096 of them.
    std::array<T, LMax + 1> table{};
    for (int c = 0; c <= LMax; ++c)
    {
        // Each index is converted to T first, so the entry equals what scaledByTheRule gives for
        // that component at run time.
        table[c] = scaledByTheRule<LMax, OutMax>(static_cast<T>(c));
    }
    return table;
}();

template <int LMax, int OutMax, typename T>
T unpackSample(T c)
{
    // The component must lie in 0..LMax. That holds because every table row pairs the reader with
    // the matching LMax: 255 for unsigned char readers, 1023 for 10-bit and 4095 for 12-bit
    // readers. A float component is a whole number in range, so the cast to unsigned is exact.
    return scaledComponents<LMax, OutMax, T>[static_cast<unsigned>(c)];
}

// An output pixel with the three components in channels i0, i1 and i2 and
// OutMax in any other channel, so the output needs no fill beforehand.
template <typename OutVec, int i0, int i1, int i2, int LMax, int OutMax, typename T>
OutVec outputPixel(T c0, T c1, T c2)
{
    // Every channel starts at OutMax, and then three are overwritten. In four-channel formats the
    // untouched channel becomes opaque alpha: 255, 65535, 32768 or 1.0f. In three-channel formats
    // the fill is fully replaced.
    OutVec pixel = OutVec::all(static_cast<T>(OutMax));
    pixel[i0] = unpackSample<LMax, OutMax>(c0);
    pixel[i1] = unpackSample<LMax, OutMax>(c1);
    pixel[i2] = unpackSample<LMax, OutMax>(c2);
    return pixel;
}

} // namespace

// One pixel per 32-bit word. OutVec is the output pixel; i0, i1 and i2 are
// the channels that take the word's first, second and third component.
template <typename P, typename OutVec, int i0, int i1, int i2, int LMax, int OutMax,
          DpxFilledReader<typename OutVec::value_type> layout>
Vantrel::FullFrame unpack10bitBGR(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    using T = typename OutVec::value_type;
    // The result takes its rows and columns from the packed frame.
    Vantrel::FullFrame result(destination, source.rows(), source.cols());
    // out is captured by value in the lambda. cv::Mat::forEach may run the lambda on several
    // threads at once. Each call writes only the pixels at its own position, so no locking is
    // needed.
    PixelRows<OutVec> const out(result.image());
    // position[0] is the row and position[1] the column of the packed element, which here is one
    // 32-bit word and one output pixel.
    source.image().forEach<P>(
        [out](P const& word, int const* position)
        {
            T c0, c1, c2;
            // Components come out in word order, c0 from the top bits.
            layout(word, c0, c1, c2);
            // The output pixel sits at the same row and column as the word.
            OutVec* const pixel = out.at(position[0], position[1]);
            out.prefetchAhead(pixel);
            *pixel = outputPixel<OutVec, i0, i1, i2, LMax, OutMax>(c0, c1, c2);
        });
    return result;
}

// Two pixels of a row per nine-byte group.
template <typename P, typename OutVec, int i0, int i1, int i2, int LMax, int OutMax,
          TwelveBitReader<typename OutVec::value_type> layout>
Vantrel::FullFrame unpack12bitBGR(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    using T = typename OutVec::value_type;
    // The result takes its rows and columns from the packed frame.
    Vantrel::FullFrame result(destination, source.rows(), source.cols());
    // As in the 10-bit case, every call writes only its own two pixels, so the parallel forEach
    // needs no locking.
    PixelRows<OutVec> const out(result.image());
    source.image().forEach<P>(
        [out](P const& group, int const* position)
        {
            // c[0..2] belong to the left pixel and c[3..5] to the right one.
            T c[6];
            layout(group, c[0], c[1], c[2], c[3], c[4], c[5]);
            // Group column k feeds output columns 2k and 2k + 1. For example, group 3 writes
            // pixels 6 and 7, reached through the pointer as pixels[0] and pixels[1].
            OutVec* const pixels = out.at(position[0], 2 * position[1]);
            out.prefetchAhead(pixels);
            pixels[0] = outputPixel<OutVec, i0, i1, i2, LMax, OutMax>(c[0], c[1], c[2]);
            pixels[1] = outputPixel<OutVec, i0, i1, i2, LMax, OutMax>(c[3], c[4], c[5]);
        });
    return result;
}

namespace
{

using UnpackFunction = Vantrel::FullFrame(Vantrel::PackedFrame const&, Vantrel::FrameFormat const&);

// A table row's member, by its source's layout.
template <typename OutVec, int i0, int i1, int i2, int LMax, int OutMax,
          DpxFilledReader<typename OutVec::value_type> layout>
constexpr UnpackFunction* fromDpxFilled = &unpack10bitBGR<int, OutVec, i0, i1, i2, LMax, OutMax, layout>;
// Passes Group as forEach's element type, so each element of the packed image is read as nine
// bytes.
template <typename OutVec, int i0, int i1, int i2, int LMax, int OutMax,
          TwelveBitReader<typename OutVec::value_type> layout>
constexpr UnpackFunction* fromTwelveBit = &unpack12bitBGR<Group, OutVec, i0, i1, i2, LMax, OutMax, layout>;

using U8x3 = cv::Vec<unsigned char, 3>;
using U8x4 = cv::Vec<unsigned char, 4>;
using U16x3 = cv::Vec<unsigned short, 3>;
using U16x4 = cv::Vec<unsigned short, 4>;
using F32x4 = cv::Vec<float, 4>;

// By layout, then by destination, the RGB-order source before the BGR-order
// one: the source's R, G, B (or B, G, R) go to those letters' positions in
// the destination's channel format.
ImageToFullFrame::ConversionTable makeUnpackingTable()
{
    using F = Vantrel::FullFrameFormat;
    using P = Vantrel::PackedFrameFormat;

    // Each row maps the source's three components onto destination channels. In BGR_DPX_FILLED_U10
    // to RGB_U8, c0 is blue and goes to channel 2, and c2 is red and goes to channel 0. In ARGB
    // rows the components go to channels 1 to 3, and channel 0 keeps OutMax. The third number in
    // each row is the reader's component range, and the fourth is the destination's maximum.
    return ImageToFullFrame::tableOf({
        {{P::RGB_DPX_FILLED_U10(), F::RGB_U8()}, fromDpxFilled<U8x3, 0, 1, 2, 255, 255, dpxFilledToUChar>},
        {{P::BGR_DPX_FILLED_U10(), F::RGB_U8()}, fromDpxFilled<U8x3, 2, 1, 0, 255, 255, dpxFilledToUChar>},
        {{P::RGB_DPX_FILLED_U10(), F::BGR_U8()}, fromDpxFilled<U8x3, 2, 1, 0, 255, 255, dpxFilledToUChar>},
        {{P::BGR_DPX_FILLED_U10(), F::BGR_U8()}, fromDpxFilled<U8x3, 0, 1, 2, 255, 255, dpxFilledToUChar>},
        {{P::RGB_DPX_FILLED_U10(), F::RGB_U10()}, fromDpxFilled<U16x3, 0, 1, 2, 1023, 1023, dpxFilledToUShort>},
        {{P::BGR_DPX_FILLED_U10(), F::RGB_U10()}, fromDpxFilled<U16x3, 2, 1, 0, 1023, 1023, dpxFilledToUShort>},
        {{P::RGB_DPX_FILLED_U10(), F::BGR_U10()}, fromDpxFilled<U16x3, 2, 1, 0, 1023, 1023, dpxFilledToUShort>},
        {{P::BGR_DPX_FILLED_U10(), F::BGR_U10()}, fromDpxFilled<U16x3, 0, 1, 2, 1023, 1023, dpxFilledToUShort>},
        {{P::RGB_DPX_FILLED_U10(), F::RGB_U16()}, fromDpxFilled<U16x3, 0, 1, 2, 1023, 65535, dpxFilledToUShort>},
        {{P::BGR_DPX_FILLED_U10(), F::RGB_U16()}, fromDpxFilled<U16x3, 2, 1, 0, 1023, 65535, dpxFilledToUShort>},
        {{P::RGB_DPX_FILLED_U10(), F::RGBA_U8()}, fromDpxFilled<U8x4, 0, 1, 2, 255, 255, dpxFilledToUChar>},
        {{P::BGR_DPX_FILLED_U10(), F::RGBA_U8()}, fromDpxFilled<U8x4, 2, 1, 0, 255, 255, dpxFilledToUChar>},
        {{P::RGB_DPX_FILLED_U10(), F::BGRA_U8()}, fromDpxFilled<U8x4, 2, 1, 0, 255, 255, dpxFilledToUChar>},
        {{P::BGR_DPX_FILLED_U10(), F::BGRA_U8()}, fromDpxFilled<U8x4, 0, 1, 2, 255, 255, dpxFilledToUChar>},
        {{P::RGB_DPX_FILLED_U10(), F::BGRA_U16()}, fromDpxFilled<U16x4, 2, 1, 0, 1023, 65535, dpxFilledToUShort>},
        {{P::BGR_DPX_FILLED_U10(), F::BGRA_U16()}, fromDpxFilled<U16x4, 0, 1, 2, 1023, 65535, dpxFilledToUShort>},
        {{P::RGB_DPX_FILLED_U10(), F::BGRA_F32()}, fromDpxFilled<F32x4, 2, 1, 0, 1023, 1, dpxFilledToFloat>},
        {{P::BGR_DPX_FILLED_U10(), F::BGRA_F32()}, fromDpxFilled<F32x4, 0, 1, 2, 1023, 1, dpxFilledToFloat>},
        {{P::RGB_DPX_FILLED_U10(), F::ARGB_U8()}, fromDpxFilled<U8x4, 1, 2, 3, 255, 255, dpxFilledToUChar>},
        {{P::BGR_DPX_FILLED_U10(), F::ARGB_U8()}, fromDpxFilled<U8x4, 3, 2, 1, 255, 255, dpxFilledToUChar>},
        {{P::RGB_DPX_FILLED_U10(), F::ARGB_U15plus1()},
         fromDpxFilled<U16x4, 1, 2, 3, 1023, 32768, dpxFilledToUShort>},
        {{P::BGR_DPX_FILLED_U10(), F::ARGB_U15plus1()},
         fromDpxFilled<U16x4, 3, 2, 1, 1023, 32768, dpxFilledToUShort>},

        {{P::RGB_DPX_PACKED_U12(), F::RGB_U8()}, fromTwelveBit<U8x3, 0, 1, 2, 255, 255, dpxPackedToUChar>},
        {{P::BGR_DPX_PACKED_U12(), F::RGB_U8()}, fromTwelveBit<U8x3, 2, 1, 0, 255, 255, dpxPackedToUChar>},
        {{P::RGB_DPX_PACKED_U12(), F::BGR_U8()}, fromTwelveBit<U8x3, 2, 1, 0, 255, 255, dpxPackedToUChar>},
        {{P::BGR_DPX_PACKED_U12(), F::BGR_U8()}, fromTwelveBit<U8x3, 0, 1, 2, 255, 255, dpxPackedToUChar>},
        {{P::RGB_DPX_PACKED_U12(), F::RGB_U12()}, fromTwelveBit<U16x3, 0, 1, 2, 4095, 4095, dpxPackedToUShort>},
        {{P::BGR_DPX_PACKED_U12(), F::RGB_U12()}, fromTwelveBit<U16x3, 2, 1, 0, 4095, 4095, dpxPackedToUShort>},
        {{P::RGB_DPX_PACKED_U12(), F::BGR_U12()}, fromTwelveBit<U16x3, 2, 1, 0, 4095, 4095, dpxPackedToUShort>},
        {{P::BGR_DPX_PACKED_U12(), F::BGR_U12()}, fromTwelveBit<U16x3, 0, 1, 2, 4095, 4095, dpxPackedToUShort>},
        {{P::RGB_DPX_PACKED_U12(), F::RGBA_U8()}, fromTwelveBit<U8x4, 0, 1, 2, 255, 255, dpxPackedToUChar>},
        {{P::BGR_DPX_PACKED_U12(), F::RGBA_U8()}, fromTwelveBit<U8x4, 2, 1, 0, 255, 255, dpxPackedToUChar>},
        {{P::RGB_DPX_PACKED_U12(), F::BGRA_U8()}, fromTwelveBit<U8x4, 2, 1, 0, 255, 255, dpxPackedToUChar>},
        {{P::BGR_DPX_PACKED_U12(), F::BGRA_U8()}, fromTwelveBit<U8x4, 0, 1, 2, 255, 255, dpxPackedToUChar>},
        {{P::RGB_DPX_PACKED_U12(), F::BGRA_U16()}, fromTwelveBit<U16x4, 2, 1, 0, 4095, 65535, dpxPackedToUShort>},
        {{P::BGR_DPX_PACKED_U12(), F::BGRA_U16()}, fromTwelveBit<U16x4, 0, 1, 2, 4095, 65535, dpxPackedToUShort>},
        {{P::RGB_DPX_PACKED_U12(), F::BGRA_F32()}, fromTwelveBit<F32x4, 2, 1, 0, 4095, 1, dpxPackedToFloat>},
        {{P::BGR_DPX_PACKED_U12(), F::BGRA_F32()}, fromTwelveBit<F32x4, 0, 1, 2, 4095, 1, dpxPackedToFloat>},
        {{P::RGB_DPX_PACKED_U12(), F::ARGB_U8()}, fromTwelveBit<U8x4, 1, 2, 3, 255, 255, dpxPackedToUChar>},
        {{P::BGR_DPX_PACKED_U12(), F::ARGB_U8()}, fromTwelveBit<U8x4, 3, 2, 1, 255, 255, dpxPackedToUChar>},
        {{P::RGB_DPX_PACKED_U12(), F::ARGB_U15plus1()},
         fromTwelveBit<U16x4, 1, 2, 3, 4095, 32768, dpxPackedToUShort>},
        {{P::BGR_DPX_PACKED_U12(), F::ARGB_U15plus1()},
         fromTwelveBit<U16x4, 3, 2, 1, 4095, 32768, dpxPackedToUShort>},

        {{P::RGB_SMPTE_2110_U12(), F::RGB_U8()}, fromTwelveBit<U8x3, 0, 1, 2, 255, 255, smpte2110ToUChar>},
        {{P::BGR_SMPTE_2110_U12(), F::RGB_U8()}, fromTwelveBit<U8x3, 2, 1, 0, 255, 255, smpte2110ToUChar>},
        {{P::RGB_SMPTE_2110_U12(), F::BGR_U8()}, fromTwelveBit<U8x3, 2, 1, 0, 255, 255, smpte2110ToUChar>},
        {{P::BGR_SMPTE_2110_U12(), F::BGR_U8()}, fromTwelveBit<U8x3, 0, 1, 2, 255, 255, smpte2110ToUChar>},
        {{P::RGB_SMPTE_2110_U12(), F::RGB_U12()}, fromTwelveBit<U16x3, 0, 1, 2, 4095, 4095, smpte2110ToUShort>},
        {{P::BGR_SMPTE_2110_U12(), F::RGB_U12()}, fromTwelveBit<U16x3, 2, 1, 0, 4095, 4095, smpte2110ToUShort>},
        {{P::RGB_SMPTE_2110_U12(), F::BGR_U12()}, fromTwelveBit<U16x3, 2, 1, 0, 4095, 4095, smpte2110ToUShort>},
        {{P::BGR_SMPTE_2110_U12(), F::BGR_U12()}, fromTwelveBit<U16x3, 0, 1, 2, 4095, 4095, smpte2110ToUShort>},
        {{P::RGB_SMPTE_2110_U12(), F::RGB_U16()}, fromTwelveBit<U16x3, 0, 1, 2, 4095, 65535, smpte2110ToUShort>},
        {{P::BGR_SMPTE_2110_U12(), F::RGB_U16()}, fromTwelveBit<U16x3, 2, 1, 0, 4095, 65535, smpte2110ToUShort>},
        {{P::RGB_SMPTE_2110_U12(), F::BGRA_U8()}, fromTwelveBit<U8x4, 2, 1, 0, 255, 255, smpte2110ToUChar>},
        {{P::BGR_SMPTE_2110_U12(), F::BGRA_U8()}, fromTwelveBit<U8x4, 0, 1, 2, 255, 255, smpte2110ToUChar>},
        {{P::RGB_SMPTE_2110_U12(), F::BGRA_U16()}, fromTwelveBit<U16x4, 2, 1, 0, 4095, 65535, smpte2110ToUShort>},
        {{P::BGR_SMPTE_2110_U12(), F::BGRA_U16()}, fromTwelveBit<U16x4, 0, 1, 2, 4095, 65535, smpte2110ToUShort>},
        {{P::RGB_SMPTE_2110_U12(), F::BGRA_F32()}, fromTwelveBit<F32x4, 2, 1, 0, 4095, 1, smpte2110ToFloat>},
        {{P::BGR_SMPTE_2110_U12(), F::BGRA_F32()}, fromTwelveBit<F32x4, 0, 1, 2, 4095, 1, smpte2110ToFloat>},
        {{P::RGB_SMPTE_2110_U12(), F::ARGB_U8()}, fromTwelveBit<U8x4, 1, 2, 3, 255, 255, smpte2110ToUChar>},
        {{P::BGR_SMPTE_2110_U12(), F::ARGB_U8()}, fromTwelveBit<U8x4, 3, 2, 1, 255, 255, smpte2110ToUChar>},
        {{P::RGB_SMPTE_2110_U12(), F::ARGB_U15plus1()},
         fromTwelveBit<U16x4, 1, 2, 3, 4095, 32768, smpte2110ToUShort>},
        {{P::BGR_SMPTE_2110_U12(), F::ARGB_U15plus1()},
         fromTwelveBit<U16x4, 3, 2, 1, 4095, 32768, smpte2110ToUShort>},
    });
}

} // namespace

// Built once during static initialization. conversionTable() in the class returns this object.
ImageToFullFrame::ConversionTable const ImageToFullFrame::packingConversion =
    makeUnpackingTable();

} // namespace Kalvio
