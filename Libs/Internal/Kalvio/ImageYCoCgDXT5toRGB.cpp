#include "Kalvio/ImageYCoCgDXT5toRGB.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/LittleEndian.h"
#include "Kalvio/PackedFrameFormat.h"

#include <opencv2/core.hpp>

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace Kalvio
{
namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// A frame without elements is refused here as it is by the filter. A direct
// call with another block or pixel size would reach outside the frames.
void requireBlocks(Vantrel::PackedFrame const& source, std::size_t blockBytes)
{
    if (source.image().empty())
    {
        throw std::runtime_error("no image data in frame");
    }
    CV_Assert(source.image().elemSize() == blockBytes);
}

template <typename Pixel>
Vantrel::FullFrame makeResult(Vantrel::FrameFormat const& destination, int rows, int cols)
{
    Vantrel::FullFrame result(destination, rows, cols);
    CV_Assert(result.image().elemSize() == sizeof(Pixel));
    return result;
}

// The fields of a 5:6:5 word, each widened to 8 bits by the exact rounding
// of v·255 / 31 (or 63), not by bit replication.
struct Widened
{
    int high5;   // bits 15-11
    int middle6; // bits 10-5
    int low5;    // bits 4-0
};

int widen5(int v)
{
    int const x = 255 * v + 16;
    return (x + (x >> 5)) >> 5;
}

int widen6(int v)
{
    int const x = 255 * v + 32;
    return (x + (x >> 6)) >> 6;
}

Widened widen(std::uint32_t word)
{
    return {widen5(static_cast<int>(word >> 11 & 31)), widen6(static_cast<int>(word >> 5 & 63)),
            widen5(static_cast<int>(word & 31))};
}

// The four-colour palette: the endpoints and their two thirds, truncated.
void fourColours(Widened const& c0, Widened const& c1, Widened (&palette)[4])
{
    palette[0] = c0;
    palette[1] = c1;
    palette[2] = {(2 * c0.high5 + c1.high5) / 3, (2 * c0.middle6 + c1.middle6) / 3, (2 * c0.low5 + c1.low5) / 3};
    palette[3] = {(c0.high5 + 2 * c1.high5) / 3, (c0.middle6 + 2 * c1.middle6) / 3, (c0.low5 + 2 * c1.low5) / 3};
}

// ---------------------------------------------------------------------------
// YCoCg-DXT5, pass 1: one block to its 16 CoCgAY pixels.

// Eight 3-bit fields, field j to byte j.
std::uint64_t threeBitFieldsToBytes(std::uint64_t fields)
{
    fields = (fields | fields << 20) & 0x00000FFF00000FFFull;
    fields = (fields | fields << 10) & 0x003F003F003F003Full;
    return (fields | fields << 5) & 0x0707070707070707ull;
}

// Eight 2-bit fields, field j to byte j.
std::uint64_t twoBitFieldsToBytes(std::uint64_t fields)
{
    fields = (fields | fields << 24) & 0x000000FF000000FFull;
    fields = (fields | fields << 12) & 0x000F000F000F000Full;
    return (fields | fields << 6) & 0x0303030303030303ull;
}

// The 16 indices of a block, one byte each, from two fields of eight.
__m128i indexBytes(std::uint64_t (*toBytes)(std::uint64_t), std::uint64_t low, std::uint64_t high)
{
    return _mm_set_epi64x(static_cast<long long>(toBytes(high)), static_cast<long long>(toBytes(low)));
}

// palette[index] for each of the 16 index bytes.
template <int Entries>
__m128i lookUp(__m128i index, int const (&palette)[Entries])
{
    __m128i found = _mm_setzero_si128();
    for (int k = 0; k < Entries; ++k)
    {
        __m128i const match = _mm_cmpeq_epi8(index, _mm_set1_epi8(static_cast<char>(k)));
        found = _mm_or_si128(found, _mm_and_si128(match, _mm_set1_epi8(static_cast<char>(palette[k]))));
    }
    return found;
}

// A palette of Steps + 1 entries between two endpoints e0 and e1: index 0
// is e0, index 1 is e1, and index i >= 2 is ((Steps + 1 - i)·e0 +
// (i - 1)·e1) / Steps, truncated. Both ends are that same sum with weights
// (Steps, 0) and (0, Steps), so every entry is (w0·e0 + w1·e1) / Steps, and
// a block's pixels take their entries by arithmetic on their indices, eight
// 16-bit lanes at a time.
template <int Steps>
class Interpolation
{
public:
    explicit Interpolation(__m128i index)
    {
        // w1: i - 1 from index 2 on, Steps for index 1 and 0 for index 0;
        // that is (i - 1) mod (Steps + 1), a power of two, with the two
        // ends exchanged.
        __m128i const all = _mm_set1_epi8(Steps);
        __m128i const stepsIn = _mm_and_si128(_mm_sub_epi8(index, _mm_set1_epi8(1)), all);
        __m128i const atAnEnd = _mm_and_si128(_mm_cmplt_epi8(index, _mm_set1_epi8(2)), all);
        __m128i const w1 = _mm_xor_si128(stepsIn, atAnEnd);
        __m128i const w0 = _mm_sub_epi8(all, w1);
        __m128i const zero = _mm_setzero_si128();
        m_w0[0] = _mm_unpacklo_epi8(w0, zero);
        m_w0[1] = _mm_unpackhi_epi8(w0, zero);
        m_w1[0] = _mm_unpacklo_epi8(w1, zero);
        m_w1[1] = _mm_unpackhi_epi8(w1, zero);
    }

    // The entry of every pixel, as 16 bytes.
    __m128i between(int e0, int e1) const
    {
        __m128i const v0 = _mm_set1_epi16(static_cast<short>(e0));
        __m128i const v1 = _mm_set1_epi16(static_cast<short>(e1));
        __m128i const reciprocal = _mm_set1_epi16(static_cast<short>(divisor.multiplier));
        __m128i half[2];
        for (int h = 0; h < 2; ++h)
        {
            __m128i const sum = _mm_add_epi16(_mm_mullo_epi16(m_w0[h], v0), _mm_mullo_epi16(m_w1[h], v1));
            half[h] = _mm_mulhi_epu16(sum, reciprocal);
        }
        return _mm_packus_epi16(half[0], half[1]);
    }

private:
    // Division by Steps of sums up to Steps·255, as (sum·multiplier) >> 16.
    struct Divisor
    {
        int multiplier;

        constexpr bool exact() const
        {
            for (int sum = 0; sum <= Steps * 255; ++sum)
            {
                if (sum * multiplier >> 16 != sum / Steps)
                {
                    return false;
                }
            }
            return true;
        }
    };
    static constexpr Divisor divisor{65536 / Steps + 1};
    static_assert(divisor.exact(), "the multiply-high division must be exact");

    __m128i m_w0[2];
    __m128i m_w1[2];
};

// rows: the block's four rows in the intermediate frame, from its first column on.
void expandYCoCgDxt5Block(std::uint8_t const* block, std::array<std::uint8_t*, 4> const& rows)
{
    int const a0 = block[0];
    int const a1 = block[1];
    std::uint64_t const lumaFields = LittleEndian::read<std::uint64_t>(block) >> 16;
    __m128i const lumaIndex = indexBytes(threeBitFieldsToBytes, lumaFields & 0xFFFFFF, lumaFields >> 24);
    __m128i y;
    if (a0 > a1)
    {
        y = Interpolation<7>(lumaIndex).between(a0, a1);
    }
    else
    {
        // Five steps, then 0 and 255.
        int const luma[8] = {a0, a1, (4 * a0 + a1) / 5, (3 * a0 + 2 * a1) / 5, (2 * a0 + 3 * a1) / 5,
                             (a0 + 4 * a1) / 5, 0, 255};
        y = lookUp(lumaIndex, luma);
    }

    // The colour half is read in four-colour mode whatever the order of the words.
    Widened const c0 = widen(LittleEndian::read<std::uint16_t>(block + 8));
    Widened const c1 = widen(LittleEndian::read<std::uint16_t>(block + 10));
    std::uint32_t const colourFields = LittleEndian::read<std::uint32_t>(block + 12);
    Interpolation<3> const colour(indexBytes(twoBitFieldsToBytes, colourFields & 0xFFFF, colourFields >> 16));
    __m128i const co = colour.between(c0.high5, c1.high5);
    __m128i const cg = colour.between(c0.middle6, c1.middle6);
    __m128i const scale = colour.between(c0.low5, c1.low5);

    // The four planes woven into CoCgAY pixels, one block row per register.
    __m128i const coCg[2] = {_mm_unpacklo_epi8(co, cg), _mm_unpackhi_epi8(co, cg)};
    __m128i const scaleY[2] = {_mm_unpacklo_epi8(scale, y), _mm_unpackhi_epi8(scale, y)};
    for (int r = 0; r < 4; ++r)
    {
        __m128i const pixels = r % 2 == 0 ? _mm_unpacklo_epi16(coCg[r / 2], scaleY[r / 2])
                                          : _mm_unpackhi_epi16(coCg[r / 2], scaleY[r / 2]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[r]), pixels);
    }
}

