// The fourteen fragment programs, each drawn once per case on the software
// renderer with the uniforms the texture processors set, every output byte
// compared with the program's own rule computed here. The programs that work
// in pixel groups run over rows of three groups or more, in two rows, so the
// texel arithmetic past the first group and the first row is checked too. These are not the CPU
// codecs' rules: the programs differ from them by design (their own chroma
// constants, truncation, single precision).
#include "GlTestSupport.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/Shader.h"
#include "Kalvio/TextureColourspace.h"
#include "Kalvio/TextureFrameRenderer.h"
#include "Kalvio/TextureRGBtoYCbCr42x.h"
#include "Kalvio/TextureToFullFrame.h"
#include "Kalvio/TextureToPackedFrame.h"
#include "Kalvio/TextureYCbCr42xToRGB.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

using namespace gltest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;
using Vantrel::FrameFormat;

namespace
{

using ByteVector = std::vector<unsigned char>;
// A texel as a program reads or writes it: .r, .g, .b, .a.
using Colour = std::array<float, 4>;
using Uniforms = std::vector<std::pair<std::string, float>>;

// What the texture processors set as a range for 16-bit samples that run to 32768.
float const fromU15plus1 = 65535.0f / 32768.0f;
float const toU15plus1 = 32768.0f / 65535.0f;

// ---- How OpenGL moves a full format's elements in and out of its texture.

// Memory order B, G, R, A or R, G, B, A, and the sample type: 8-bit and
// 16-bit samples are normalised, floats move as they are.
struct TexelView
{
    // True for formats whose memory order puts blue first; texelAt and put swap red and blue for
    // them.
    bool bgra;
    int sampleBytes;
};

TexelView viewOf(FrameFormat const& format)
{
    // BGR counts as blue-first as well, though texelAt and put always step four samples per texel.
    bool const bgra = format.channelFormat == "BGRA" || format.channelFormat == "BGR";
    switch (format.channelType)
    {
    case Vantrel::ChannelType::U8:
        return {bgra, 1};
    case Vantrel::ChannelType::F32:
        return {bgra, 4};
    // Every channel type other than U8 and F32 falls here and is handled as a 16-bit sample.
    default:
        return {bgra, 2};
    }
}

float sampleAt(unsigned char const* bytes, int sampleBytes)
{
    // 8-bit samples normalise over 255: 128 reads as about 0.50196.
    if (sampleBytes == 1)
    {
        return static_cast<float>(bytes[0]) / 255.0f;
    }
    if (sampleBytes == 2)
    {
        // memcpy reads the two bytes in host order without relying on alignment.
        std::uint16_t value;
        std::memcpy(&value, bytes, 2);
        return static_cast<float>(value) / 65535.0f;
    }
    float value;
    std::memcpy(&value, bytes, 4);
    // Floats pass unnormalised, so values such as 2.0 or -0.5 reach the rule unclamped.
    return value;
}

// Texel i of a four-sample full format.
Colour texelAt(FrameFormat const& format, ByteVector const& bytes, int i)
{
    TexelView const view = viewOf(format);
    float s[4];
    for (int k = 0; k < 4; ++k)
    {
        // Sample k of texel i starts at (i * 4 + k) * sampleBytes: texel 2, sample 1 of a 16-bit
        // format starts at byte 18.
        s[k] = sampleAt(&bytes[static_cast<std::size_t>((i * 4 + k) * view.sampleBytes)], view.sampleBytes);
    }
    // The result is always in .r, .g, .b, .a order whatever the memory order.
    return view.bgra ? Colour{s[2], s[1], s[0], s[3]} : Colour{s[0], s[1], s[2], s[3]};
}

// OpenGL's conversion to normalised integers: clamped, then to the nearest.
unsigned int normalised(float value, float maximum)
{
    // Values outside 0 to 1 are clamped first; nearbyint under the default rounding mode breaks
    // ties to even, so 0.5 * 255 = 127.5 gives 128.
    return static_cast<unsigned int>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * maximum));
}

unsigned char byteOf(float value)
{
    return static_cast<unsigned char>(normalised(value, 255.0f));
}

// Appends what a texel written as colour reads back as, in the format's element.
void put(FrameFormat const& format, Colour const& colour, ByteVector& out)
{
    TexelView const view = viewOf(format);
    // Undoes texelAt's swap so the samples land in the format's memory order; alpha stays last.
    float const inMemoryOrder[] = {view.bgra ? colour[2] : colour[0], colour[1], view.bgra ? colour[0] : colour[2],
                                   colour[3]};
    for (float const value : inMemoryOrder)
    {
        unsigned char bytes[4];
        if (view.sampleBytes == 1)
        {
            bytes[0] = byteOf(value);
        }
        else if (view.sampleBytes == 2)
        {
            auto const sample = static_cast<std::uint16_t>(normalised(value, 65535.0f));
            std::memcpy(bytes, &sample, 2);
        }
        else
        {
            // Float samples are stored as computed, with no clamp.
            std::memcpy(bytes, &value, 4);
        }
        out.insert(out.end(), bytes, bytes + view.sampleBytes);
    }
}

Colour scaled(Colour c, float factor)
{
    // Alpha is scaled too, so an opaque alpha of 1 times toU15plus1 is written as 32768 in a
    // 16-bit output.
    return {c[0] * factor, c[1] * factor, c[2] * factor, c[3] * factor};
}

// (r, g, b) of a source texel; a swizzled one holds A, R, G, B.
std::array<float, 3> rgbOf(Colour const& c, bool argb)
{
    // A swizzled source holds alpha in .r, so red, green and blue come from .g, .b and .a.
    return argb ? std::array<float, 3>{c[1], c[2], c[3]} : std::array<float, 3>{c[0], c[1], c[2]};
}

// (a, r, g, b) in .r, .g, .b, .a when swizzled.
Colour swizzledOut(Colour const& c, bool argb)
{
    // Puts alpha in .r and shifts red, green, blue to .g, .b, .a; written to an ARGB format, which
    // viewOf does not treat as blue-first, the bytes come out A, R, G, B.
    return argb ? Colour{c[3], c[0], c[1], c[2]} : c;
}

// ---- Source data.

