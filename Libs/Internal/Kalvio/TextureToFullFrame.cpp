/*
 * Unpacks rows of 12-bit packed RGB into full RGB textures, in the DPX layout with low bits first
 * and the SMPTE ST 2110 layout with high bits first. twelveBitUnpack builds one fragment program
 * from a layout's byte-order and bit-extraction expressions. The constructor registers, for every
 * source and destination format pair, which of the two programs to use and its outputRange scale.
 * uniforms supplies the texture width and flags for source and destination channel order.
 */
#include "Kalvio/TextureToFullFrame.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/GlslSource.h"
#include "Kalvio/PackedFrameFormat.h"

namespace Kalvio
{

namespace TextureToFullFrameShaders
{
namespace
{

// Pixel n of a 12-bit row: two pixels in 9 bytes, eight pixels in nine
// texels of a GL_BGRA view, so the pixel's bytes start phase / 2 bytes into
// texel n + n / 8 and the one after. "oglTexWidth" is the source width in
// texels. The layout gives the first, second and third sample of an even
// and of an odd pixel from the bytes b[o] to b[o + 4]; byteOrder turns a
// texel's bytes, in memory order, into the order the layout reads.
std::string twelveBitUnpack(char const* layout, char const* uniforms, char const* byteOrder, char const* even,
                            char const* odd)
{
    // For n = 3: group 0 and phase 3, so texels 3 and 4 are read and o = 1, giving row bytes 13 to
    // 17. Pixels 2 and 3 share bytes 9 to 17, and pixel 3 starts in the upper half of byte 13.
    // Sampling at the texel centre, (index + 0.5) / oglTexWidth, returns one texel's bytes under
    // nearest filtering. Samples are divided by 4095 and scaled by outputRange. The first and
    // third samples are swapped unless inputSwizzle is 1, and for outputSwizzle 1 alpha moves to
    // the first channel.
    return fragmentProgram({"// ", layout, R"(
uniform float oglTexWidth;
uniform float activeTexWidth;
uniform float outputRange;
uniform float inputSwizzle;
uniform float outputSwizzle;
)",
                            uniforms, R"(
ivec4 bytesOf(vec4 texel)
{
    ivec4 bytes = ivec4(floor(texel.bgra * 255.0 + 0.5));
    return )", byteOrder, R"(;
}

void main()
{
    int n = int(gl_FragCoord.x);
    int group = n / 8;
    int phase = n - group * 8;
    float x = (float(n + group) + 0.5) / oglTexWidth;
    ivec4 low = bytesOf(texture(tex, vec2(x, texCoordVarying.y)));
    ivec4 high = bytesOf(texture(tex, vec2(x + 1.0 / oglTexWidth, texCoordVarying.y)));
    int b[8] = int[8](low.x, low.y, low.z, low.w, high.x, high.y, high.z, high.w);
    int o = phase / 2;
    ivec3 samples = phase % 2 == 0 ? ivec3()", even, R"() : ivec3()", odd, R"();
    vec4 colour = vec4(vec3(samples) / 4095.0, 1.0) * outputRange;
    vec4 ordered = inputSwizzle == 1.0 ? colour : colour.bgra;
    fragColor = outputSwizzle == 1.0 ? ordered.argb : ordered;
}
)"});
}

} // namespace

std::string shaderUnpackRGB12bitLsbDpxToBGRA()
{
    // When swapEndian is 1, bytes.wzyx reverses the four bytes of each texel. The even pixel's
    // first sample is b[o] with the low nibble of b[o + 1] above it.
    return twelveBitUnpack("DPX packed 12-bit, least significant bits first.", "uniform float swapEndian;\n",
                           "swapEndian == 1.0 ? bytes.wzyx : bytes",
                           "b[o] | ((b[o + 1] & 15) << 8), (b[o + 1] >> 4) | (b[o + 2] << 4), b[o + 3] | ((b[o + 4] & 15) << 8)",
                           "(b[o] >> 4) | (b[o + 1] << 4), b[o + 2] | ((b[o + 3] & 15) << 8), (b[o + 3] >> 4) | (b[o + 4] << 4)");
}

std::string shaderUnpackRGB12bitMsbSmpte2110ToBGRA()
{
    // Here each sample's high bits come first: the even pixel's first sample is b[o] shifted up by
    // 4 with the top nibble of b[o + 1] below it.
    return twelveBitUnpack("SMPTE ST 2110 12-bit, most significant bits first.", "", "bytes",
                           "(b[o] << 4) | (b[o + 1] >> 4), ((b[o + 1] & 15) << 8) | b[o + 2], (b[o + 3] << 4) | (b[o + 4] >> 4)",
                           "((b[o] & 15) << 8) | b[o + 1], (b[o + 2] << 4) | (b[o + 3] >> 4), ((b[o + 3] & 15) << 8) | b[o + 4]");
}

} // namespace TextureToFullFrameShaders

namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// Full scale of 16-bit storage that runs to 32768, in single precision.
float const u15plus1Range = 32768.0f / 65535.0f;

} // namespace

