#include "Kalvio/ImageRGBtoYCoCgDXT5.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"

#include <opencv2/core.hpp>

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

// The block kernels work on four rows of four 4-byte pixels at a time in
// SSE2 registers, which every x86-64 processor has. Every step is the
// integer rule it stands for, lane by lane, so the bytes are those of the
// rule applied pixel by pixel.

namespace Kalvio
{
namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

std::uint8_t saturate(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void storeLittleEndian(std::uint8_t* bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void requireDestination(Vantrel::FrameFormat const& destination, Vantrel::FrameFormat const& supported,
                        char const* codec)
{
    if (destination != supported)
    {
        throw std::runtime_error(std::string(codec) + " conversion destination format only supports " +
                                 Vantrel::FrameFormat::toString(supported) + ", no support for  " +
                                 Vantrel::FrameFormat::toString(destination));
    }
}

// A frame without elements is refused here as it is by the filter. A
// direct call with pixels of another size would read outside the frame.
void requirePixels(Vantrel::FullFrame const& source, std::size_t pixelBytes)
{
    if (source.image().empty())
    {
        throw std::runtime_error("no image data in frame");
    }
    CV_Assert(source.image().elemSize() == pixelBytes);
}

// ---------------------------------------------------------------------------
// Pass 1: every source pixel to the CoCgAY bytes Co + 128, Cg + 128, 127, Y.

template <typename Pixel, int iB, int iG, int iR>
void toCoCgAY(Pixel const& pixel, std::uint8_t* out)
{
    int Y = 0;
    int Co = 0;
    int Cg = 0;
    RgbToYCoCg(pixel[iR], pixel[iG], pixel[iB], Y, Co, Cg);
    out[0] = saturate(Co + 128);
    out[1] = saturate(Cg + 128);
    out[2] = 127;
    out[3] = saturate(Y);
}

// Four 4-byte pixels at a time, in 32-bit lanes; returns the columns done.
template <int iB, int iG, int iR>
int toCoCgAYFourAtATime(std::uint8_t const* in, std::uint8_t* out, int cols)
{
    __m128i const lowByte = _mm_set1_epi32(0xFF);
    __m128i const two = _mm_set1_epi32(2);
    __m128i const centre = _mm_set1_epi32(128);
    __m128i const fixedByte2 = _mm_set1_epi32(127 << 16);
    int col = 0;
    for (; col + 4 <= cols; col += 4)
    {
        __m128i const pixels = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in + 4 * col));
        __m128i const r = _mm_and_si128(_mm_srli_epi32(pixels, 8 * iR), lowByte);
        __m128i const g = _mm_and_si128(_mm_srli_epi32(pixels, 8 * iG), lowByte);
        __m128i const b = _mm_and_si128(_mm_srli_epi32(pixels, 8 * iB), lowByte);
        __m128i const rPlusB = _mm_add_epi32(r, b);
        __m128i const twoG = _mm_slli_epi32(g, 1);
        __m128i const y = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(rPlusB, twoG), two), 2);
        __m128i const co = _mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(_mm_sub_epi32(r, b), 1), two), 2);
        __m128i const cg = _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(twoG, rPlusB), two), 2);
        // Co + 128 and Cg + 128 lie in 1..256 and Y in 0..255: only 256
        // needs saturating. The lanes are below 2^15, so a 16-bit minimum
        // is the 32-bit one.
        __m128i const coByte = _mm_min_epi16(_mm_add_epi32(co, centre), lowByte);
        __m128i const cgByte = _mm_min_epi16(_mm_add_epi32(cg, centre), lowByte);
        __m128i const cocgay = _mm_or_si128(_mm_or_si128(coByte, _mm_slli_epi32(cgByte, 8)),
                                            _mm_or_si128(fixedByte2, _mm_slli_epi32(y, 24)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * col), cocgay);
    }
    return col;
}

template <typename Pixel, int iB, int iG, int iR>
void toCoCgAYRow(Pixel const* in, std::uint8_t* out, int cols)
{
    int col = 0;
    if constexpr (sizeof(Pixel) == 4)
    {
        col = toCoCgAYFourAtATime<iB, iG, iR>(reinterpret_cast<std::uint8_t const*>(in), out, cols);
    }
    for (; col < cols; ++col)
    {
        toCoCgAY<Pixel, iB, iG, iR>(in[col], out + 4 * col);
    }
}

// ---------------------------------------------------------------------------
// A 4 x 4 block of 4-byte pixels: one register per block row.

struct Block
{
    __m128i row[4];
};