// ---------------------------------------------------------------------------
// YCoCg-DXT5, pass 2: one CoCgAY pixel to red, green and blue.

// One row, four pixels at a time in 32-bit lanes (a row of blocks is a
// multiple of four wide): scale (s2 >> 3) + 1, Co and Cg divided by it
// with truncation toward zero, YCoCgToRgb, clamped to 0..255, alpha 255.
// The divisions run in single precision: numerators lie in -128..127 and
// scales in 1..32, so a quotient that is not a whole number stays at least
// 1/32 from one, far beyond the rounding of the division, and truncating
// it gives the integer quotient.
template <typename Pixel, int iB, int iG, int iR>
void toRgbRow(std::uint8_t const* in, Pixel* out, int cols)
{
    __m128i const lowByte = _mm_set1_epi32(0xFF);
    __m128i const centre = _mm_set1_epi32(128);
    __m128i const one = _mm_set1_epi32(1);
    __m128i const zero = _mm_setzero_si128();
    __m128i const alpha = _mm_set1_epi32(Pixel::channels == 4 ? static_cast<int>(0xFF000000u) : 0);
    for (int col = 0; col < cols; col += 4)
    {
        __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in + 4 * col));
        __m128i const co = _mm_sub_epi32(_mm_and_si128(pixels, lowByte), centre);
        __m128i const cg = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(pixels, 8), lowByte), centre);
        __m128i const scale = _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(pixels, 19), _mm_set1_epi32(31)), one);
        __m128i const y = _mm_srli_epi32(pixels, 24);
        __m128 const divisor = _mm_cvtepi32_ps(scale);
        __m128i const coScaled = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(co), divisor));
        __m128i const cgScaled = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(cg), divisor));

        __m128i const yMinusCg = _mm_sub_epi32(y, cgScaled);
        __m128i rgb[3] = {_mm_add_epi32(yMinusCg, coScaled), _mm_add_epi32(y, cgScaled),
                          _mm_sub_epi32(yMinusCg, coScaled)};
        // Clamp to 0..255: the lanes lie in -255..510, so 16-bit limits act as 32-bit ones.
        for (__m128i& channel : rgb)
        {
            channel = _mm_min_epi16(_mm_max_epi16(channel, zero), lowByte);
        }
        __m128i const packed = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi32(rgb[0], 8 * iR), _mm_slli_epi32(rgb[1], 8 * iG)),
            _mm_or_si128(_mm_slli_epi32(rgb[2], 8 * iB), alpha));
        if constexpr (Pixel::channels == 4)
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + col), packed);
        }
        else
        {
            alignas(16) std::uint8_t four[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(four), packed);
            for (int i = 0; i < 4; ++i)
            {
                std::copy_n(four + 4 * i, 3, &out[col + i][0]);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// DXT1: one block straight to its 16 pixels.

// rows: the block's four pixel rows, from its first column on.
template <typename Pixel, int iB, int iG, int iR>
void decodeDxt1Block(std::uint8_t const* block, std::array<Pixel*, 4> const& rows)
{
    std::uint16_t const c0 = LittleEndian::read<std::uint16_t>(block);
    std::uint16_t const c1 = LittleEndian::read<std::uint16_t>(block + 2);
    Widened colours[4];
    fourColours(widen(c0), widen(c1), colours);
    if (c0 <= c1)
    {
        Widened const& p0 = colours[0];
        Widened const& p1 = colours[1];
        colours[2] = {(p0.high5 + p1.high5) >> 1, (p0.middle6 + p1.middle6) >> 1, (p0.low5 + p1.low5) >> 1};
        colours[3] = {0, 0, 0};
    }
    Pixel palette[4];
    for (int k = 0; k < 4; ++k)
    {
        palette[k] = Pixel::all(255);
        palette[k][iR] = static_cast<std::uint8_t>(colours[k].high5);
        palette[k][iG] = static_cast<std::uint8_t>(colours[k].middle6);
        palette[k][iB] = static_cast<std::uint8_t>(colours[k].low5);
    }
    std::uint32_t const indices = LittleEndian::read<std::uint32_t>(block + 4);
    for (int k = 0; k < 16; ++k)
    {
        rows[k / 4][k % 4] = palette[indices >> (2 * k) & 3];
    }
}

// ---------------------------------------------------------------------------

// The four pixel rows of block row br, from their first column on.
template <typename Element>
std::array<Element*, 4> blockRow(cv::Mat& pixels, int br)
{
    return {pixels.ptr<Element>(4 * br), pixels.ptr<Element>(4 * br + 1), pixels.ptr<Element>(4 * br + 2),
            pixels.ptr<Element>(4 * br + 3)};
}

// Rows of a matrix shared among OpenCV's threads.
template <typename Body>
void forEachRow(int rows, Body const& body)
{
    cv::parallel_for_(cv::Range(0, rows), [&](cv::Range const& range) {
        for (int row = range.start; row < range.end; ++row)
        {
            body(row);
        }
    });
}

ImageYCoCgDXT5toRGB::ConversionTable makeConversionTable()
{
    using Rgb = cv::Vec<unsigned char, 3>;
    using Rgba = cv::Vec<unsigned char, 4>;

    return ImageYCoCgDXT5toRGB::tableOf({
        {{P::YCOCG_DXT5_U8(), F::RGB_U8()}, &convertYCoCgDxt5toRgb<Rgb, 2, 1, 0>},
        {{P::YCOCG_DXT5_U8(), F::BGR_U8()}, &convertYCoCgDxt5toRgb<Rgb, 0, 1, 2>},
        {{P::YCOCG_DXT5_U8(), F::BGRA_U8()}, &convertYCoCgDxt5toRgb<Rgba, 0, 1, 2>},
        {{P::RGB_DXT1_U8(), F::RGB_U8()}, &convertRgbDxt1toRgb<Rgb, 2, 1, 0>},
        {{P::RGB_DXT1_U8(), F::BGR_U8()}, &convertRgbDxt1toRgb<Rgb, 0, 1, 2>},
        {{P::RGB_DXT1_U8(), F::BGRA_U8()}, &convertRgbDxt1toRgb<Rgba, 0, 1, 2>},
    });
}

} // namespace

ImageYCoCgDXT5toRGB::ConversionTable const
    ImageYCoCgDXT5toRGB::rgbConversion = makeConversionTable();

void YCoCgToRgb(int Y, int Co, int Cg, int& r, int& g, int& b)
{
    r = Y + Co - Cg;
    g = Y + Cg;
    b = Y - Co - Cg;
}

// Every result pixel is written whole, alpha 255 included, so the result
// needs no fill beforehand.
template <typename Pixel, int iB, int iG, int iR>
Vantrel::FullFrame convertYCoCgDxt5toRgb(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    requireBlocks(source, 16);
    cv::Mat const& blocks = source.image();
    Vantrel::FullFrame intermediate(F::YCOCGA_COCGAY_U8(), source.rows(), source.cols());
    cv::Mat cocgay = intermediate.image();
    Vantrel::FullFrame result = makeResult<Pixel>(destination, source.rows(), source.cols());
    cv::Mat pixels = result.image();
    // Both passes run block row by block row: the second pass takes the
    // four intermediate rows that the first has just written, while they
    // are still in the core's cache. Each pass reads only what the one
    // before it completed, so the bytes are those of two whole-frame passes.
    forEachRow(blocks.rows, [&](int br) {
        std::uint8_t const* in = blocks.ptr<std::uint8_t>(br);
        std::array<std::uint8_t*, 4> out = blockRow<std::uint8_t>(cocgay, br);
        for (int bc = 0; bc < blocks.cols; ++bc)
        {
            expandYCoCgDxt5Block(in + 16 * bc, out);
            for (std::uint8_t*& row : out)
            {
                row += 16;
            }
        }
        for (int row = 4 * br; row < 4 * br + 4; ++row)
        {
            toRgbRow<Pixel, iB, iG, iR>(cocgay.ptr<std::uint8_t>(row), pixels.ptr<Pixel>(row), pixels.cols);
        }
    });
    return result;
}

template <typename Pixel, int iB, int iG, int iR>
Vantrel::FullFrame convertRgbDxt1toRgb(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    requireBlocks(source, 8);
    cv::Mat const& blocks = source.image();
    Vantrel::FullFrame result = makeResult<Pixel>(destination, source.rows(), source.cols());
    cv::Mat pixels = result.image();
    forEachRow(blocks.rows, [&](int br) {
        std::uint8_t const* in = blocks.ptr<std::uint8_t>(br);
        std::array<Pixel*, 4> out = blockRow<Pixel>(pixels, br);
        for (int bc = 0; bc < blocks.cols; ++bc)
        {
            decodeDxt1Block<Pixel, iB, iG, iR>(in + 8 * bc, out);
            for (Pixel*& row : out)
            {
                row += 4;
            }
        }
    });
    return result;
}

template Vantrel::FullFrame convertYCoCgDxt5toRgb<cv::Vec<unsigned char, 3>, 2, 1, 0>(Vantrel::PackedFrame const&,
                                                                                       Vantrel::FrameFormat const&);
template Vantrel::FullFrame convertYCoCgDxt5toRgb<cv::Vec<unsigned char, 3>, 0, 1, 2>(Vantrel::PackedFrame const&,
                                                                                       Vantrel::FrameFormat const&);
template Vantrel::FullFrame convertYCoCgDxt5toRgb<cv::Vec<unsigned char, 4>, 0, 1, 2>(Vantrel::PackedFrame const&,
                                                                                       Vantrel::FrameFormat const&);
template Vantrel::FullFrame convertRgbDxt1toRgb<cv::Vec<unsigned char, 3>, 2, 1, 0>(Vantrel::PackedFrame const&,
                                                                                     Vantrel::FrameFormat const&);
template Vantrel::FullFrame convertRgbDxt1toRgb<cv::Vec<unsigned char, 3>, 0, 1, 2>(Vantrel::PackedFrame const&,
                                                                                     Vantrel::FrameFormat const&);
template Vantrel::FullFrame convertRgbDxt1toRgb<cv::Vec<unsigned char, 4>, 0, 1, 2>(Vantrel::PackedFrame const&,
                                                                                     Vantrel::FrameFormat const&);

} // namespace Kalvio
