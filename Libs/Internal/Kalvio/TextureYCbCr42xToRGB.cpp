/*
 * Builds the fragment programs that turn YCbCr 4:2:2 rows into RGBA texels, and the processor that
 * chooses among them. fragmentProgram splices two shared GLSL snippets into each program: the
 * full-range conversion and the "9VN-422" pair locator. The constructor compiles all three
 * programs and uses fillTable to map each source and destination pair to one program and an output
 * range. For each draw, uniforms supplies the source texel width, fixed deinterlace and
 * colour-space flags, and the ARGB swizzle.
 */
#include "Kalvio/TextureYCbCr42xToRGB.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/GlslSource.h"
#include "Kalvio/PackedFrameFormat.h"

namespace Kalvio
{

namespace TextureYCbCr42xToRGBShaders
{
namespace
{

// ITU-T T.871 full range, chroma centred on 0.
char const* const fullRange = R"(
vec3 fullRange(float y, float u, float v)
{
    return vec3(y + 1.402 * v, y - 0.344136 * u - 0.714136 * v, y + 1.772 * u);
}
)";

// Pair n / 2 of a "9VN-422" row is five bytes, Cb, Y0, Cr, Y1 high bytes and
// a byte of their low bits, that start o bytes into texel floor(pair x 5/4)
// and run into the next. "oglTexWidth" is the source width in texels.
char const* const nineVnPair = R"(uniform float oglTexWidth;
uniform float activeTexWidth;

void pairTexels(int n, out vec4 low, out vec4 high, out int o)
{
    int pair = n / 2;
    int firstTexel = pair * 5 / 4;
    float x = (float(firstTexel) + 0.5) / oglTexWidth;
    low = texture(tex, vec2(x, texCoordVarying.y));
    high = texture(tex, vec2(x + 1.0 / oglTexWidth, texCoordVarying.y));
    o = pair * 5 - firstTexel * 4;
}
)";

} // namespace

std::string shaderYCbCr422ToBGRA()
{
    return fragmentProgram({R"(// Pixel n from texel n / 2 of a "YUYV-422" row, Y0, Cb, Y1, Cr in a GL_BGRA
// view. "oglTexWidth" is the source width in texels.
uniform float oglTexWidth;
uniform float activeTexWidth;
uniform float outputRange;
uniform float outputSwizzle;
uniform float colourSpace;
uniform float deInterlaceMode;
)",
                            fullRange, R"(
void main()
{
    float v = texCoordVarying.y;
    if (deInterlaceMode == 1.0)
    {
        v = v * 2.0;
        if (v > 1.0)
        {
            discard;
        }
    }
    vec4 texel = texture(tex, vec2(gl_FragCoord.x * 0.5 / oglTexWidth, v));
    float y = int(gl_FragCoord.x) % 2 == 0 ? texel.b : texel.r;
    float cb = texel.g;
    float cr = texel.a;
    vec3 rgb;
    if (colourSpace == 1.0)
    {
        float luma = (y - (16.0 / 255.0 + 1.0 / 512.0)) * 1.164;
        float u = cb - 128.0 / 255.0;
        float w = cr - 128.0 / 255.0;
        rgb = vec3(luma + 1.793 * w, luma - 0.534 * w - 0.213 * u, luma + 2.115 * u);
    }
    else
    {
        rgb = fullRange(y, cb - 0.5 + 1.0 / 512.0, cr - 0.5 + 1.0 / 512.0);
    }
    fragColor = clamp(vec4(rgb, 1.0), 0.0, 1.0) * outputRange;
    if (outputSwizzle == 1.0)
    {
        fragColor = fragColor.argb;
    }
}
)"});
}

// Finds pair n / 2 with pairTexels and reads eight bytes in memory order (low.bgra, then
// high.bgra), rounding each back to an integer. Each 10-bit component is a high byte shifted left
// by two plus two bits from the fifth byte. For pair 3, o = 15 - 3 * 4 = 3, so Cb is (b[3] << 2) |
// ((b[7] >> 6) & 3). o is at most 3, so b[o + 4] stays inside the eight bytes. Components are
// divided by 1023 and chroma is centred by subtracting 0.5.
std::string shader2VUY10BitToBGRA()
{
    return fragmentProgram({R"(// Pixel n of a "9VN-422" row, all ten bits, in a GL_BGRA view.
uniform float outputRange;
uniform float outputSwizzle;
)",
                            nineVnPair, fullRange, R"(
void main()
{
    int n = int(gl_FragCoord.x);
    vec4 low;
    vec4 high;
    int o;
    pairTexels(n, low, high, o);
    ivec4 first = ivec4(floor(low.bgra * 255.0 + 0.5));
    ivec4 second = ivec4(floor(high.bgra * 255.0 + 0.5));
    int b[8] = int[8](first.x, first.y, first.z, first.w, second.x, second.y, second.z, second.w);
    int cb = (b[o] << 2) | ((b[o + 4] >> 6) & 3);
    int y0 = (b[o + 1] << 2) | ((b[o + 4] >> 4) & 3);
    int cr = (b[o + 2] << 2) | ((b[o + 4] >> 2) & 3);
    int y1 = (b[o + 3] << 2) | (b[o + 4] & 3);
    float y = float(n % 2 == 0 ? y0 : y1) / 1023.0;
    vec3 rgb = fullRange(y, float(cb) / 1023.0 - 0.5, float(cr) / 1023.0 - 0.5);
    fragColor = clamp(vec4(rgb, 1.0), 0.0, 1.0) * outputRange;
    if (outputSwizzle == 1.0)
    {
        fragColor = fragColor.argb;
    }
}
)"});
}

