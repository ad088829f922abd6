/*
 * Builds two fragment programs that turn RGB source textures into packed YCbCr 4:2:2 rows, and a
 * processor that picks one by source and destination format. Each program is assembled by
 * fragmentProgram from its own text and the shared swizzleAndScaleTexel, which fetches a source
 * pixel, scales it by inputRange and reorders ARGB sources. The constructor's table gives, for
 * each format pair, the program and the scale to use as inputRange. uniforms adds the source width
 * and whether the source is ARGB.
 */
#include "Kalvio/TextureRGBtoYCbCr42x.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/GlslSource.h"
#include "Kalvio/PackedFrameFormat.h"

namespace Kalvio
{

namespace TextureRGBtoYCbCr42xShaders
{
namespace
{

// Red, green and blue of source pixel x of a row, times "inputRange"; a
// swizzled source holds A, R, G, B. A fetch past the row's end reads its
// last pixel.
char const* const swizzleAndScaleTexel = R"(uniform float inputRange;
uniform float inputSwizzle;

vec3 swizzleAndScaleTexel(int x, int row)
{
    vec4 texel = texelFetch(tex, ivec2(min(x, textureSize(tex, 0).x - 1), row), 0) * inputRange;
    return inputSwizzle == 1.0 ? texel.gba : texel.rgb;
}
)";

} // namespace

// Each destination texel covers source pixels x and x + 1, with x = 2 * fragment x + pixelOffset.
// The vector written is (Y1, Cb, Y0, Cr) in r, g, b, a, which a GL_BGRA destination stores as the
// bytes Y0, Cb, Y1, Cr.
std::string shaderBGRAToYUYV()
{
    return fragmentProgram({R"(// Texel n of a "YUYV-422" row, Y0, Cb, Y1, Cr in a GL_BGRA destination, from
// source pixels 2n and 2n + 1: Y, Cb and Cr of each pixel clamped, then the
// chroma of the two averaged.
uniform float oglTexWidth;
uniform float activeTexWidth;
uniform float convertToSMPTERange;
uniform float packForQuadrants;
uniform float oglTexHeight;
uniform float pixelOffset;
uniform float lineOffset;
uniform float switchOrder;
uniform int invertV;
uniform float imageHeight;
)",
                            swizzleAndScaleTexel, R"(
vec3 rgb2YCbCrFull(vec3 c)
{
    return clamp(vec3(0.299 * c.r + 0.587 * c.g + 0.114 * c.b,
                      0.5 - 0.169 * c.r - 0.331 * c.g + 0.5 * c.b,
                      0.5 + 0.5 * c.r - 0.419 * c.g - 0.081 * c.b), 0.0, 1.0);
}

vec3 rgb2YCbCrRec709(vec3 c)
{
    return clamp(vec3(16.0 / 255.0 + 0.183 * c.r + 0.614 * c.g + 0.062 * c.b,
                      0.5 - 0.101 * c.r - 0.339 * c.g + 0.439 * c.b,
                      0.5 + 0.439 * c.r - 0.399 * c.g - 0.040 * c.b), 0.0, 1.0);
}

vec3 yCbCrOf(vec3 c)
{
    return convertToSMPTERange == 1.0 ? rgb2YCbCrRec709(c) : rgb2YCbCrFull(c);
}

void main()
{
    int x = int(gl_FragCoord.x) * 2 + int(pixelOffset);
    int row = int(gl_FragCoord.y) - int(lineOffset);
    if (packForQuadrants == 1.0)
    {
        // The four quarters of the rows each take one quadrant of the source.
        int quarter = int(oglTexHeight / 4.0);
        int halfWidth = int(oglTexWidth / 2.0);
        int halfHeight = int(oglTexHeight / 2.0);
        int line = int(gl_FragCoord.y);
        int limit;
        if (line >= 3 * quarter)
        {
            row = (row - 3 * quarter) * 2 + halfHeight;
            x += halfWidth;
            limit = int(oglTexWidth);
        }
        else if (line >= 2 * quarter)
        {
            row = (row - halfHeight) * 2 + halfHeight;
            limit = halfWidth;
        }
        else if (line >= quarter)
        {
            row = (row - halfHeight / 2) * 2;
            x += halfWidth;
            limit = int(oglTexWidth);
        }
        else
        {
            row = row * 2;
            limit = halfWidth;
        }
        if (x >= limit)
        {
            x -= halfWidth;
            row += 1;
        }
    }
    if (invertV > 0)
    {
        row = int(imageHeight) - row - 1;
    }
    vec3 first = yCbCrOf(swizzleAndScaleTexel(x, row));
    vec3 second = yCbCrOf(swizzleAndScaleTexel(x + 1, row));
    fragColor = vec4(second.x, (first.y + second.y) / 2.0, first.x, (first.z + second.z) / 2.0);
}
)"});
}

// Each group of five destination texels is 20 bytes: four pairs of five bytes, covering source
// pixels 8 * group to 8 * group + 7. Texel n carries bytes 4 * (n % 5) to 4 * (n % 5) + 3 of its
// group, which can span two pairs. For n = 1, bytes 4 to 7 are the low-bit byte of pair 0 and the
// first three bytes of pair 1, read from source pixels 0 and 2.
std::string shaderBGRATo9vn10bit422()
{
    // Codes are rounded into 0 to 1023. A pair's first four bytes are each code shifted right by
    // 2, and the fifth packs the low two bits of the four codes from high to low, so code 1023
    // gives 255 and low bits 3. The zyxw swizzle puts byte 0 in blue, which a GL_BGRA destination
    // stores first.
    return fragmentProgram({R"(// Texel n of a "9VN-422" row in a GL_BGRA destination: five texels hold the
// 20 bytes of four pixel pairs, each pair Cb, Y0, Cr, Y1 high bytes and a
// byte of their low bits.
uniform int invertV;
uniform int imageHeight;
)",
                            swizzleAndScaleTexel, R"(
vec3 bgrtoyuv(vec3 c)
{
    float y = min(1.0, 0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
    float cb = 0.5 * c.b - 0.168736 * c.r - 0.331264 * c.g + 0.5;
    float cr = 0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b + 0.5;
    return vec3(y, cb, cr);
}

// Cb, Y0, Cr, Y1 of the pair starting at source pixel x, as 10-bit codes.
ivec4 yuvyuvAve(int x, int row)
{
    vec3 first = bgrtoyuv(swizzleAndScaleTexel(x, row));
    vec3 second = bgrtoyuv(swizzleAndScaleTexel(x + 1, row));
    return ivec4(floor((first.y + second.y) / 2.0 * 1023.0 + 0.5), floor(first.x * 1023.0 + 0.5),
                 floor((first.z + second.z) / 2.0 * 1023.0 + 0.5), floor(second.x * 1023.0 + 0.5));
}

// Byte k (0 to 4) of a pair's five bytes.
int pairByte(ivec4 codes, int k)
{
    if (k < 4)
    {
        return codes[k] >> 2;
    }
    return ((codes.x & 3) << 6) | ((codes.y & 3) << 4) | ((codes.z & 3) << 2) | (codes.w & 3);
}

// Byte i (0 to 19) of the group, from the one or two pairs this texel covers.
int groupByte(int i, int firstPair, ivec4 first, ivec4 second)
{
    int pair = i / 5;
    return pairByte(pair == firstPair ? first : second, i - pair * 5);
}

void main()
{
    int n = int(gl_FragCoord.x);
    int row = int(gl_FragCoord.y);
    if (invertV > 0)
    {
        row = imageHeight - row - 1;
    }
    int group = n / 5;
    int firstByte = (n - group * 5) * 4;
    int firstPair = firstByte / 5;
    int lastPair = (firstByte + 3) / 5;
    ivec4 first = yuvyuvAve(group * 8 + firstPair * 2, row);
    ivec4 second = lastPair == firstPair ? first : yuvyuvAve(group * 8 + lastPair * 2, row);
    vec4 bytes = vec4(groupByte(firstByte, firstPair, first, second), groupByte(firstByte + 1, firstPair, first, second),
                      groupByte(firstByte + 2, firstPair, first, second), groupByte(firstByte + 3, firstPair, first, second));
    fragColor = clamp(bytes.zyxw / 255.0, 0.0, 1.0);
}
)"});
}

} // namespace TextureRGBtoYCbCr42xShaders

namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// 16-bit storage whose full scale is 32768.
float const u15plus1Range = 65535.0f / 32768.0f;

} // namespace