Block loadBlock(std::uint8_t const* topLeft, std::size_t step)
{
    Block block;
    for (int r = 0; r < 4; ++r)
    {
        block.row[r] = _mm_loadu_si128(reinterpret_cast<__m128i const*>(topLeft + r * step));
    }
    return block;
}

// Per byte position, the minimum (or maximum) over the 16 pixels.
template <typename Pick>
std::uint32_t acrossBlock(Block const& block, Pick pick)
{
    __m128i v = pick(pick(block.row[0], block.row[1]), pick(block.row[2], block.row[3]));
    v = pick(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = pick(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

std::uint32_t minima(Block const& block)
{
    return acrossBlock(block, [](__m128i a, __m128i b) { return _mm_min_epu8(a, b); });
}

std::uint32_t maxima(Block const& block)
{
    return acrossBlock(block, [](__m128i a, __m128i b) { return _mm_max_epu8(a, b); });
}

int byteOf(std::uint32_t pixel, int position)
{
    return static_cast<int>(pixel >> (8 * position) & 0xFF);
}

// Byte `Position` of each of the 16 pixels, in pixel order.
template <int Position>
__m128i plane(Block const& block)
{
    __m128i const lowByte = _mm_set1_epi32(0xFF);
    __m128i taken[4];
    for (int r = 0; r < 4; ++r)
    {
        taken[r] = _mm_and_si128(_mm_srli_epi32(block.row[r], 8 * Position), lowByte);
    }
    return _mm_packus_epi16(_mm_packs_epi32(taken[0], taken[1]), _mm_packs_epi32(taken[2], taken[3]));
}

// 16 values of up to 16 bits, pixels 0-7 and 8-15.
struct Wide
{
    __m128i low;
    __m128i high;
};

Wide operator+(Wide a, Wide b)
{
    return {_mm_add_epi16(a.low, b.low), _mm_add_epi16(a.high, b.high)};
}

Wide operator<(Wide a, Wide b)
{
    return {_mm_cmplt_epi16(a.low, b.low), _mm_cmplt_epi16(a.high, b.high)};
}

Wide operator&(Wide a, Wide b)
{
    return {_mm_and_si128(a.low, b.low), _mm_and_si128(a.high, b.high)};
}

Wide operator|(Wide a, Wide b)
{
    return {_mm_or_si128(a.low, b.low), _mm_or_si128(a.high, b.high)};
}

// |plane - value| for every pixel.
Wide distance(__m128i bytes, int value)
{
    __m128i const v = _mm_set1_epi8(static_cast<char>(value));
    __m128i const difference = _mm_or_si128(_mm_subs_epu8(bytes, v), _mm_subs_epu8(v, bytes));
    __m128i const zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(difference, zero), _mm_unpackhi_epi8(difference, zero)};
}

// One bit per pixel, from a mask of all-ones or zero lanes, pixel 0 lowest.
std::uint32_t bitsOf(Wide mask)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(mask.low, mask.high)));
}

// Bit i of 16 to bit 2i.
std::uint32_t spreadToEvenBits(std::uint32_t bits)
{
    bits = (bits | bits << 8) & 0x00FF00FF;
    bits = (bits | bits << 4) & 0x0F0F0F0F;
    bits = (bits | bits << 2) & 0x33333333;
    bits = (bits | bits << 1) & 0x55555555;
    return bits;
}

// The fixed colour index rule of both encoders over the distances d0 to d3
// of each pixel to the four palette colours, ties settled as written:
// bit 1 = (d2 < d0 and d2 < d1) or (d3 < d0 and d3 < d1),
// bit 0 = d3 < d0 and d3 < d2. Pixel i in bits 2i and 2i + 1.
[[gnu::always_inline]] inline std::uint32_t colourIndices(Wide const (&d)[4])
{
    Wide const bit1 = ((d[2] < d[0]) & (d[2] < d[1])) | ((d[3] < d[0]) & (d[3] < d[1]));
    Wide const bit0 = (d[3] < d[0]) & (d[3] < d[2]);
    return spreadToEvenBits(bitsOf(bit0)) | spreadToEvenBits(bitsOf(bit1)) << 1;
}

// (2·a + b) / 3 and (a + 2·b) / 3: the two inner colours of a palette.
int twoThirds(int a, int b)
{
    return (2 * a + b) / 3;
}

// ---------------------------------------------------------------------------
// Pass 2: one 4 x 4 block of CoCgAY pixels to 16 bytes of YCoCg-DXT5.

