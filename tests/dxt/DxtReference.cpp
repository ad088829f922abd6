/*
 * Encodes and decodes single 4 x 4 blocks of RGB pixels as YCoCg-DXT5 (16 bytes) and DXT1 (8
 * bytes) using plain integer steps, and applies those block codecs to whole OpenCV frames. The
 * YCoCg encoder turns each pixel into luma and two chroma values and picks a chroma scale. It then
 * insets and quantises the endpoints, chooses a diagonal, and writes 3-bit luma and 2-bit colour
 * indices; the decoder reverses that layout and converts back with clamping. Both encoders share
 * one nearest-palette index rule, and every multi-byte field goes through put and get
 * little-endian. The frame functions walk blocks in row order and copy each block's bytes into one
 * matrix element.
 */
#include "DxtReference.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace DxtReference
{
namespace
{

// Arithmetic shift to the right: rounds toward minus infinity.
int floorShift(int value, int bits)
{
    // Negative values use the ceiling of their magnitude: -253 with bits 2 gives -((253 + 3) / 4)
    // = -64, where plain division would give -63.
    int const divisor = 1 << bits;
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

int clampByte(int value)
{
    return std::min(255, std::max(0, value));
}

int bitReplicated5(int v)
{
    // Keeps the top five bits and refills the low three from the field's own top bits, giving the
    // 8-bit value the 5-bit field stands for: 200 has field 25 and becomes 200 | 6 = 206.
    int const field = v >> 3;
    return field << 3 | field >> 2;
}

int bitReplicated6(int v)
{
    // The same for a 6-bit field: the top six bits, with the low two refilled from the field's top
    // two.
    int const field = v >> 2;
    return field << 2 | field >> 4;
}

int widened5(int field)
{
    // Expands a 5-bit field to 0..255, rounding field * 255 / 31 in integers: field 31 gives x =
    // 7921 and (7921 + 247) >> 5 = 255; field 16 gives 132.
    int const x = 255 * field + 16;
    return (x + (x >> 5)) >> 5;
}

int widened6(int field)
{
    // The 6-bit counterpart, rounding field * 255 / 63: field 32 gives x = 8192 and (8192 + 128)
    // >> 6 = 130.
    int const x = 255 * field + 32;
    return (x + (x >> 6)) >> 6;
}

// The same index rule serves both encoders.
int colourIndex(int d0, int d1, int d2, int d3)
{
    // d0 and d1 are distances to the two endpoints; d2 and d3 are distances to the entries one
    // third and two thirds of the way from endpoint 0. The high bit is set when either
    // interpolated entry is strictly nearer than both endpoints, and the low bit when d3 beats d0
    // and d2. Comparisons are strict, so four equal distances give index 0.
    bool const high = (d2 < d0 && d2 < d1) || (d3 < d0 && d3 < d1);
    bool const low = d3 < d0 && d3 < d2;
    return (high ? 2 : 0) + (low ? 1 : 0);
}

void put(std::uint8_t* bytes, std::uint64_t value, int count)
{
    // Writes the low count bytes of value, least significant first; count must be at most 8.
    for (int i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

std::uint64_t get(std::uint8_t const* bytes, int count)
{
    std::uint64_t value = 0;
    // Reads count bytes back in the same little-endian order that put uses.
    for (int i = 0; i < count; ++i)
    {
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

} // namespace

// Each pixel becomes luma Y plus chroma Co and Cg, offset by 128 and saturated. The chroma is
// stretched by a scale of 1, 2 or 4, the endpoints are inset and quantised, and each pixel gets a
// 3-bit luma index and a 2-bit colour index.
Dxt5Block encodeYCoCgDxt5(BlockPixels const& pixels)
{
    // Pass 1: CoCgAY, saturated.
    int co[16];
    int cg[16];
    int y[16];
    for (int i = 0; i < 16; ++i)
    {
        int const r = pixels[i][0];
        int const g = pixels[i][1];
        int const b = pixels[i][2];
        // The shifts floor rather than truncate. Red (255, 0, 0) gives Y = floor(257 / 4) = 64, Co
        // = 128 + 128 = 256, saturated to 255, and Cg = floor(-253 / 4) + 128 = 64.
        y[i] = clampByte(floorShift(r + 2 * g + b + 2, 2));
        co[i] = clampByte(floorShift(2 * (r - b) + 2, 2) + 128);
        cg[i] = clampByte(floorShift(2 * g - r - b + 2, 2) + 128);
    }

    int minCo = *std::min_element(co, co + 16);
    int maxCo = *std::max_element(co, co + 16);
    int minCg = *std::min_element(cg, cg + 16);
    int maxCg = *std::max_element(cg, cg + 16);
    int minY = *std::min_element(y, y + 16);
    int maxY = *std::max_element(y, y + 16);

    // m is the largest distance from the neutral 128 in either chroma channel over all 16 pixels.
    int const m = std::max(std::max(std::abs(minCo - 128), std::abs(maxCo - 128)),
                           std::max(std::abs(minCg - 128), std::abs(maxCg - 128)));
    // The scale ends as 1, 2 (m at most 63) or 4 (m at most 31). Stretching small chroma about 128
    // keeps it inside 0..255 while spreading it over more quantisation steps, and scale - 1 is
    // stored in each colour word's low field.
    int scale = 1;
    if (m <= 63) scale += 1;
    if (m <= 31) scale += 2;
    auto const rescale = [scale](int v) { return (v - 128) * scale + 128; };
    for (int i = 0; i < 16; ++i)
    {
        co[i] = rescale(co[i]);
        cg[i] = rescale(cg[i]);
    }
    // The bounds are rescaled by the same rule, which keeps their order, so they remain the
    // minimum and maximum of the rescaled values.
    minCo = rescale(minCo);
    maxCo = rescale(maxCo);
    minCg = rescale(minCg);
    maxCg = rescale(maxCg);

    // Endpoints move inward by about a sixteenth of their range (a thirty-second for Y), offset by
    // 7 and 15 so that a flat block still gets two endpoints. A flat luma v gives maxY =
    // floor((32v + 15) / 32) = v and minY = floor((32v - 15) / 32) = v - 1, clamped at 0.
    int const insetCo = (maxCo - minCo) - 7;
    int const insetCg = (maxCg - minCg) - 7;
    int const insetY = (maxY - minY) - 15;
    minCo = std::max(floorShift(16 * minCo + insetCo, 4), 0);
    maxCo = std::min(floorShift(16 * maxCo - insetCo, 4), 255);
    minCg = std::max(floorShift(16 * minCg + insetCg, 4), 0);
    maxCg = std::min(floorShift(16 * maxCg - insetCg, 4), 255);
    minY = std::max(floorShift(32 * minY + insetY, 5), 0);
    maxY = std::min(floorShift(32 * maxY - insetY, 5), 255);

    // The chroma endpoints are reduced to what their 5- and 6-bit fields will decode to, so the
    // midpoints and palette below match what a decoder sees.
    minCo = bitReplicated5(minCo);
    maxCo = bitReplicated5(maxCo);
    minCg = bitReplicated6(minCg);
    maxCg = bitReplicated6(maxCg);

    // A pixel is off the diagonal when it is at or above the midpoint in one chroma channel but
    // not in the other.
    int const midCo = (minCo + maxCo + 1) / 2;
    int const midCg = (minCg + maxCg + 1) / 2;
    int offDiagonal = 0;
    for (int i = 0; i < 16; ++i)
    {
        if ((co[i] >= midCo) != (cg[i] >= midCg))
        {
            ++offDiagonal;
        }
    }
    // When more than half the pixels are off the diagonal, the Cg endpoints are exchanged, so the
    // palette line runs from high Co with low Cg to low Co with high Cg. Exactly 8 keeps the
    // original order.
    if (offDiagonal > 8)
    {
        std::swap(minCg, maxCg);
    }

    // a0 holds the inset luma maximum and a1 the inset minimum; the decoder uses its seven-step
    // mode whenever a0 > a1.
    int const a0 = maxY;
    int const a1 = minY;
    // d is half of one step of the seven-step palette. thresholds[0] lies half a step above luma
    // index 1, and thresholds[1] to [6] lie half a step above indices 2 to 7, so each threshold
    // marks the top of that entry's range.
    int const d = (a0 - a1) / 14;
    int thresholds[7];
    thresholds[0] = a1 + d;
    for (int k = 2; k <= 7; ++k)
    {
        thresholds[k - 1] = ((8 - k) * a0 + (k - 1) * a1) / 7 + d;
    }
    // n counts the thresholds at or above Y; from top to bottom the palette is index 0, 2, 3, ...,
    // 7, 1, so n = 0 picks 0, n = 1 picks 2 and n = 7 picks 1. Example: a0 = 140, a1 = 0 gives d =
    // 10 and thresholds 10, 130, 110, 90, 70, 50, 30. Y = 125 lies only under 130, so n = 1 and
    // index 2, whose value is 120.
    static int const lumaIndexOfCount[8] = {0, 2, 3, 4, 5, 6, 7, 1};
    std::uint64_t lumaBits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int n = 0;
        for (int t : thresholds)
        {
            n += y[i] <= t ? 1 : 0;
        }
        lumaBits |= static_cast<std::uint64_t>(lumaIndexOfCount[n]) << (3 * i);
    }

    // Entries 0 and 1 are the endpoints, and 2 and 3 lie a third and two thirds of the way from
    // entry 0, as in the decoder's palette. After an exchange, Cg follows the swapped order.
    int const paletteCo[4] = {maxCo, minCo, (2 * maxCo + minCo) / 3, (maxCo + 2 * minCo) / 3};
    int const paletteCg[4] = {maxCg, minCg, (2 * maxCg + minCg) / 3, (maxCg + 2 * minCg) / 3};
    std::uint64_t colourBits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int dist[4];
        for (int k = 0; k < 4; ++k)
        {
            // Distance is the sum of the absolute Co and Cg differences; luma is handled only by
            // the luma indices.
            dist[k] = std::abs(paletteCo[k] - co[i]) + std::abs(paletteCg[k] - cg[i]);
        }
        colourBits |= static_cast<std::uint64_t>(colourIndex(dist[0], dist[1], dist[2], dist[3])) << (2 * i);
    }

    // Each colour word packs Co into bits 11-15, Cg into bits 5-10 and scale - 1 into bits 0-4.
    // The decoder reads the scale back from the widened low field: 0, 1 and 3 widen to 0, 8 and
    // 25, whose top bits give scales 1, 2 and 4.
    std::uint64_t const c0 = static_cast<std::uint64_t>((maxCo >> 3) * 2048 + (maxCg >> 2) * 32 + (scale - 1));
    std::uint64_t const c1 = static_cast<std::uint64_t>((minCo >> 3) * 2048 + (minCg >> 2) * 32 + (scale - 1));
    Dxt5Block block{};
    // Luma endpoints occupy bytes 0-1, the 48 bits of luma indices bytes 2-7, the two colour words
    // bytes 8-11, and the 32 bits of colour indices the rest, with pixel 0 in the lowest bits.
    block[0] = static_cast<std::uint8_t>(a0);
    block[1] = static_cast<std::uint8_t>(a1);
    put(&block[2], lumaBits, 6);
    put(&block[8], c0, 2);
    put(&block[10], c1, 2);
    put(&block[12], colourBits, 4);
    return block;
}

// Reads the fields back in the same layout the encoder writes.
BlockPixels decodeYCoCgDxt5(Dxt5Block const& block)
{
    int const a0 = block[0];
    int const a1 = block[1];
    std::uint64_t const lumaBits = get(&block[2], 6);
    int const c0 = static_cast<int>(get(&block[8], 2));
    int const c1 = static_cast<int>(get(&block[10], 2));
    std::uint64_t const colourBits = get(&block[12], 4);

    // Both colour words are split into Co, Cg and scale fields, each widened to 8 bits. The
    // palette always has four entries, whatever the order of c0 and c1.
    int field[2][3];
    for (int e = 0; e < 2; ++e)
    {
        int const word = e == 0 ? c0 : c1;
        field[e][0] = widened5(word / 2048);
        field[e][1] = widened6((word / 32) % 64);
        field[e][2] = widened5(word % 32);
    }
    int palette[4][3];
    for (int f = 0; f < 3; ++f)
    {
        palette[0][f] = field[0][f];
        palette[1][f] = field[1][f];
        palette[2][f] = (2 * field[0][f] + field[1][f]) / 3;
        palette[3][f] = (field[0][f] + 2 * field[1][f]) / 3;
    }

    BlockPixels out{};
    for (int k = 0; k < 16; ++k)
    {
        int const li = static_cast<int>((lumaBits >> (3 * k)) & 7);
        int y = 0;
        // a0 > a1 gives eight values from a0 down to a1 in sevenths; otherwise indices 2-5
        // interpolate in fifths and indices 6 and 7 give 0 and 255. Example: a0 = 100, a1 = 200
        // and index 2 give (4 * 100 + 200) / 5 = 120.
        if (li == 0) y = a0;
        else if (li == 1) y = a1;
        else if (a0 > a1) y = ((8 - li) * a0 + (li - 1) * a1) / 7;
        else if (li <= 5) y = ((6 - li) * a0 + (li - 1) * a1) / 5;
        else y = li == 6 ? 0 : 255;

        int const* entry = palette[(colourBits >> (2 * k)) & 3];
        // The scale comes from each entry's own widened low field, so the interpolated entries 2
        // and 3 can carry scales other than 1, 2 or 4.
        int const scale = (entry[2] >> 3) + 1;
        int const chromaCo = (entry[0] - 128) / scale; // C++ division truncates toward zero
        int const chromaCg = (entry[1] - 128) / scale;
        // The inverse transform, clamped: R = Y + Co - Cg, G = Y + Cg, B = Y - Co - Cg. Example: Y
        // 100 with Co entry 123 and Cg entry 125 at scale 2 gives Co -2 and Cg -1, hence (99, 99,
        // 103).
        out[k] = {clampByte(y + chromaCo - chromaCg), clampByte(y + chromaCg), clampByte(y - chromaCo - chromaCg)};
    }
    return out;
}

// The endpoints are the per-channel maximum and minimum, each moved inward by a sixteenth of that
// channel's range. c0 packs the high corner and c1 the low one as 5-6-5 words.
Dxt1Block encodeDxt1(BlockPixels const& pixels)
{
    int high[3];
    int low[3];
    for (int c = 0; c < 3; ++c)
    {
        int maxV = 0;
        int minV = 255;
        for (Rgb const& p : pixels)
        {
            maxV = std::max(maxV, p[c]);
            minV = std::min(minV, p[c]);
        }
        int const inset = (maxV - minV) / 16;
        high[c] = maxV - inset;
        low[c] = minV + inset;
    }
    int const c0 = (high[0] / 8) * 2048 + (high[1] / 4) * 32 + high[2] / 8;
    int const c1 = (low[0] / 8) * 2048 + (low[1] / 4) * 32 + low[2] / 8;
    // The palette is built from the bit-replicated values a decoder reconstructs, so distances are
    // measured against decoded colours. It always has four colours.
    int palette[4][3];
    palette[0][0] = bitReplicated5(high[0]);
    palette[0][1] = bitReplicated6(high[1]);
    palette[0][2] = bitReplicated5(high[2]);
    palette[1][0] = bitReplicated5(low[0]);
    palette[1][1] = bitReplicated6(low[1]);
    palette[1][2] = bitReplicated5(low[2]);
    for (int c = 0; c < 3; ++c)
    {
        palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
        palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        // Distance is the sum of the absolute differences over red, green and blue.
        int dist[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k)
        {
            for (int c = 0; c < 3; ++c)
            {
                dist[k] += std::abs(palette[k][c] - pixels[i][c]);
            }
        }
        bits |= static_cast<std::uint64_t>(colourIndex(dist[0], dist[1], dist[2], dist[3])) << (2 * i);
    }
    Dxt1Block block{};
    // c0 occupies bytes 0-1, c1 bytes 2-3 and the 2-bit indices bytes 4-7, all little-endian.
    put(&block[0], static_cast<std::uint64_t>(c0), 2);
    put(&block[2], static_cast<std::uint64_t>(c1), 2);
    put(&block[4], bits, 4);
    return block;
}

BlockPixels decodeDxt1(Dxt1Block const& block)
{
    int const c0 = static_cast<int>(get(&block[0], 2));
    int const c1 = static_cast<int>(get(&block[2], 2));
    int palette[4][3];
    for (int e = 0; e < 2; ++e)
    {
        int const word = e == 0 ? c0 : c1;
        palette[e][0] = widened5(word / 2048);
        palette[e][1] = widened6((word / 32) % 64);
        palette[e][2] = widened5(word % 32);
    }
    for (int c = 0; c < 3; ++c)
    {
        // When c0 > c1, compared as 16-bit words, the palette has four colours. Otherwise entry 2
        // is the mean of the endpoints and entry 3 is black.
        if (c0 > c1)
        {
            palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
            palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
        }
        else
        {
            palette[2][c] = (palette[0][c] + palette[1][c]) / 2;
            palette[3][c] = 0;
        }
    }
    std::uint64_t const bits = get(&block[4], 4);
    BlockPixels out{};
    for (int k = 0; k < 16; ++k)
    {
        int const* entry = palette[(bits >> (2 * k)) & 3];
        out[k] = {entry[0], entry[1], entry[2]};
    }
    return out;
}

namespace
{

// Pixel k of block (br, bc) sits at image row 4 br + k / 4 and column 4 bc + k % 4. iR, iG and iB
// pick the channel bytes, so the image must be 8-bit and cover the whole block.
BlockPixels blockAt(cv::Mat const& image, int br, int bc, int iR, int iG, int iB)
{
    BlockPixels pixels{};
    for (int k = 0; k < 16; ++k)
    {
        std::uint8_t const* p = image.ptr<std::uint8_t>(4 * br + k / 4) + (4 * bc + k % 4) * image.channels();
        pixels[k] = {p[iR], p[iG], p[iB]};
    }
    return pixels;
}

template <typename Block, typename Encode>
cv::Mat encodeFrame(cv::Mat const& image, int iR, int iG, int iB, Encode encode)
{
    int const bytes = static_cast<int>(std::tuple_size<Block>::value);
    // Each whole block gets one element with 16 or 8 byte channels; rows and columns that do not
    // fill a block are dropped by the division.
    cv::Mat blocks(image.rows / 4, image.cols / 4, CV_8UC(bytes));
    for (int br = 0; br < blocks.rows; ++br)
    {
        for (int bc = 0; bc < blocks.cols; ++bc)
        {
            Block const block = encode(blockAt(image, br, bc, iR, iG, iB));
            std::copy(block.begin(), block.end(), blocks.ptr<std::uint8_t>(br) + bytes * bc);
        }
    }
    return blocks;
}

template <typename Block, typename Decode>
cv::Mat decodeFrame(cv::Mat const& blocks, int channels, int iR, int iG, int iB, Decode decode)
{
    int const bytes = static_cast<int>(std::tuple_size<Block>::value);
    // Every channel starts at 255 and only the three colour positions are written, so a fourth
    // channel stays 255 as alpha.
    cv::Mat image(blocks.rows * 4, blocks.cols * 4, CV_8UC(channels), cv::Scalar::all(255));
    for (int br = 0; br < blocks.rows; ++br)
    {
        for (int bc = 0; bc < blocks.cols; ++bc)
        {
            Block block{};
            std::copy_n(blocks.ptr<std::uint8_t>(br) + bytes * bc, bytes, block.begin());
            BlockPixels const pixels = decode(block);
            for (int k = 0; k < 16; ++k)
            {
                std::uint8_t* p = image.ptr<std::uint8_t>(4 * br + k / 4) + (4 * bc + k % 4) * channels;
                p[iR] = static_cast<std::uint8_t>(pixels[k][0]);
                p[iG] = static_cast<std::uint8_t>(pixels[k][1]);
                p[iB] = static_cast<std::uint8_t>(pixels[k][2]);
            }
        }
    }
    return image;
}

} // namespace

cv::Mat encodeYCoCgDxt5(cv::Mat const& image, int iR, int iG, int iB)
{
    // The per-block overload is wrapped in a lambda because an overloaded function name cannot be
    // deduced as the Encode parameter.
    return encodeFrame<Dxt5Block>(image, iR, iG, iB, [](BlockPixels const& p) { return encodeYCoCgDxt5(p); });
}

cv::Mat encodeDxt1(cv::Mat const& image, int iR, int iG, int iB)
{
    return encodeFrame<Dxt1Block>(image, iR, iG, iB, [](BlockPixels const& p) { return encodeDxt1(p); });
}

cv::Mat decodeYCoCgDxt5(cv::Mat const& blocks, int channels, int iR, int iG, int iB)
{
    return decodeFrame<Dxt5Block>(blocks, channels, iR, iG, iB, [](Dxt5Block const& b) { return decodeYCoCgDxt5(b); });
}

cv::Mat decodeDxt1(cv::Mat const& blocks, int channels, int iR, int iG, int iB)
{
    return decodeFrame<Dxt1Block>(blocks, channels, iR, iG, iB, [](Dxt1Block const& b) { return decodeDxt1(b); });
}

} // namespace DxtReference
