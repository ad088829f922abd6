#include "Kalvio/ImageToPackedFrame.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/PixelRows.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <emmintrin.h>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Kalvio
{
namespace
{

using Group = cv::Vec<unsigned char, 9>;

// The component writers. Components come in 0..PMax, except 10-bit and
// 12-bit samples, which are passed as they are: only their low 10 or 12 bits
// reach the element, so no component ever changes a neighbouring field.
// Everything is assembled in unsigned arithmetic.

// One 32-bit word: c0 in bits 31..22, c1 in 21..12, c2 in 11..2, two zero
// bits. The word is kept in the machine's byte order, which the media file
// stores as it is: little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "DPX-filled words are stored little-endian");
void uShortToDpxFilled(unsigned short const& c0, unsigned short const& c1, unsigned short const& c2, int& word)
{
    std::uint32_t const bits = std::uint32_t{c0} << 22 | (std::uint32_t{c1} << 12 & 0x3FF000u) |
                               (std::uint32_t{c2} << 2 & 0xFFCu);
    reinterpret_cast<std::uint32_t&>(word) = bits;
}

// The low 12 bits of a component, the only ones a group holds.
std::uint64_t twelveBits(unsigned short const& c)
{
    return std::uint64_t{c} & 0xFFFu;
}

// A 72-bit little-endian number whose bits 12k..12k+11 hold ck: bytes 0 to 7
// are its low 64 bits, least significant first, and byte 8 its top eight.
void uShortToDpxPacked(unsigned short const& c0, unsigned short const& c1, unsigned short const& c2,
                       unsigned short const& c3, unsigned short const& c4, unsigned short const& c5, Group& group)
{
    std::uint64_t const low = twelveBits(c0) | twelveBits(c1) << 12 | twelveBits(c2) << 24 | twelveBits(c3) << 36 |
                              twelveBits(c4) << 48 | twelveBits(c5) << 60;
    for (int i = 0; i < 8; ++i)
    {
        group[i] = static_cast<unsigned char>(low >> (8 * i));
    }
    group[8] = static_cast<unsigned char>(twelveBits(c5) >> 4);
}

// A 72-bit bit stream that begins with c0, most significant bit first, then
// c1 to c5: bytes 0 to 7 are its first 64 bits, byte 8 its last eight.
void uShortToSmpte2110(unsigned short const& c0, unsigned short const& c1, unsigned short const& c2,
                       unsigned short const& c3, unsigned short const& c4, unsigned short const& c5, Group& group)
{
    std::uint64_t const high = twelveBits(c0) << 52 | twelveBits(c1) << 40 | twelveBits(c2) << 28 |
                               twelveBits(c3) << 16 | twelveBits(c4) << 4 | twelveBits(c5) >> 8;
    for (int i = 0; i < 8; ++i)
    {
        group[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
    }
    group[8] = static_cast<unsigned char>(twelveBits(c5));
}

// The pack scaling rules: one sample of a source channel whose maximum is
// InMax as a component of 0..PMax, in double precision.
template <int InMax, int PMax, typename Sample>
unsigned short packSample(Sample v)
{
    if constexpr (std::is_floating_point_v<Sample>)
    {
        static_assert(InMax == 1, "float samples run from 0 to 1");
        __m128d const pMax = _mm_set_sd(PMax);
        __m128d const x = _mm_mul_sd(_mm_cvtss_sd(pMax, _mm_set_ss(v)), pMax);
        // MAXSD returns its second operand, 0, unless x > 0: below 0, -0.0,
        // -Inf and NaN all give 0 here, before any conversion to an integer.
        // Clamping to PMax first gives what the rule gives, since PMax + 0.5
        // truncates to PMax.
        __m128d const inRange = _mm_min_sd(_mm_max_sd(x, _mm_setzero_pd()), pMax);
        return static_cast<unsigned short>(_mm_cvttsd_si32(_mm_add_sd(inRange, _mm_set_sd(0.5))));
    }
    else if constexpr (InMax == PMax)
    {
        return v;
    }
    else
    {
        double const x = static_cast<double>(v) / InMax * PMax;
        return x > PMax ? PMax : static_cast<unsigned short>(static_cast<int>(x + 0.5));
    }
}

using DpxFilledWriter = void (*)(unsigned short const&, unsigned short const&, unsigned short const&, int&);
using TwelveBitWriter = void (*)(unsigned short const&, unsigned short const&, unsigned short const&,
                                 unsigned short const&, unsigned short const&, unsigned short const&, Group&);

} // namespace

// One 32-bit word per pixel. InVec is the source pixel; i0, i1 and i2 pick
// its samples in the packed order.
template <typename InVec, typename P, int i0, int i1, int i2, int InMax, int PMax, DpxFilledWriter layout>
Vantrel::PackedFrame pack10bitBGR(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::PackedFrame result(destination, source.rows(), source.cols());
    PixelRows<InVec const> const in(source.image());
    cv::Mat out = result.image();
    out.forEach<P>(
        [in](P& word, int const* position)
        {
            InVec const* const pixel = in.at(position[0], position[1]);
            in.prefetchAhead(pixel);
            layout(packSample<InMax, PMax>((*pixel)[i0]), packSample<InMax, PMax>((*pixel)[i1]),
                   packSample<InMax, PMax>((*pixel)[i2]), word);
        });
    return result;
}

// Nine bytes per two pixels of a row. The packed frame's constructor refuses
// an odd width before anything is packed.
template <typename InVec, typename P, int i0, int i1, int i2, int InMax, int PMax, TwelveBitWriter layout>
Vantrel::PackedFrame pack12bitBGR(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::PackedFrame result(destination, source.rows(), source.cols());
    PixelRows<InVec const> const in(source.image());
    cv::Mat out = result.image();
    out.forEach<P>(
        [in](P& group, int const* position)
        {
            InVec const* const pixels = in.at(position[0], 2 * position[1]);
            in.prefetchAhead(pixels);
            InVec const& left = pixels[0];
            InVec const& right = pixels[1];
            layout(packSample<InMax, PMax>(left[i0]), packSample<InMax, PMax>(left[i1]),
                   packSample<InMax, PMax>(left[i2]), packSample<InMax, PMax>(right[i0]),
                   packSample<InMax, PMax>(right[i1]), packSample<InMax, PMax>(right[i2]), group);
        });
    return result;
}

namespace
{

using PackFunction = Vantrel::PackedFrame(Vantrel::FullFrame const&, Vantrel::FrameFormat const&);

// A table row's member, by its destination's layout.
template <typename InVec, int i0, int i1, int i2, int InMax>
constexpr PackFunction* intoDpxFilled = &pack10bitBGR<InVec, int, i0, i1, i2, InMax, 1023, uShortToDpxFilled>;
template <typename InVec, int i0, int i1, int i2, int InMax>
constexpr PackFunction* intoDpxPacked = &pack12bitBGR<InVec, Group, i0, i1, i2, InMax, 4095, uShortToDpxPacked>;
template <typename InVec, int i0, int i1, int i2, int InMax>
constexpr PackFunction* intoSmpte2110 = &pack12bitBGR<InVec, Group, i0, i1, i2, InMax, 4095, uShortToSmpte2110>;

using U8x3 = cv::Vec<unsigned char, 3>;
using U8x4 = cv::Vec<unsigned char, 4>;
using U16x3 = cv::Vec<unsigned short, 3>;
using U16x4 = cv::Vec<unsigned short, 4>;
using F32x3 = cv::Vec<float, 3>;
using F32x4 = cv::Vec<float, 4>;

// By source, then by destination: RGB-order destinations take the source's
// R, G, B positions, BGR-order ones its B, G, R positions.
ImageToPackedFrame::ConversionTable makePackingTable()
{
    using F = Vantrel::FullFrameFormat;
    using P = Vantrel::PackedFrameFormat;

    return ImageToPackedFrame::tableOf({
        {{F::RGB_U8(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U8x3, 0, 1, 2, 255>},
        {{F::RGB_U8(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U8x3, 2, 1, 0, 255>},
        {{F::RGB_U8(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U8x3, 0, 1, 2, 255>},
        {{F::RGB_U8(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U8x3, 2, 1, 0, 255>},
        {{F::RGB_U8(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U8x3, 0, 1, 2, 255>},
        {{F::RGB_U8(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U8x3, 2, 1, 0, 255>},

        {{F::RGB_U10(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U16x3, 0, 1, 2, 1023>},
        {{F::RGB_U10(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U16x3, 2, 1, 0, 1023>},

        {{F::RGB_U12(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U16x3, 0, 1, 2, 4095>},
        {{F::RGB_U12(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U16x3, 2, 1, 0, 4095>},
        {{F::RGB_U12(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U16x3, 0, 1, 2, 4095>},
        {{F::RGB_U12(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U16x3, 2, 1, 0, 4095>},

        {{F::RGB_F32(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<F32x3, 0, 1, 2, 1>},
        {{F::RGB_F32(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<F32x3, 2, 1, 0, 1>},
        {{F::RGB_F32(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<F32x3, 0, 1, 2, 1>},
        {{F::RGB_F32(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<F32x3, 2, 1, 0, 1>},
        {{F::RGB_F32(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<F32x3, 0, 1, 2, 1>},
        {{F::RGB_F32(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<F32x3, 2, 1, 0, 1>},

        {{F::BGR_U8(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U8x3, 2, 1, 0, 255>},
        {{F::BGR_U8(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U8x3, 0, 1, 2, 255>},
        {{F::BGR_U8(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U8x3, 2, 1, 0, 255>},
        {{F::BGR_U8(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U8x3, 0, 1, 2, 255>},
        {{F::BGR_U8(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U8x3, 2, 1, 0, 255>},
        {{F::BGR_U8(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U8x3, 0, 1, 2, 255>},

        {{F::BGR_U10(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U16x3, 2, 1, 0, 1023>},
        {{F::BGR_U10(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U16x3, 0, 1, 2, 1023>},

        {{F::BGR_U12(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U16x3, 2, 1, 0, 4095>},
        {{F::BGR_U12(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U16x3, 0, 1, 2, 4095>},
        {{F::BGR_U12(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U16x3, 2, 1, 0, 4095>},
        {{F::BGR_U12(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U16x3, 0, 1, 2, 4095>},

        {{F::BGR_U16(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U16x3, 2, 1, 0, 65535>},
        {{F::BGR_U16(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U16x3, 0, 1, 2, 65535>},
        {{F::BGR_U16(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U16x3, 2, 1, 0, 65535>},
        {{F::BGR_U16(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U16x3, 0, 1, 2, 65535>},
        {{F::BGR_U16(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U16x3, 2, 1, 0, 65535>},
        {{F::BGR_U16(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U16x3, 0, 1, 2, 65535>},

        {{F::BGR_F32(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<F32x3, 2, 1, 0, 1>},
        {{F::BGR_F32(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<F32x3, 0, 1, 2, 1>},
        {{F::BGR_F32(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<F32x3, 2, 1, 0, 1>},
        {{F::BGR_F32(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<F32x3, 0, 1, 2, 1>},
        {{F::BGR_F32(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<F32x3, 2, 1, 0, 1>},
        {{F::BGR_F32(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<F32x3, 0, 1, 2, 1>},

        {{F::BGRA_U8(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U8x4, 2, 1, 0, 255>},
        {{F::BGRA_U8(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U8x4, 0, 1, 2, 255>},
        {{F::BGRA_U8(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U8x4, 2, 1, 0, 255>},
        {{F::BGRA_U8(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U8x4, 0, 1, 2, 255>},
        {{F::BGRA_U8(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U8x4, 2, 1, 0, 255>},
        {{F::BGRA_U8(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U8x4, 0, 1, 2, 255>},

        {{F::BGRA_U16(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U16x4, 2, 1, 0, 65535>},
        {{F::BGRA_U16(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U16x4, 0, 1, 2, 65535>},
        {{F::BGRA_U16(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U16x4, 2, 1, 0, 65535>},
        {{F::BGRA_U16(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U16x4, 0, 1, 2, 65535>},
        {{F::BGRA_U16(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U16x4, 2, 1, 0, 65535>},
        {{F::BGRA_U16(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U16x4, 0, 1, 2, 65535>},

        {{F::BGRA_F32(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<F32x4, 2, 1, 0, 1>},
        {{F::BGRA_F32(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<F32x4, 0, 1, 2, 1>},
        {{F::BGRA_F32(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<F32x4, 2, 1, 0, 1>},
        {{F::BGRA_F32(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<F32x4, 0, 1, 2, 1>},
        {{F::BGRA_F32(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<F32x4, 2, 1, 0, 1>},
        {{F::BGRA_F32(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<F32x4, 0, 1, 2, 1>},

        {{F::ARGB_U8(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U8x4, 1, 2, 3, 255>},
        {{F::ARGB_U8(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U8x4, 3, 2, 1, 255>},
        {{F::ARGB_U8(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U8x4, 1, 2, 3, 255>},
        {{F::ARGB_U8(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U8x4, 3, 2, 1, 255>},
        {{F::ARGB_U8(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U8x4, 1, 2, 3, 255>},
        {{F::ARGB_U8(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U8x4, 3, 2, 1, 255>},

        {{F::ARGB_U15plus1(), P::RGB_DPX_FILLED_U10()}, intoDpxFilled<U16x4, 1, 2, 3, 32768>},
        {{F::ARGB_U15plus1(), P::BGR_DPX_FILLED_U10()}, intoDpxFilled<U16x4, 3, 2, 1, 32768>},
        {{F::ARGB_U15plus1(), P::RGB_DPX_PACKED_U12()}, intoDpxPacked<U16x4, 1, 2, 3, 32768>},
        {{F::ARGB_U15plus1(), P::BGR_DPX_PACKED_U12()}, intoDpxPacked<U16x4, 3, 2, 1, 32768>},
        {{F::ARGB_U15plus1(), P::RGB_SMPTE_2110_U12()}, intoSmpte2110<U16x4, 1, 2, 3, 32768>},
        {{F::ARGB_U15plus1(), P::BGR_SMPTE_2110_U12()}, intoSmpte2110<U16x4, 3, 2, 1, 32768>},
    });
}

} // namespace

ImageToPackedFrame::ConversionTable const
    ImageToPackedFrame::packingConversion = makePackingTable();

} // namespace Kalvio