// u15plus1Range, 32768 / 65535, makes 1.0 land on 32768 if the destination is normalised by 65535;
// BGRA_U16 uses 1.0 and so runs to the full 65535.
TextureToFullFrame::TextureToFullFrame(Vantrel::FrameFormat const& destination)
    : ShaderTextureProcessor(destination, "RGB conversion is not supported from ", "outputRange"),
      m_unpackDpx(shaderUnpackRGB12bitLsbDpxToBGRA()),
      m_unpackSmpte2110(shaderUnpackRGB12bitMsbSmpte2110ToBGRA())
{
    // Only the SMPTE ST 2110 sources list a BGRA_U16 destination.
    fillTable({
        {P::RGB_DPX_PACKED_U12(), F::ARGB_U8(), m_unpackDpx, 1.0f},
        {P::RGB_DPX_PACKED_U12(), F::ARGB_U15plus1(), m_unpackDpx, u15plus1Range},
        {P::RGB_DPX_PACKED_U12(), F::BGRA_U8(), m_unpackDpx, 1.0f},
        {P::RGB_DPX_PACKED_U12(), F::BGRA_F32(), m_unpackDpx, 1.0f},
        {P::RGB_DPX_PACKED_U12(), F::RGBA_U8(), m_unpackDpx, 1.0f},
        {P::BGR_DPX_PACKED_U12(), F::ARGB_U8(), m_unpackDpx, 1.0f},
        {P::BGR_DPX_PACKED_U12(), F::ARGB_U15plus1(), m_unpackDpx, u15plus1Range},
        {P::BGR_DPX_PACKED_U12(), F::BGRA_U8(), m_unpackDpx, 1.0f},
        {P::BGR_DPX_PACKED_U12(), F::BGRA_F32(), m_unpackDpx, 1.0f},
        {P::BGR_DPX_PACKED_U12(), F::RGBA_U8(), m_unpackDpx, 1.0f},
        {P::RGB_SMPTE_2110_U12(), F::ARGB_U8(), m_unpackSmpte2110, 1.0f},
        {P::RGB_SMPTE_2110_U12(), F::ARGB_U15plus1(), m_unpackSmpte2110, u15plus1Range},
        {P::RGB_SMPTE_2110_U12(), F::BGRA_U8(), m_unpackSmpte2110, 1.0f},
        {P::RGB_SMPTE_2110_U12(), F::BGRA_U16(), m_unpackSmpte2110, 1.0f},
        {P::RGB_SMPTE_2110_U12(), F::BGRA_F32(), m_unpackSmpte2110, 1.0f},
        {P::RGB_SMPTE_2110_U12(), F::RGBA_U8(), m_unpackSmpte2110, 1.0f},
        {P::BGR_SMPTE_2110_U12(), F::ARGB_U8(), m_unpackSmpte2110, 1.0f},
        {P::BGR_SMPTE_2110_U12(), F::ARGB_U15plus1(), m_unpackSmpte2110, u15plus1Range},
        {P::BGR_SMPTE_2110_U12(), F::BGRA_U8(), m_unpackSmpte2110, 1.0f},
        {P::BGR_SMPTE_2110_U12(), F::BGRA_U16(), m_unpackSmpte2110, 1.0f},
        {P::BGR_SMPTE_2110_U12(), F::BGRA_F32(), m_unpackSmpte2110, 1.0f},
        {P::BGR_SMPTE_2110_U12(), F::RGBA_U8(), m_unpackSmpte2110, 1.0f},
    });
}

// inputSwizzle is 1 for the RGB-ordered layouts, which keep sample order, and 0 for the BGR ones,
// which get the first and third samples swapped. oglTexWidth is the packed texture's width in
// texels, not its pixel count.
TextureToFullFrame::Uniforms TextureToFullFrame::uniforms(Vantrel::PackedTexture const& source) const
{
    std::string const layout = source.format().channelFormat;
    return {
        {"oglTexWidth", static_cast<float>(source.texture().cols())},
        {"inputSwizzle", layout == "RGB-DPX-PACKED" || layout == "RGB-SMPTE-2110" ? 1.0f : 0.0f},
        {"outputSwizzle", m_destination.channelFormat == "ARGB" ? 1.0f : 0.0f},
    };
}

// Returns the same text as the namespace function, so the program is reachable through the class
// too.
std::string TextureToFullFrame::shaderUnpackRGB12bitLsbDpxToBGRA()
{
    return TextureToFullFrameShaders::shaderUnpackRGB12bitLsbDpxToBGRA();
}

std::string TextureToFullFrame::shaderUnpackRGB12bitMsbSmpte2110ToBGRA()
{
    return TextureToFullFrameShaders::shaderUnpackRGB12bitMsbSmpte2110ToBGRA();
}

} // namespace Kalvio