ByteVector pattern(std::size_t count, unsigned int seed)
{
    ByteVector bytes(count);
    unsigned int state = seed;
    for (unsigned char& byte : bytes)
    {
        // A linear congruential step with fixed constants: the bytes depend only on seed and
        // count, so the expected rule and the uploaded input see identical data. Each byte is bits
        // 16 to 23 of the state.
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

ByteVector fromFloats(std::vector<float> const& values)
{
    ByteVector bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

ByteVector fromShorts(std::vector<std::uint16_t> const& values)
{
    ByteVector bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// ---- Each program's rule.

// 1: the texel made opaque.
ByteVector copyOpaque(FrameFormat const& from, FrameFormat const& to, int rows, int cols, ByteVector const& in)
{
    ByteVector out;
    for (int i = 0; i < rows * cols; ++i)
    {
        // Alpha becomes 1.0, so an 8-bit output always gets 255 in the alpha byte whatever the
        // input held.
        Colour c = texelAt(from, in, i);
        c[3] = 1.0f;
        put(to, c, out);
    }
    return out;
}

// 2, 3: pixel n of the 3-byte layout as red, green, blue, opaque.
ByteVector unpack3Byte(bool bgr, FrameFormat const& to, int rows, int cols, ByteVector const& in)
{
    ByteVector out;
    for (int i = 0; i < rows * cols; ++i)
    {
        // Pixels are three bytes each with no padding, across rows too: pixel 4 starts at byte 12.
        float const first = in[static_cast<std::size_t>(i * 3)] / 255.0f;
        float const green = in[static_cast<std::size_t>(i * 3 + 1)] / 255.0f;
        float const third = in[static_cast<std::size_t>(i * 3 + 2)] / 255.0f;
        // In BGR order the third byte is red, so it moves to .r.
        put(to, bgr ? Colour{third, green, first, 1.0f} : Colour{first, green, third, 1.0f}, out);
    }
    return out;
}

// 4, 5: the 3-byte layout of each pixel's colour, alpha dropped.
ByteVector pack3Byte(bool bgr, FrameFormat const& from, int rows, int cols, ByteVector const& in)
{
    ByteVector out;
    for (int i = 0; i < rows * cols; ++i)
    {
        Colour const c = texelAt(from, in, i);
        // The source texel's alpha is dropped; BGR writes blue first.
        for (float const value : bgr ? std::array<float, 3>{c[2], c[1], c[0]} : std::array<float, 3>{c[0], c[1], c[2]})
        {
            out.push_back(byteOf(value));
        }
    }
    return out;
}

// 6: Y0, Cb, Y1, Cr of each pixel pair, full range, each clamped before
// the chroma of the two is averaged.
ByteVector rgbToYuyv(FrameFormat const& from, float range, bool argb, int rows, int cols, ByteVector const& in)
{
    // Full-range Y, Cb, Cr of pixel i after range scaling and swizzle, each clamped on its own.
    // White 1, 1, 1 gives Y 1.0, Cb 0.5 - 0.169 - 0.331 + 0.5 = 0.5 and Cr 0.5 + 0.5 - 0.419 -
    // 0.081 = 0.5.
    auto const yCbCr = [&](int i) {
        auto const [r, g, b] = rgbOf(scaled(texelAt(from, in, i), range), argb);
        return std::array<float, 3>{std::clamp(0.299f * r + 0.587f * g + 0.114f * b, 0.0f, 1.0f),
                                    std::clamp(0.5f - 0.169f * r - 0.331f * g + 0.5f * b, 0.0f, 1.0f),
                                    std::clamp(0.5f + 0.5f * r - 0.419f * g - 0.081f * b, 0.0f, 1.0f)};
    };
    ByteVector out;
    // Pixels are taken in pairs across the whole frame; every case has an even column count, so a
    // pair never spans two rows.
    for (int i = 0; i < rows * cols; i += 2)
    {
        auto const first = yCbCr(i);
        auto const second = yCbCr(i + 1);
        out.push_back(byteOf(first[0]));
        // Chroma is the mean of the two clamped values before conversion to a byte: Cb 0.5 and 0.5
        // give 127.5, which byteOf rounds to 128.
        out.push_back(byteOf((first[1] + second[1]) / 2.0f));
        out.push_back(byteOf(second[0]));
        out.push_back(byteOf((first[2] + second[2]) / 2.0f));
    }
    return out;
}

// 7: each pair as 10-bit Cb, Y0, Cr, Y1 in five bytes: the high eight bits of
// each, then their low two bits; Y limited to 1, chroma not clamped.
ByteVector rgbTo9vn422(FrameFormat const& from, float range, bool argb, int rows, int cols, ByteVector const& in)
{
    auto const yuv = [&](int i) {
        auto const [r, g, b] = rgbOf(scaled(texelAt(from, in, i), range), argb);
        // Only the upper end of Y is limited; Y has no floor and chroma neither floor nor ceiling
        // here, so codes can fall outside 0 to 1023 before clampedByte.
        return std::array<float, 3>{std::min(1.0f, 0.299f * r + 0.587f * g + 0.114f * b),
                                    0.5f * b - 0.168736f * r - 0.331264f * g + 0.5f,
                                    0.5f * r - 0.418688f * g - 0.081312f * b + 0.5f};
    };
    // Rounds half up: Y 0.114 gives floor(116.622 + 0.5) = 117.
    auto const code = [](float value) { return static_cast<int>(std::floor(value * 1023.0f + 0.5f)); };
    auto const clampedByte = [](int value) { return static_cast<unsigned char>(std::clamp(value, 0, 255)); };
    ByteVector out;
    for (int i = 0; i < rows * cols; i += 2)
    {
        auto const first = yuv(i);
        auto const second = yuv(i + 1);
        int const cb = code((first[1] + second[1]) / 2.0f);
        int const y0 = code(first[0]);
        int const cr = code((first[2] + second[2]) / 2.0f);
        int const y1 = code(second[0]);
        // Four high bytes, then one byte holding the low two bits of Cb, Y0, Cr, Y1 from bit 7
        // down. Cb 1023, Y0 117, Cr 428, Y1 117 give 255, 29, 107, 29 and 192 | 16 | 0 | 1 = 209.
        for (int const value : {cb >> 2, y0 >> 2, cr >> 2, y1 >> 2,
                                ((cb & 3) << 6) | ((y0 & 3) << 4) | ((cr & 3) << 2) | (y1 & 3)})
        {
            // The clamp matters only for out-of-range chroma codes: a negative code shifted right
            // stays negative and stores 0.
            out.push_back(clampedByte(value));
        }
    }
    return out;
}

// The 12-bit layouts: two pixels, samples c0 to c5, in nine bytes.
enum class Layout
{
    DpxPacked,   // least significant bits first
    Smpte2110,   // most significant bits first
};

std::array<int, 6> samplesOfPair(Layout layout, unsigned char const* b)
{
    // In the DPX order c0 is b[0] plus the low nibble of b[1] as its top four bits, and c1 is the
    // high nibble of b[1] plus b[2] shifted up by four; each three bytes hold two samples.
    if (layout == Layout::DpxPacked)
    {
        return {b[0] | (b[1] & 0x0F) << 8, b[1] >> 4 | b[2] << 4, b[3] | (b[4] & 0x0F) << 8,
                b[4] >> 4 | b[5] << 4, b[6] | (b[7] & 0x0F) << 8, b[7] >> 4 | b[8] << 4};
    }
    // In the SMPTE order c0 is b[0] as its top eight bits plus the high nibble of b[1]; c1 is the
    // low nibble of b[1] as its top four bits plus b[2]. 0xABC as c0 gives b[0] 0xAB and a high
    // nibble of C in b[1].
    return {b[0] << 4 | b[1] >> 4, (b[1] & 0x0F) << 8 | b[2], b[3] << 4 | b[4] >> 4,
            (b[4] & 0x0F) << 8 | b[5], b[6] << 4 | b[7] >> 4, (b[7] & 0x0F) << 8 | b[8]};
}

std::array<unsigned char, 9> pairOfSamples(Layout layout, std::array<int, 6> const& c)
{
    std::array<int, 9> b;
    if (layout == Layout::DpxPacked)
    {
        // Inverts samplesOfPair's DPX order for samples in 0 to 4095.
        b = {c[0], (c[0] >> 8 & 0x0F) | (c[1] & 0x0F) << 4, c[1] >> 4, c[2], (c[2] >> 8 & 0x0F) | (c[3] & 0x0F) << 4,
             c[3] >> 4, c[4], (c[4] >> 8 & 0x0F) | (c[5] & 0x0F) << 4, c[5] >> 4};
    }
    else
    {
        b = {c[0] >> 4, (c[0] & 0x0F) << 4 | (c[1] >> 8 & 0x0F), c[1], c[2] >> 4,
             (c[2] & 0x0F) << 4 | (c[3] >> 8 & 0x0F), c[3], c[4] >> 4, (c[4] & 0x0F) << 4 | (c[5] >> 8 & 0x0F), c[5]};
    }
    std::array<unsigned char, 9> bytes;
    // Each int is masked to its low byte because some entries are stored unshifted: c[0] = 4095 in
    // the DPX order writes 0xFF.
    std::transform(b.begin(), b.end(), bytes.begin(), [](int v) { return static_cast<unsigned char>(v & 0xFF); });
    return bytes;
}

// 8, 9: the three samples of each pixel over 4095, opaque, times the range;
// red is the first sample of an RGB- layout and the third of a BGR- one.
ByteVector unpack12Bit(Layout layout, bool rgbLayout, float range, FrameFormat const& to, int rows, int cols,
                  ByteVector const& in)
{
    ByteVector out;
    // Nine bytes per pixel pair, counted over the whole frame as one run.
    for (int pair = 0; pair < rows * cols / 2; ++pair)
    {
        std::array<int, 6> const c = samplesOfPair(layout, &in[static_cast<std::size_t>(pair * 9)]);
        for (int pixel = 0; pixel < 2; ++pixel)
        {
            Colour colour;
            for (int k = 0; k < 3; ++k)
            {
                // Each sample over 4095, then times the range: 4095 with toU15plus1 is about
                // 0.500008, stored in 16 bits as 32768.
                colour[static_cast<std::size_t>(k)] = static_cast<float>(c[static_cast<std::size_t>(pixel * 3 + k)]) /
                                                      4095.0f * range;
            }
            // Alpha is the range as well, so it follows the colour scale: 255 in 8 bits for range
            // 1, 32768 in 16 bits for toU15plus1.
            colour[3] = 1.0f * range;
            if (!rgbLayout)
            {
                // A BGR layout stores blue first, so the first and third samples change places.
                std::swap(colour[0], colour[2]);
            }
            put(to, swizzledOut(colour, to.channelFormat == "ARGB"), out);
        }
    }
    return out;
}

// 10, 11: each sample truncated to 12 bits, neither rounded nor clamped.
ByteVector pack12Bit(Layout layout, bool rgbLayout, FrameFormat const& from, float range, int rows, int cols,
                ByteVector const& in)
{
    // An ARGB source is read through rgbOf's swizzled branch.
    bool const argb = from.channelFormat == "ARGB";
    ByteVector out;
    for (int pair = 0; pair < rows * cols / 2; ++pair)
    {
        std::array<int, 6> c;
        for (int pixel = 0; pixel < 2; ++pixel)
        {
            auto const [r, g, b] = rgbOf(scaled(texelAt(from, in, pair * 2 + pixel), range), argb);
            std::array<float, 3> const stored = rgbLayout ? std::array<float, 3>{r, g, b}
                                                          : std::array<float, 3>{b, g, r};
            for (int k = 0; k < 3; ++k)
            {
                // The cast truncates toward zero, so 0.99999 * 4095 = 4094.96 gives 4094 while 1.0
                // gives 4095.
                c[static_cast<std::size_t>(pixel * 3 + k)] = static_cast<int>(stored[static_cast<std::size_t>(k)] *
                                                                              4095.0f);
            }
        }
        std::array<unsigned char, 9> const bytes = pairOfSamples(layout, c);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The full-range equations of the YCbCr programs.
Colour rgbFromYuv(float y, float u, float v)
{
    // u and v are Cb and Cr less 0.5: Y 0.5 with u = v = 0 gives grey 0.5, 0.5, 0.5, opaque.
    return {y + 1.402f * v, y - 0.344136f * u - 0.714136f * v, y + 1.772f * u, 1.0f};
}

Colour clamped(Colour c)
{
    // Alpha is clamped too, but rgbFromYuv always sets it to 1.
    for (float& value : c)
    {
        value = std::clamp(value, 0.0f, 1.0f);
    }
    return c;
}

// 12: Y of the pixel's half of the texel, the pair's chroma offset by 1/512.
ByteVector yuyvToRgb(float range, FrameFormat const& to, int rows, int cols, ByteVector const& in)
{
    ByteVector out;
    for (int i = 0; i < rows * cols; ++i)
    {
        // Two pixels share one four-byte texel Y0, Cb, Y1, Cr: pixel 5 reads the texel at byte 8
        // and takes Y1 from byte 2 of it.
        unsigned char const* texel = &in[static_cast<std::size_t>(i / 2 * 4)];
        float const y = texel[i % 2 == 0 ? 0 : 2] / 255.0f;
        // The 1/512 offset shifts chroma slightly: byte 127 gives about -0.000008 rather than
        // -0.00196.
        float const u = texel[1] / 255.0f - 0.5f + 1.0f / 512.0f;
        float const v = texel[3] / 255.0f - 0.5f + 1.0f / 512.0f;
        // Clamp, then scale by the range, then swizzle: because the range comes after clamping,
        // 16-bit outputs reach 32768 while 8-bit ones reach 255.
        put(to, swizzledOut(scaled(clamped(rgbFromYuv(y, u, v)), range), to.channelFormat == "ARGB"), out);
    }
    return out;
}

// 13, 14: "9VN-422" pairs: all ten bits over 1023 (clamped, times the range),
// or the high bytes over 255 with the 1/512 offset (the 8-bit store clamps).
ByteVector nineVn422ToRgb(bool tenBits, float range, FrameFormat const& to, int rows, int cols, ByteVector const& in)
{
    ByteVector out;
    for (int i = 0; i < rows * cols; ++i)
    {
        // Five bytes per pixel pair; both pixels of a pair read the same five.
        unsigned char const* pair = &in[static_cast<std::size_t>(i / 2 * 5)];
        int const lowBits = pair[4];
        // Ten-bit codes are rebuilt from the high byte and the matching two bits of the fifth
        // byte: 0x80 with bits 01 gives 513.
        int const cb = pair[0] << 2 | (lowBits >> 6 & 3);
        int const y0 = pair[1] << 2 | (lowBits >> 4 & 3);
        int const cr = pair[2] << 2 | (lowBits >> 2 & 3);
        int const y1 = pair[3] << 2 | (lowBits & 3);
        Colour colour;
        if (tenBits)
        {
            // Even pixels take Y0, odd ones Y1; the pair shares its chroma.
            float const y = static_cast<float>(i % 2 == 0 ? y0 : y1) / 1023.0f;
            colour = scaled(clamped(rgbFromYuv(y, static_cast<float>(cb) / 1023.0f - 0.5f,
                                               static_cast<float>(cr) / 1023.0f - 0.5f)),
                            range);
        }
        else
        {
            // The 8-bit path uses only the four high bytes, neither clamps nor scales by a range,
            // and leaves clamping to put's conversion to bytes.
            float const y = pair[i % 2 == 0 ? 1 : 3] / 255.0f;
            colour = rgbFromYuv(y, pair[0] / 255.0f - 0.5f + 1.0f / 512.0f, pair[2] / 255.0f - 0.5f + 1.0f / 512.0f);
        }
        put(to, swizzledOut(colour, to.channelFormat == "ARGB"), out);
    }
    return out;
}

// One drawing: a trace label, the program source, the source format with its rows and pixel
// columns, the source bytes, the destination format, the uniforms to set, and the bytes the rule
// expects back.
struct Case
{
    std::string what;
    std::string program;
    FrameFormat from;
    int rows;
    int cols;
    ByteVector input;
    FrameFormat to;
    Uniforms uniforms;
    ByteVector expected;
};

bool isFull(FrameFormat const& format)
{
    // A format is drawn through a full texture only when FullTexture's type map lists it; every
    // other format goes through a packed texture.
    return Vantrel::FullTexture::openGlType.count(format) != 0;
}

// Uploads the input, draws it through the program into a new texture of the
// destination format, and reads that back.
ByteVector draw(Case const& c)
{
    // Pixel columns divided by the pixels one element of the source packing holds; a packing two
    // pixels wide over 8 columns gives 4 element columns.
    std::size_t const elementCols = static_cast<std::size_t>(c.cols) / c.from.pixelPacking.pixels().cols;
    cv::Mat const image = elements(c.from, c.rows, static_cast<int>(elementCols), c.input);
    std::unique_ptr<Vantrel::ITextureFrame> source;
    std::unique_ptr<Vantrel::ITextureFrame> destination;
    if (isFull(c.from))
    {
        source = upload<Vantrel::FullTexture>(c.from, c.rows, c.cols, image);
    }
    else
    {
        source = upload<Vantrel::PackedTexture>(c.from, c.rows, c.cols, image);
    }
    if (isFull(c.to))
    {
        destination = std::make_unique<Vantrel::FullTexture>(c.to, c.rows, c.cols);
    }
    else
    {
        destination = std::make_unique<Vantrel::PackedTexture>(c.to, c.rows, c.cols);
    }
    // A program is linked for each draw and selected before its uniforms are set; a false return
    // from SetFloat fails the case with the uniform's name.
    LinkedProgram const program(c.program);
    Kalvio::TextureFrameRenderer renderer;
    Kalvio::Shader::Select(program.id());
    for (auto const& [name, value] : c.uniforms)
    {
        EXPECT_TRUE(Kalvio::Shader::SetFloat(program.id(), name, value)) << name << " is read by the program";
    }
    renderer.render(*source, *destination);
    return bytesOf(download(*destination));
}

// GLSL does not promise IEEE single precision step by step: a compiler may
// fuse a multiply and an add or fold constants in another order. Float
// outputs therefore agree to a few units in the last place; integer outputs
// agree exactly.
void expectFloatsNear(ByteVector const& drawn, ByteVector const& expected)
{
    // An absolute tolerance: near 1.0 a float's last place is about 1.19e-7, so 4e-7 allows about
    // three units.
    float const tolerance = 4e-7f;
    // Both vectors have the same size by the time this runs, since runAll asserts it.
    for (std::size_t i = 0; i + 4 <= drawn.size(); i += 4)
    {
        float got;
        float want;
        std::memcpy(&got, &drawn[i], 4);
        std::memcpy(&want, &expected[i], 4);
        EXPECT_NEAR(got, want, tolerance) << "sample " << i / 4;
    }
}

void runAll(std::vector<Case> const& cases)
{
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Elements in the destination frame: (rows / pixel rows per element) * (cols / pixel
        // columns per element). Times bytes per element this must equal the expected size, which
        // catches a rule called with other rows or columns.
        std::size_t const elementCount = static_cast<std::size_t>(c.rows / static_cast<int>(c.to.pixelPacking.pixels().rows)) *
                                         static_cast<std::size_t>(c.cols / static_cast<int>(c.to.pixelPacking.pixels().cols));
        ASSERT_EQ(c.expected.size(), elementCount * c.to.pixelPacking.bytes()) << "the expectation covers the frame";
        ByteVector const drawn = draw(c);
        ASSERT_EQ(drawn.size(), c.expected.size());
        // Float outputs are compared within the tolerance; every other type byte for byte.
        if (c.to.channelType == Vantrel::ChannelType::F32)
        {
            expectFloatsNear(drawn, c.expected);
            continue;
        }
        for (std::size_t i = 0; i < drawn.size(); ++i)
        {
            EXPECT_EQ(static_cast<int>(drawn[i]), static_cast<int>(c.expected[i])) << "byte " << i;
        }
    }
}

} // namespace

using FragmentPrograms = GlTest;

TEST_F(FragmentPrograms, CopyAndThreeByteRgb)
{
    using Shaders = Kalvio::TextureColourspace;
    // Two rows of 13 pixels at four bytes each; the 12-column cases read a prefix of it.
    ByteVector const bgra = pattern(2 * 13 * 4, 1);
    ByteVector const threeBytes = pattern(2 * 13 * 3, 2);
    // Builds BGR-layout expectations from the shared three-byte input for any destination.
    auto const unpackBGR = [&](FrameFormat const& to, int rows, int cols) {
        return unpack3Byte(true, to, rows, cols, threeBytes);
    };
    // oglTexWidth is the texture width in texels: 13 BGR pixels are 39 bytes, so 10 four-byte
    // texels, and 12 pixels are 36 bytes, 9 texels; packing cases pass the source pixel width.
    std::vector<Case> const cases = {
        {"copy, made opaque", Shaders::shaderBGRToBGRA(), F::BGRA_U8(), 2, 3, bgra, F::BGRA_U8(),
         {{"oglTexWidth", 3}}, copyOpaque(F::BGRA_U8(), F::BGRA_U8(), 2, 3, bgra)},
        // Thirteen pixels in ten texels: three groups of four pixels in three
        // texels, then a last pixel from the last texel alone.
        {"BGR to BGRA", Shaders::shaderBGRAPackedBGRToBGRA(), F::BGR_U8(), 2, 13, threeBytes, F::BGRA_U8(),
         {{"oglTexWidth", 10}}, unpackBGR(F::BGRA_U8(), 2, 13)},
        {"BGR to RGBA", Shaders::shaderBGRAPackedBGRToBGRA(), F::BGR_U8(), 2, 12, threeBytes, F::RGBA_U8(),
         {{"oglTexWidth", 9}}, unpackBGR(F::RGBA_U8(), 2, 12)},
        // The same bytes read as RGB: red and blue change places.
        {"RGB to BGRA", Shaders::shaderBGRAPackedRGBToBGRA(), F::RGB_U8(), 2, 13, threeBytes, F::BGRA_U8(),
         {{"oglTexWidth", 10}}, unpack3Byte(false, F::BGRA_U8(), 2, 13, threeBytes)},
        {"RGB to RGBA", Shaders::shaderBGRAPackedRGBToBGRA(), F::RGB_U8(), 2, 12, threeBytes, F::RGBA_U8(),
         {{"oglTexWidth", 9}}, unpack3Byte(false, F::RGBA_U8(), 2, 12, threeBytes)},
        {"BGRA to BGR", Shaders::shaderBGRAToBGRAPackedBGR(), F::BGRA_U8(), 2, 13, bgra, F::BGR_U8(),
         {{"oglTexWidth", 13}}, pack3Byte(true, F::BGRA_U8(), 2, 13, bgra)},
        {"RGBA to BGR", Shaders::shaderBGRAToBGRAPackedBGR(), F::RGBA_U8(), 2, 12, bgra, F::BGR_U8(),
         {{"oglTexWidth", 12}}, pack3Byte(true, F::RGBA_U8(), 2, 12, bgra)},
        {"BGRA to RGB", Shaders::shaderRGBAToBGRAPackedRGB(), F::BGRA_U8(), 2, 13, bgra, F::RGB_U8(),
         {{"oglTexWidth", 13}}, pack3Byte(false, F::BGRA_U8(), 2, 13, bgra)},
        {"RGBA to RGB", Shaders::shaderRGBAToBGRAPackedRGB(), F::RGBA_U8(), 2, 12, bgra, F::RGB_U8(),
         {{"oglTexWidth", 12}}, pack3Byte(false, F::RGBA_U8(), 2, 12, bgra)},
    };
    runAll(cases);
}

TEST_F(FragmentPrograms, ThreeByteRgbSurvivesPackingAndUnpacking)
{
    // Three rows of seven pixels: 21 BGR bytes a row do not fill whole four-byte texels.
    ByteVector const bgra = pattern(3 * 7 * 4, 3);
    cv::Mat const image = elements(F::BGRA_U8(), 3, 7, bgra);
    auto const source = upload<Vantrel::FullTexture>(F::BGRA_U8(), 3, 7, image);
    Vantrel::FullTexture packed(F::BGR_U8(), 3, 7);
    Vantrel::FullTexture unpacked(F::BGRA_U8(), 3, 7);
    LinkedProgram const pack(Kalvio::TextureColourspace::shaderBGRAToBGRAPackedBGR());
    LinkedProgram const unpack(Kalvio::TextureColourspace::shaderBGRAPackedBGRToBGRA());
    Kalvio::Shader::Select(pack.id());
    Kalvio::Shader::SetFloat(pack.id(), "oglTexWidth", 7);
    Kalvio::TextureFrameRenderer().render(*source, packed);
    Kalvio::Shader::Select(unpack.id());
    // The unpacking width comes from the packed texture itself, so the round trip needs no
    // hand-computed texel count.
    Kalvio::Shader::SetFloat(unpack.id(), "oglTexWidth", static_cast<float>(packed.texture().cols()));
    Kalvio::TextureFrameRenderer().render(packed, unpacked);
    ByteVector expected = bgra;
    // Packing drops alpha and unpacking makes it opaque, so only the alpha bytes change; every
    // colour byte must survive.
    for (std::size_t i = 3; i < expected.size(); i += 4)
    {
        expected[i] = 255;
    }
    EXPECT_EQ(bytesOf(download(unpacked)), expected);
}

TEST_F(FragmentPrograms, RgbToYCbCr422)
{
    using Shaders = Kalvio::TextureRGBtoYCbCr42x;
    auto const yuyv = P::YCBCR_ITU_T871_YUYV_422_U8();
    auto const nineVn = P::YCBCR_ITU_T871_9VN_422_U10();
    // White, red, blue pairs first, then anything.
    ByteVector bgra = pattern(2 * 24 * 4, 4);
    ByteVector const edges = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 9,
                         255, 0, 0, 255, 255, 0, 0, 255};
    std::copy(edges.begin(), edges.end(), bgra.begin());
    // U15plus1 samples, where 32768 is full scale: times fromU15plus1 it reads as about 1.0, with
    // 32767 just below.
    ByteVector const shorts = fromShorts({32768, 32768, 0, 0, 32768, 16384, 1234, 32767, 100, 0, 32768, 0,
                                     7, 30000, 20000, 10000, 32768, 32768, 32768, 32768, 0, 1, 2, 3,
                                     500, 600, 700, 800, 9000, 8000, 7000, 6000});
    // Past white, past black, and ordinary values.
    ByteVector const floats = fromFloats({1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 1.0f, -0.5f, 0.25f, 1.5f, 1.0f,
                                     0.1f, 0.2f, 0.3f, 1.0f, 0.9f, 0.8f, 0.7f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                     0.33f, 0.66f, 0.99f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f});
    auto const uniforms = [](float width, float range, bool argb) {
        return Uniforms{{"inputRange", range}, {"oglTexWidth", width}, {"inputSwizzle", argb ? 1.0f : 0.0f}};
    };
    // The 9VN program reads no width.
    auto const uniforms9vn = [](float range, bool argb) {
        return Uniforms{{"inputRange", range}, {"inputSwizzle", argb ? 1.0f : 0.0f}};
    };
    std::vector<Case> const cases = {
        {"BGRA to YUYV-422", Shaders::shaderBGRAToYUYV(), F::BGRA_U8(), 2, 8, bgra, yuyv, uniforms(8, 1, false),
         rgbToYuyv(F::BGRA_U8(), 1, false, 2, 8, bgra)},
        {"RGBA to YUYV-422", Shaders::shaderBGRAToYUYV(), F::RGBA_U8(), 1, 8, bgra, yuyv, uniforms(8, 1, false),
         rgbToYuyv(F::RGBA_U8(), 1, false, 1, 8, bgra)},
        {"ARGB to YUYV-422", Shaders::shaderBGRAToYUYV(), F::ARGB_U8(), 1, 8, bgra, yuyv, uniforms(8, 1, true),
         rgbToYuyv(F::ARGB_U8(), 1, true, 1, 8, bgra)},
        {"16-bit ARGB to YUYV-422", Shaders::shaderBGRAToYUYV(), F::ARGB_U15plus1(), 1, 8, shorts, yuyv,
         uniforms(8, fromU15plus1, true), rgbToYuyv(F::ARGB_U15plus1(), fromU15plus1, true, 1, 8, shorts)},
        {"float BGRA to YUYV-422", Shaders::shaderBGRAToYUYV(), F::BGRA_F32(), 1, 8, floats, yuyv,
         uniforms(8, 1, false), rgbToYuyv(F::BGRA_F32(), 1, false, 1, 8, floats)},
        // Three groups of eight pixels in five texels a row.
        {"BGRA to 9VN-422", Shaders::shaderBGRATo9vn10bit422(), F::BGRA_U8(), 2, 24, bgra, nineVn,
         uniforms9vn(1, false), rgbTo9vn422(F::BGRA_U8(), 1, false, 2, 24, bgra)},
        {"ARGB to 9VN-422", Shaders::shaderBGRATo9vn10bit422(), F::ARGB_U8(), 2, 24, bgra, nineVn,
         uniforms9vn(1, true), rgbTo9vn422(F::ARGB_U8(), 1, true, 2, 24, bgra)},
        {"16-bit ARGB to 9VN-422", Shaders::shaderBGRATo9vn10bit422(), F::ARGB_U15plus1(), 1, 8, shorts, nineVn,
         uniforms9vn(fromU15plus1, true), rgbTo9vn422(F::ARGB_U15plus1(), fromU15plus1, true, 1, 8, shorts)},
        {"float BGRA to 9VN-422", Shaders::shaderBGRATo9vn10bit422(), F::BGRA_F32(), 1, 8, floats, nineVn,
         uniforms9vn(1, false), rgbTo9vn422(F::BGRA_F32(), 1, false, 1, 8, floats)},
    };
    runAll(cases);
}

// The worked values: a pure blue pair, and a pair brighter than white.
TEST_F(FragmentPrograms, NineVn422WorkedValues)
{
    // BGRA floats: two pure blue pixels (B 1), then 2, 2, 2 and 3, 3, 3, then two black pairs.
    ByteVector const floats = fromFloats({1, 0, 0, 1, 1, 0, 0, 1, 2, 2, 2, 1, 3, 3, 3, 1,
                                     0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    Case const c{"blue, and past white", Kalvio::TextureRGBtoYCbCr42x::shaderBGRATo9vn10bit422(), F::BGRA_F32(), 1, 8,
                 floats, P::YCBCR_ITU_T871_9VN_422_U10(), {{"inputRange", 1}, {"inputSwizzle", 0}}, {}};
    ByteVector const drawn = draw(c);
    // Four pairs of five bytes for eight pixels.
    ASSERT_EQ(drawn.size(), 20u);
    // Cb 1023, Y0 117, Cr 428, Y1 117.
    EXPECT_EQ(ByteVector(drawn.begin(), drawn.begin() + 5), ByteVector({255, 29, 107, 29, 209}));
    // Y limited to 1: 1023 for both pixels.
    EXPECT_EQ(drawn[6], 255);
    EXPECT_EQ(drawn[8], 255);
    // Mask 0x33 keeps the low bits of Y0 (bits 5 and 4) and Y1 (bits 1 and 0) in the second pair's
    // fifth byte; both 3 means each Y is 1023.
    EXPECT_EQ(drawn[9] & 0x33, 0x33);
}

TEST_F(FragmentPrograms, TwelveBitRgbUnpacking)
{
    using Shaders = Kalvio::TextureToFullFrame;
    // Two rows of three 36-byte groups; each group holds eight pixels as four nine-byte pairs.
    ByteVector groups = pattern(2 * 3 * 36, 5);
    // Samples of 4095 and 0 in the first pair of either layout.
    std::fill(groups.begin(), groups.begin() + 4, 0xFF);
    std::fill(groups.begin() + 4, groups.begin() + 9, 0x00);
    // Here inputSwizzle carries the RGB-or-BGR layout choice and outputSwizzle the ARGB choice.
    auto const uniforms = [](float width, float range, bool rgbLayout, bool argb) {
        return Uniforms{{"outputRange", range},
                        {"oglTexWidth", width},
                        {"inputSwizzle", rgbLayout ? 1.0f : 0.0f},
                        {"outputSwizzle", argb ? 1.0f : 0.0f}};
    };
    auto const dpx = Layout::DpxPacked;
    auto const smpte = Layout::Smpte2110;
    // oglTexWidth is the source width in four-byte texels: 24 pixels are 108 bytes, 27 texels,
    // nine per group; 8 pixels are 36 bytes, 9 texels.
    std::vector<Case> const cases = {
        // Three groups of eight pixels in nine texels a row.
        {"RGB DPX packed to BGRA", Shaders::shaderUnpackRGB12bitLsbDpxToBGRA(), P::RGB_DPX_PACKED_U12(), 2, 24,
         groups, F::BGRA_U8(), uniforms(27, 1, true, false), unpack12Bit(dpx, true, 1, F::BGRA_U8(), 2, 24, groups)},
        // Two pixels: nine bytes in three texels.
        {"BGR DPX packed to 16-bit ARGB", Shaders::shaderUnpackRGB12bitLsbDpxToBGRA(), P::BGR_DPX_PACKED_U12(), 1, 2,
         groups, F::ARGB_U15plus1(), uniforms(3, toU15plus1, false, true),
         unpack12Bit(dpx, false, toU15plus1, F::ARGB_U15plus1(), 1, 2, groups)},
        {"RGB DPX packed to float BGRA", Shaders::shaderUnpackRGB12bitLsbDpxToBGRA(), P::RGB_DPX_PACKED_U12(), 1, 8,
         groups, F::BGRA_F32(), uniforms(9, 1, true, false), unpack12Bit(dpx, true, 1, F::BGRA_F32(), 1, 8, groups)},
        {"BGR DPX packed to RGBA", Shaders::shaderUnpackRGB12bitLsbDpxToBGRA(), P::BGR_DPX_PACKED_U12(), 1, 8,
         groups, F::RGBA_U8(), uniforms(9, 1, false, false), unpack12Bit(dpx, false, 1, F::RGBA_U8(), 1, 8, groups)},
        {"RGB SMPTE 2110 to 16-bit BGRA", Shaders::shaderUnpackRGB12bitMsbSmpte2110ToBGRA(), P::RGB_SMPTE_2110_U12(),
         2, 24, groups, F::BGRA_U16(), uniforms(27, 1, true, false),
         unpack12Bit(smpte, true, 1, F::BGRA_U16(), 2, 24, groups)},
        {"BGR SMPTE 2110 to ARGB", Shaders::shaderUnpackRGB12bitMsbSmpte2110ToBGRA(), P::BGR_SMPTE_2110_U12(), 1, 2,
         groups, F::ARGB_U8(), uniforms(3, 1, false, true), unpack12Bit(smpte, false, 1, F::ARGB_U8(), 1, 2, groups)},
        {"RGB SMPTE 2110 to float BGRA", Shaders::shaderUnpackRGB12bitMsbSmpte2110ToBGRA(), P::RGB_SMPTE_2110_U12(),
         1, 8, groups, F::BGRA_F32(), uniforms(9, 1, true, false),
         unpack12Bit(smpte, true, 1, F::BGRA_F32(), 1, 8, groups)},
        {"BGR SMPTE 2110 to 16-bit ARGB", Shaders::shaderUnpackRGB12bitMsbSmpte2110ToBGRA(), P::BGR_SMPTE_2110_U12(),
         1, 8, groups, F::ARGB_U15plus1(), uniforms(9, toU15plus1, false, true),
         unpack12Bit(smpte, false, toU15plus1, F::ARGB_U15plus1(), 1, 8, groups)},
    };
    runAll(cases);
}

TEST_F(FragmentPrograms, TwelveBitRgbPacking)
{
    using Shaders = Kalvio::TextureToPackedFrame;
    ByteVector const bgra = pattern(2 * 24 * 4, 6);
    ByteVector const shorts = fromShorts({32768, 32768, 0, 16384, 1, 2, 3, 4, 32767, 32768, 30000, 20000,
                                     100, 200, 300, 400, 32768, 0, 32768, 0, 5, 10, 15, 20,
                                     12345, 23456, 3456, 4567, 8, 16, 32, 64});
    // 1.0 packs to 4095 and 0.99999 to 4094: truncation.
    ByteVector const floats = fromFloats({1.0f, 0.99999f, 0.0f, 1.0f, 0.5f, 0.25f, 0.125f, 1.0f, 0.3f, 0.6f, 0.9f, 1.0f,
                                     0.01f, 0.02f, 0.03f, 1.0f, 0.7f, 0.7f, 0.7f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                     0.0f, 0.0f, 0.0f, 1.0f, 0.49f, 0.51f, 0.999f, 1.0f});
    // For packing, outputSwizzle carries the RGB-or-BGR layout choice, the reverse of the
    // unpacking test's assignment.
    auto const uniforms = [](float range, bool argb, bool rgbLayout) {
        return Uniforms{{"inputRange", range},
                        {"inputSwizzle", argb ? 1.0f : 0.0f},
                        {"outputSwizzle", rgbLayout ? 1.0f : 0.0f}};
    };
    auto const dpx = Layout::DpxPacked;
    auto const smpte = Layout::Smpte2110;
    // These cases pass no width uniform to the packing programs.
    std::vector<Case> const cases = {
        // Three groups of eight pixels in nine texels a row.
        {"BGRA to RGB DPX packed", Shaders::shaderPackBGRAtoRGB12bitLsbDpx(), F::BGRA_U8(), 2, 24, bgra,
         P::RGB_DPX_PACKED_U12(), uniforms(1, false, true), pack12Bit(dpx, true, F::BGRA_U8(), 1, 2, 24, bgra)},
        {"float BGRA to BGR DPX packed", Shaders::shaderPackBGRAtoRGB12bitLsbDpx(), F::BGRA_F32(), 1, 8, floats,
         P::BGR_DPX_PACKED_U12(), uniforms(1, false, false), pack12Bit(dpx, false, F::BGRA_F32(), 1, 1, 8, floats)},
        {"16-bit ARGB to RGB DPX packed", Shaders::shaderPackBGRAtoRGB12bitLsbDpx(), F::ARGB_U15plus1(), 1, 8, shorts,
         P::RGB_DPX_PACKED_U12(), uniforms(fromU15plus1, true, true),
         pack12Bit(dpx, true, F::ARGB_U15plus1(), fromU15plus1, 1, 8, shorts)},
        {"ARGB to RGB SMPTE 2110", Shaders::shaderPackBGRAtoRGB12bitMsbSmpte2110(), F::ARGB_U8(), 2, 24, bgra,
         P::RGB_SMPTE_2110_U12(), uniforms(1, true, true), pack12Bit(smpte, true, F::ARGB_U8(), 1, 2, 24, bgra)},
        // Two pixels: nine bytes in three texels.
        {"RGBA to BGR SMPTE 2110", Shaders::shaderPackBGRAtoRGB12bitMsbSmpte2110(), F::RGBA_U8(), 1, 2, bgra,
         P::BGR_SMPTE_2110_U12(), uniforms(1, false, false), pack12Bit(smpte, false, F::RGBA_U8(), 1, 1, 2, bgra)},
        {"float BGRA to RGB SMPTE 2110", Shaders::shaderPackBGRAtoRGB12bitMsbSmpte2110(), F::BGRA_F32(), 1, 8, floats,
         P::RGB_SMPTE_2110_U12(), uniforms(1, false, true), pack12Bit(smpte, true, F::BGRA_F32(), 1, 1, 8, floats)},
    };
    runAll(cases);
}

TEST_F(FragmentPrograms, YCbCr422ToRgb)
{
    using Shaders = Kalvio::TextureYCbCr42xToRGB;
    auto const yuyv = P::YCBCR_ITU_T871_YUYV_422_U8();
    auto const nineVn = P::YCBCR_ITU_T871_9VN_422_U10();
    // Two rows of four texels: eight pixels a row.
    ByteVector const yuyvBytes = pattern(2 * 4 * 4, 7);
    // Two rows of three 20-byte groups; 24 pixels a row are 60 bytes, 15 texels.
    ByteVector const nineVnBytes = pattern(2 * 3 * 20, 8);
    // The YUYV program also declares the interlacing and colour-space choices.
    auto const yuyvUniforms = [](float width, float range, bool argb) {
        // Interlacing and colour space are both 0, the only setting yuyvToRgb models.
        return Uniforms{{"outputRange", range},
                        {"oglTexWidth", width},
                        {"deInterlaceMode", 0},
                        {"colourSpace", 0},
                        {"outputSwizzle", argb ? 1.0f : 0.0f}};
    };
    auto const nineVnUniforms = [](float width, float range, bool argb) {
        return Uniforms{{"outputRange", range}, {"oglTexWidth", width}, {"outputSwizzle", argb ? 1.0f : 0.0f}};
    };
    // No outputRange: the 8-bit program's rule takes no range.
    auto const highByteUniforms = [](float width, bool argb) {
        return Uniforms{{"oglTexWidth", width}, {"outputSwizzle", argb ? 1.0f : 0.0f}};
    };
    // YUYV widths count texels of two pixels each: 8 pixels give 4, 4 give 2.
    std::vector<Case> const cases = {
        // Four pairs in four texels a row.
        {"YUYV-422 to BGRA", Shaders::shaderYCbCr422ToBGRA(), yuyv, 2, 8, yuyvBytes, F::BGRA_U8(),
         yuyvUniforms(4, 1, false), yuyvToRgb(1, F::BGRA_U8(), 2, 8, yuyvBytes)},
        {"YUYV-422 to ARGB", Shaders::shaderYCbCr422ToBGRA(), yuyv, 1, 4, yuyvBytes, F::ARGB_U8(),
         yuyvUniforms(2, 1, true), yuyvToRgb(1, F::ARGB_U8(), 1, 4, yuyvBytes)},
        {"YUYV-422 to 16-bit ARGB", Shaders::shaderYCbCr422ToBGRA(), yuyv, 1, 4, yuyvBytes, F::ARGB_U15plus1(),
         yuyvUniforms(2, toU15plus1, true), yuyvToRgb(toU15plus1, F::ARGB_U15plus1(), 1, 4, yuyvBytes)},
        {"YUYV-422 to float BGRA", Shaders::shaderYCbCr422ToBGRA(), yuyv, 2, 8, yuyvBytes, F::BGRA_F32(),
         yuyvUniforms(4, 1, false), yuyvToRgb(1, F::BGRA_F32(), 2, 8, yuyvBytes)},
        // Three groups of four pairs in five texels a row.
        {"9VN-422 to float BGRA", Shaders::shader2VUY10BitToBGRA(), nineVn, 2, 24, nineVnBytes, F::BGRA_F32(),
         nineVnUniforms(15, 1, false), nineVn422ToRgb(true, 1, F::BGRA_F32(), 2, 24, nineVnBytes)},
        {"9VN-422 to 16-bit BGRA", Shaders::shader2VUY10BitToBGRA(), nineVn, 1, 8, nineVnBytes, F::BGRA_U16(),
         nineVnUniforms(5, 1, false), nineVn422ToRgb(true, 1, F::BGRA_U16(), 1, 8, nineVnBytes)},
        {"9VN-422 to 16-bit ARGB", Shaders::shader2VUY10BitToBGRA(), nineVn, 1, 8, nineVnBytes, F::ARGB_U15plus1(),
         nineVnUniforms(5, toU15plus1, true),
         nineVn422ToRgb(true, toU15plus1, F::ARGB_U15plus1(), 1, 8, nineVnBytes)},
        {"9VN-422 high bytes to BGRA", Shaders::shader2VUY10BitToBGRA8Bit(), nineVn, 2, 24, nineVnBytes,
         F::BGRA_U8(), highByteUniforms(15, false), nineVn422ToRgb(false, 1, F::BGRA_U8(), 2, 24, nineVnBytes)},
        {"9VN-422 high bytes to RGBA", Shaders::shader2VUY10BitToBGRA8Bit(), nineVn, 1, 8, nineVnBytes,
         F::RGBA_U8(), highByteUniforms(5, false), nineVn422ToRgb(false, 1, F::RGBA_U8(), 1, 8, nineVnBytes)},
        {"9VN-422 high bytes to ARGB", Shaders::shader2VUY10BitToBGRA8Bit(), nineVn, 1, 8, nineVnBytes,
         F::ARGB_U8(), highByteUniforms(5, true), nineVn422ToRgb(false, 1, F::ARGB_U8(), 1, 8, nineVnBytes)},
    };
    runAll(cases);
}

TEST_F(FragmentPrograms, AreStoredWithCrLfLineEnds)
{
    // The same fourteen sources the tests above draw.
    std::vector<std::string> const sources = {
        Kalvio::TextureColourspace::shaderBGRToBGRA(),
        Kalvio::TextureColourspace::shaderBGRAPackedBGRToBGRA(),
        Kalvio::TextureColourspace::shaderBGRAPackedRGBToBGRA(),
        Kalvio::TextureColourspace::shaderBGRAToBGRAPackedBGR(),
        Kalvio::TextureColourspace::shaderRGBAToBGRAPackedRGB(),
        Kalvio::TextureRGBtoYCbCr42x::shaderBGRAToYUYV(),
        Kalvio::TextureRGBtoYCbCr42x::shaderBGRATo9vn10bit422(),
        Kalvio::TextureToFullFrame::shaderUnpackRGB12bitLsbDpxToBGRA(),
        Kalvio::TextureToFullFrame::shaderUnpackRGB12bitMsbSmpte2110ToBGRA(),
        Kalvio::TextureToPackedFrame::shaderPackBGRAtoRGB12bitLsbDpx(),
        Kalvio::TextureToPackedFrame::shaderPackBGRAtoRGB12bitMsbSmpte2110(),
        Kalvio::TextureYCbCr42xToRGB::shaderYCbCr422ToBGRA(),
        Kalvio::TextureYCbCr42xToRGB::shader2VUY10BitToBGRA(),
        Kalvio::TextureYCbCr42xToRGB::shader2VUY10BitToBGRA8Bit(),
    };
    for (std::string const& source : sources)
    {
        // rfind with position 0 only matches at the start, so this checks that the version line
        // comes first and ends in CR LF.
        EXPECT_EQ(source.rfind("#version 330 core\r\n", 0), 0u) << source.substr(0, 40);
        std::size_t lineFeeds = 0;
        for (std::size_t i = 0; i < source.size(); ++i)
        {
            if (source[i] == '\n')
            {
                ++lineFeeds;
                // Every line feed must follow a carriage return.
                EXPECT_TRUE(i > 0 && source[i - 1] == '\r') << "a bare line feed";
            }
        }
        // More than five line feeds, so an empty or one-line source cannot pass by having none.
        EXPECT_GT(lineFeeds, 5u);
    }
    // The default vertex shader source, unlike the fragment programs, holds no carriage return at
    // all.
    EXPECT_EQ(Kalvio::Shader::defaultVertexShaderSource.find('\r'), std::string::npos) << "the vertex shader: LF";
}