// If a 16-bit source texture is normalised by 65535, a stored 32768 reads as 32768 / 65535, and
// times u15plus1Range (65535 / 32768) gives 1.0. 8-bit and float sources use scale 1.0.
TextureRGBtoYCbCr42x::TextureRGBtoYCbCr42x(Vantrel::FrameFormat const& destination)
    : ShaderTextureProcessor(destination, "YCbCr 4:2:2 conversion is not supported from ", "inputRange"),
      m_toYUYV(shaderBGRAToYUYV()),
      m_to9vn422(shaderBGRATo9vn10bit422())
{
    // Each row is source format, destination format, program and inputRange scale. All four
    // channel orders share one program per destination, with only ARGB flagged for the swizzle.
    fillTable({
        {F::ARGB_U8(), P::YCBCR_ITU_T871_YUYV_422_U8(), m_toYUYV, 1.0f},
        {F::ARGB_U8(), P::YCBCR_ITU_T871_9VN_422_U10(), m_to9vn422, 1.0f},
        {F::ARGB_U15plus1(), P::YCBCR_ITU_T871_YUYV_422_U8(), m_toYUYV, u15plus1Range},
        {F::ARGB_U15plus1(), P::YCBCR_ITU_T871_9VN_422_U10(), m_to9vn422, u15plus1Range},
        {F::RGBA_U8(), P::YCBCR_ITU_T871_YUYV_422_U8(), m_toYUYV, 1.0f},
        {F::RGBA_U8(), P::YCBCR_ITU_T871_9VN_422_U10(), m_to9vn422, 1.0f},
        {F::BGRA_U8(), P::YCBCR_ITU_T871_YUYV_422_U8(), m_toYUYV, 1.0f},
        {F::BGRA_U8(), P::YCBCR_ITU_T871_9VN_422_U10(), m_to9vn422, 1.0f},
        {F::BGRA_F32(), P::YCBCR_ITU_T871_YUYV_422_U8(), m_toYUYV, 1.0f},
        {F::BGRA_F32(), P::YCBCR_ITU_T871_9VN_422_U10(), m_to9vn422, 1.0f},
    });
}

// Only a source whose channelFormat is exactly "ARGB" gets inputSwizzle 1; oglTexWidth is the
// source's column count.
TextureRGBtoYCbCr42x::Uniforms TextureRGBtoYCbCr42x::uniforms(Vantrel::FullTexture const& source) const
{
    return {
        {"oglTexWidth", static_cast<float>(source.cols())},
        {"colourSpace", 0.0f},
        {"inputSwizzle", source.format().channelFormat == "ARGB" ? 1.0f : 0.0f},
    };
}

// Returns the same text as the namespace function, so the program is reachable through the class
// too.
std::string TextureRGBtoYCbCr42x::shaderBGRAToYUYV()
{
    return TextureRGBtoYCbCr42xShaders::shaderBGRAToYUYV();
}

std::string TextureRGBtoYCbCr42x::shaderBGRATo9vn10bit422()
{
    return TextureRGBtoYCbCr42xShaders::shaderBGRATo9vn10bit422();
}

} // namespace Kalvio