// (v - 128)·scale + 128 on every byte, for a scale of 1, 2 or 4 that keeps
// the result within 0..255: modulo 256 it is (v << log2 scale) + 128 for
// 2 and 4, and adding 128 modulo 256 flips the top bit.
__m128i rescaleChroma(__m128i bytes, int scale)
{
    if (scale == 1)
    {
        return bytes;
    }
    int const shift = scale == 2 ? 1 : 2;
    __m128i const shifted = _mm_and_si128(_mm_sll_epi16(bytes, _mm_cvtsi32_si128(shift)),
                                          _mm_set1_epi8(static_cast<char>(0xFF << shift)));
    return _mm_xor_si128(shifted, _mm_set1_epi8(static_cast<char>(0x80)));
}

// The box is pulled in by its extent over 2^Shift, less a rounding margin;
// a narrow box widens instead.
template <int Shift>
void inset(int& low, int& high)
{
    int const i = (high - low) - ((1 << (Shift - 1)) - 1);
    int const newLow = std::max(((low << Shift) + i) >> Shift, 0);
    int const newHigh = std::min(((high << Shift) - i) >> Shift, 255);
    low = newLow;
    high = newHigh;
}

// The 8-bit value a 5-bit (or 6-bit) field of v stands for.
int roundTo5Bits(int v)
{
    return (v & 0xF8) | (v >> 5);
}

int roundTo6Bits(int v)
{
    return (v & 0xFC) | (v >> 6);
}

// Pixels on the other diagonal of the (Co, Cg) box: exactly one of
// Co >= midCo and Cg >= midCg, compared as unsigned bytes.
int offDiagonalPixels(__m128i co, __m128i cg, int midCo, int midCg)
{
    __m128i const coHigh = _mm_cmpeq_epi8(_mm_max_epu8(co, _mm_set1_epi8(static_cast<char>(midCo))), co);
    __m128i const cgHigh = _mm_cmpeq_epi8(_mm_max_epu8(cg, _mm_set1_epi8(static_cast<char>(midCg))), cg);
    __m128i const off = _mm_and_si128(_mm_xor_si128(coHigh, cgHigh), _mm_set1_epi8(1));
    __m128i const sums = _mm_sad_epu8(off, _mm_setzero_si128()); // one sum per 8 pixels
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
}

// The 3-bit luma index of each pixel, pixel i in bits 3i to 3i + 2. n
// counts the seven thresholds at or above Y; index (n + 1) & 7, its lowest
// bit flipped below 2, maps n = 0..7 to 0, 2, 3, 4, 5, 6, 7, 1.
std::uint64_t lumaIndices(__m128i y, int a0, int a1)
{
    int const d = (a0 - a1) / 14;
    __m128i n = _mm_setzero_si128();
    for (int k = 1; k <= 7; ++k)
    {
        int const level = k == 1 ? a1 : ((8 - k) * a0 + (k - 1) * a1) / 7;
        __m128i const threshold = _mm_set1_epi8(static_cast<char>(level + d));
        __m128i const atOrBelow = _mm_cmpeq_epi8(_mm_min_epu8(y, threshold), y);
        n = _mm_sub_epi8(n, atOrBelow);
    }
    __m128i const v = _mm_and_si128(_mm_add_epi8(n, _mm_set1_epi8(1)), _mm_set1_epi8(7));
    __m128i const flip = _mm_and_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(2)), _mm_set1_epi8(1));
    __m128i index = _mm_xor_si128(v, flip);

    // Join neighbours: 6 bits per 16-bit lane, 12 per 32, 24 per 64.
    index = _mm_or_si128(_mm_and_si128(index, _mm_set1_epi16(0xFF)), _mm_slli_epi16(_mm_srli_epi16(index, 8), 3));
    index = _mm_or_si128(_mm_and_si128(index, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(_mm_srli_epi32(index, 16), 6));
    index = _mm_or_si128(_mm_and_si128(index, _mm_set_epi32(0, -1, 0, -1)),
                         _mm_slli_epi64(_mm_srli_epi64(index, 32), 12));
    auto const low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(index));
    auto const high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
    return low | high << 24;
}