// Reads b[o] to b[o + 3] as normalised floats straight from the two texels, with none of the
// integer rounding of the ten-bit program. Chroma is centred with the same 0.5 - 1/512 offset as
// the YUYV program.
std::string shader2VUY10BitToBGRA8Bit()
{
    return fragmentProgram({R"(// Pixel n of a "9VN-422" row from the high bytes alone, in a GL_BGRA view;
// the low bits are ignored. No clamp: the 8-bit store clamps.
uniform float outputSwizzle;
)",
                            nineVnPair, fullRange, R"(
void main()
{
    int n = int(gl_FragCoord.x);
    vec4 low;
    vec4 high;
    int o;
    pairTexels(n, low, high, o);
    float b[8] = float[8](low.b, low.g, low.r, low.a, high.b, high.g, high.r, high.a);
    float y = n % 2 == 0 ? b[o + 1] : b[o + 3];
    vec3 rgb = fullRange(y, b[o] - 0.5 + 1.0 / 512.0, b[o + 2] - 0.5 + 1.0 / 512.0);
    fragColor = vec4(rgb, 1.0);
    if (outputSwizzle == 1.0)
    {
        fragColor = fragColor.argb;
    }
}
)"});
}

} // namespace TextureYCbCr42xToRGBShaders

namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// Full scale of 16-bit storage that runs to 32768, in single precision.
float const u15plus1Range = 32768.0f / 65535.0f;

} // namespace

// "9VN-422" takes the 8-bit program for every 8-bit destination; that
// program has no range uniform.
TextureYCbCr42xToRGB::TextureYCbCr42xToRGB(Vantrel::FrameFormat const& destination)
    : ShaderTextureProcessor(destination, "RGB conversion is not supported from ", "outputRange"),
      m_fromYUYV(shaderYCbCr422ToBGRA()),
      m_from9vn422(shader2VUY10BitToBGRA()),
      m_from9vn422HighBytes(shader2VUY10BitToBGRA8Bit())
{
    // Each row is source, destination, program and range. "YUYV-422" uses one program for all five
    // destinations, and u15plus1Range = 32768 / 65535 scales its clamped 1.0 so it stores as 32768
    // in ARGB_U15plus1. "9VN-422" keeps all ten bits for ARGB_U15plus1, BGRA_U16 and BGRA_F32.
    fillTable({
        {P::YCBCR_ITU_T871_YUYV_422_U8(), F::ARGB_U8(), m_fromYUYV, 1.0f},
        {P::YCBCR_ITU_T871_YUYV_422_U8(), F::ARGB_U15plus1(), m_fromYUYV, u15plus1Range},
        {P::YCBCR_ITU_T871_YUYV_422_U8(), F::BGRA_U8(), m_fromYUYV, 1.0f},
        {P::YCBCR_ITU_T871_YUYV_422_U8(), F::BGRA_F32(), m_fromYUYV, 1.0f},
        {P::YCBCR_ITU_T871_YUYV_422_U8(), F::RGBA_U8(), m_fromYUYV, 1.0f},
        {P::YCBCR_ITU_T871_9VN_422_U10(), F::ARGB_U8(), m_from9vn422HighBytes, {}},
        {P::YCBCR_ITU_T871_9VN_422_U10(), F::ARGB_U15plus1(), m_from9vn422, u15plus1Range},
        {P::YCBCR_ITU_T871_9VN_422_U10(), F::BGRA_U16(), m_from9vn422, 1.0f},
        {P::YCBCR_ITU_T871_9VN_422_U10(), F::BGRA_F32(), m_from9vn422, 1.0f},
        {P::YCBCR_ITU_T871_9VN_422_U10(), F::BGRA_U8(), m_from9vn422HighBytes, {}},
        {P::YCBCR_ITU_T871_9VN_422_U10(), F::RGBA_U8(), m_from9vn422HighBytes, {}},
    });
}

// oglTexWidth is the source's column count in texels, which the programs need to turn a texel
// index into a normalised coordinate. deInterlaceMode and colourSpace are always 0 here, so the
// YUYV program always takes its full-range path and never discards. outputSwizzle is 1 only for
// ARGB destinations, moving alpha to the front.
TextureYCbCr42xToRGB::Uniforms TextureYCbCr42xToRGB::uniforms(Vantrel::PackedTexture const& source) const
{
    return {
        {"oglTexWidth", static_cast<float>(source.texture().cols())},
        {"deInterlaceMode", 0.0f},
        {"colourSpace", 0.0f},
        {"outputSwizzle", m_destination.channelFormat == "ARGB" ? 1.0f : 0.0f},
    };
}

// The three static members forward to the namespace functions, giving access to the program text
// without a processor.
std::string TextureYCbCr42xToRGB::shaderYCbCr422ToBGRA()
{
    return TextureYCbCr42xToRGBShaders::shaderYCbCr422ToBGRA();
}

std::string TextureYCbCr42xToRGB::shader2VUY10BitToBGRA()
{
    return TextureYCbCr42xToRGBShaders::shader2VUY10BitToBGRA();
}

std::string TextureYCbCr42xToRGB::shader2VUY10BitToBGRA8Bit()
{
    return TextureYCbCr42xToRGBShaders::shader2VUY10BitToBGRA8Bit();
}

} // namespace Kalvio