void encodeYCoCgDxt5Block(Block const& block, std::uint8_t* out)
{
    // Bounds over the CoCgAY bytes: 0 Co, 1 Cg, 3 Y.
    std::uint32_t const lows = minima(block);
    std::uint32_t const highs = maxima(block);
    int minCo = byteOf(lows, 0);
    int maxCo = byteOf(highs, 0);
    int minCg = byteOf(lows, 1);
    int maxCg = byteOf(highs, 1);
    int minY = byteOf(lows, 3);
    int maxY = byteOf(highs, 3);

    // Chroma scale: 4, 2 or 1 as the chroma stays within 31, 63 or 128 of centre.
    int const m = std::max({std::abs(minCo - 128), std::abs(maxCo - 128), std::abs(minCg - 128),
                            std::abs(maxCg - 128)});
    int const scale = 1 + (m <= 63 ? 1 : 0) + (m <= 31 ? 2 : 0);
    __m128i const co = rescaleChroma(plane<0>(block), scale);
    __m128i const cg = rescaleChroma(plane<1>(block), scale);
    for (int* bound : {&minCo, &maxCo, &minCg, &maxCg})
    {
        *bound = (*bound - 128) * scale + 128;
    }

    inset<4>(minCo, maxCo);
    inset<4>(minCg, maxCg);
    inset<5>(minY, maxY);
    minCo = roundTo5Bits(minCo);
    maxCo = roundTo5Bits(maxCo);
    minCg = roundTo6Bits(minCg);
    maxCg = roundTo6Bits(maxCg);

    if (offDiagonalPixels(co, cg, (minCo + maxCo + 1) >> 1, (minCg + maxCg + 1) >> 1) > 8)
    {
        std::swap(minCg, maxCg);
    }

    int const a0 = maxY;
    int const a1 = minY;
    std::uint64_t const luma = lumaIndices(plane<3>(block), a0, a1);

    int const paletteCo[4] = {maxCo, minCo, twoThirds(maxCo, minCo), twoThirds(minCo, maxCo)};
    int const paletteCg[4] = {maxCg, minCg, twoThirds(maxCg, minCg), twoThirds(minCg, maxCg)};
    Wide d[4];
    for (int k = 0; k < 4; ++k)
    {
        d[k] = distance(co, paletteCo[k]) + distance(cg, paletteCg[k]);
    }
    std::uint32_t const colour = colourIndices(d);

    auto const word = [scale](int coBound, int cgBound) {
        return static_cast<std::uint64_t>((coBound >> 3) << 11 | (cgBound >> 2) << 5 | (scale - 1));
    };
    out[0] = static_cast<std::uint8_t>(a0);
    out[1] = static_cast<std::uint8_t>(a1);
    storeLittleEndian(out + 2, luma, 6);
    storeLittleEndian(out + 8, word(maxCo, maxCg), 2);
    storeLittleEndian(out + 10, word(minCo, minCg), 2);
    storeLittleEndian(out + 12, colour, 4);
}

// ---------------------------------------------------------------------------
// DXT1: one 4 x 4 block of RGBA pixels to 8 bytes.

void encodeDxt1Block(Block const& block, std::uint8_t* out)
{
    std::uint32_t const lows = minima(block);
    std::uint32_t const highs = maxima(block);
    int high[3];
    int low[3];
    for (int c = 0; c < 3; ++c)
    {
        int const i = (byteOf(highs, c) - byteOf(lows, c)) >> 4;
        high[c] = byteOf(highs, c) - i;
        low[c] = byteOf(lows, c) + i;
    }
    auto const word = [](int const (&v)[3]) {
        return static_cast<std::uint64_t>((v[0] & 0xF8) << 8 | (v[1] & 0xFC) << 3 | v[2] >> 3);
    };

    // The encoder sees each endpoint as its fields bit-replicated to 8 bits.
    int palette[4][3] = {{roundTo5Bits(high[0]), roundTo6Bits(high[1]), roundTo5Bits(high[2])},
                         {roundTo5Bits(low[0]), roundTo6Bits(low[1]), roundTo5Bits(low[2])}};
    for (int c = 0; c < 3; ++c)
    {
        palette[2][c] = twoThirds(palette[0][c], palette[1][c]);
        palette[3][c] = twoThirds(palette[1][c], palette[0][c]);
    }
    __m128i const red = plane<0>(block);
    __m128i const green = plane<1>(block);
    __m128i const blue = plane<2>(block);
    Wide d[4];
    for (int k = 0; k < 4; ++k)
    {
        d[k] = distance(red, palette[k][0]) + distance(green, palette[k][1]) + distance(blue, palette[k][2]);
    }

    storeLittleEndian(out, word(high), 2);
    storeLittleEndian(out + 2, word(low), 2);
    storeLittleEndian(out + 4, colourIndices(d), 4);
}

// Every block of a frame of 4-byte pixels (rows and cols multiples of 4)
// into its element of output, block rows shared among OpenCV's threads.
template <int BlockBytes, void (*EncodeBlock)(Block const&, std::uint8_t*)>
void encodeBlocks(cv::Mat const& pixels, cv::Mat& output)
{
    cv::parallel_for_(cv::Range(0, output.rows), [&](cv::Range const& blockRows) {
        for (int br = blockRows.start; br < blockRows.end; ++br)
        {
            std::uint8_t const* in = pixels.ptr<std::uint8_t>(4 * br);
            std::uint8_t* out = output.ptr<std::uint8_t>(br);
            for (int bc = 0; bc < output.cols; ++bc)
            {
                EncodeBlock(loadBlock(in + 16 * bc, pixels.step), out + BlockBytes * bc);
            }
        }
    });
}

ImageRGBtoYCoCgDXT5::ConversionTable makeConversionTable()
{
    using Rgb = cv::Vec<unsigned char, 3>;
    using Rgba = cv::Vec<unsigned char, 4>;

    return ImageRGBtoYCoCgDXT5::tableOf({
        {{F::RGB_U8(), P::YCOCG_DXT5_U8()}, &convertRgbToYCoCgDxt5<Rgb, 2, 1, 0>},
        {{F::BGR_U8(), P::YCOCG_DXT5_U8()}, &convertRgbToYCoCgDxt5<Rgb, 0, 1, 2>},
        {{F::RGBA_U8(), P::YCOCG_DXT5_U8()}, &convertRgbToYCoCgDxt5<Rgba, 2, 1, 0>},
        {{F::BGRA_U8(), P::YCOCG_DXT5_U8()}, &convertRgbToYCoCgDxt5<Rgba, 0, 1, 2>},
        {{F::RGBA_U8(), P::RGB_DXT1_U8()}, &convertRgbaToRgbDxt1},
    });
}

} // namespace

ImageRGBtoYCoCgDXT5::ConversionTable const
    ImageRGBtoYCoCgDXT5::yccConversion = makeConversionTable();

void RgbToYCoCg(int r, int g, int b, int& Y, int& Co, int& Cg)
{
    Y = (r + 2 * g + b + 2) >> 2;
    Co = (2 * (r - b) + 2) >> 2;
    Cg = (2 * g - r - b + 2) >> 2;
}

template <typename Pixel, int iB, int iG, int iR>
Vantrel::PackedFrame convertRgbToYCoCgDxt5(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    requireDestination(destination, P::YCOCG_DXT5_U8(), "DXT5");
    requirePixels(source, sizeof(Pixel));
    int const rows = source.rows();
    int const cols = source.cols();
    cv::Mat const& in = source.image();

    Vantrel::FullFrame intermediate(F::YCOCGA_COCGAY_U8(), rows, cols);
    cv::Mat cocgay = intermediate.image();
    cv::parallel_for_(cv::Range(0, rows), [&](cv::Range const& range) {
        for (int row = range.start; row < range.end; ++row)
        {
            toCoCgAYRow<Pixel, iB, iG, iR>(in.ptr<Pixel>(row), cocgay.ptr<std::uint8_t>(row), cols);
        }
    });

    // Refuses a size that is not whole blocks, after pass 1 as ever.
    Vantrel::PackedFrame output(P::YCOCG_DXT5_U8(), rows, cols);
    cv::Mat blocks = output.image();
    encodeBlocks<16, encodeYCoCgDxt5Block>(cocgay, blocks);
    return output;
}

template Vantrel::PackedFrame convertRgbToYCoCgDxt5<cv::Vec<unsigned char, 3>, 2, 1, 0>(Vantrel::FullFrame const&,
                                                                                         Vantrel::FrameFormat const&);
template Vantrel::PackedFrame convertRgbToYCoCgDxt5<cv::Vec<unsigned char, 3>, 0, 1, 2>(Vantrel::FullFrame const&,
                                                                                         Vantrel::FrameFormat const&);
template Vantrel::PackedFrame convertRgbToYCoCgDxt5<cv::Vec<unsigned char, 4>, 2, 1, 0>(Vantrel::FullFrame const&,
                                                                                         Vantrel::FrameFormat const&);
template Vantrel::PackedFrame convertRgbToYCoCgDxt5<cv::Vec<unsigned char, 4>, 0, 1, 2>(Vantrel::FullFrame const&,
                                                                                         Vantrel::FrameFormat const&);

Vantrel::PackedFrame convertRgbaToRgbDxt1(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    requireDestination(destination, P::RGB_DXT1_U8(), "DXT1");
    requirePixels(source, 4);
    Vantrel::PackedFrame output(P::RGB_DXT1_U8(), source.rows(), source.cols());
    cv::Mat blocks = output.image();
    encodeBlocks<8, encodeDxt1Block>(source.image(), blocks);
    return output;
}

} // namespace Kalvio
