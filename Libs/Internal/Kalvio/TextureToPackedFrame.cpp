/*
 * Builds the GLSL fragment programs that pack RGB(A) texels into 12-bit RGB rows, and the
 * processor that runs them. twelveBitPack assembles each program from shared code plus three
 * per-layout parts: a table of nine pair-byte expressions, an optional row rule and an optional
 * final step. The DPX and SMPTE ST 2110 programs differ only in those parts. The constructor
 * compiles both programs and uses fillTable to register which source and destination formats each
 * one serves, with a range factor for the source. uniforms supplies the source and destination
 * swizzle flags for each draw.
 */
#include "Kalvio/TextureToPackedFrame.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/GlslSource.h"
#include "Kalvio/PackedFrameFormat.h"

#include <array>
#include <cstddef>

namespace Kalvio
{

namespace TextureToPackedFrameShaders
{
namespace
{

using PairBytes = std::array<char const*, 9>;

// Texel n of a 12-bit row in a GL_BGRA destination: nine texels hold the 36
// bytes of eight pixels, two pixels in 9 bytes. Texel phase q holds bytes
// 4q to 4q + 3 of the group, made from source pixels q - 1 and q of the
// group (pixel 0 alone for q = 0, pixel 7 alone for q = 8). Samples are
// truncated, not rounded. The layout gives byte k of a pair from the
// samples of its pixels a and b; rowRule may move the source row, and
// finish the written texel.
std::string twelveBitPack(char const* layout, char const* uniforms, PairBytes const& bytes, char const* rowRule,
                          char const* finish)
{
    // Emits an if/else chain with one branch per byte of the pair, because the generated pairByte
    // picks its expression by k at run time. For the DPX table, k == 1 becomes value = ((a.x >> 8)
    // & 15) | ((a.y & 15) << 4).
    std::string pairByte;
    for (std::size_t k = 0; k < bytes.size(); ++k)
    {
        pairByte += "    " + std::string(k == 0 ? "" : "else ") + "if (k == " + std::to_string(k) +
                    ") value = " + bytes[k] + ";\n";
    }
    // The fragments join in this order: the layout note, the common uniforms, the caller's
    // uniforms, samplesAt, the generated pairByte, groupByte, then main. rowRule goes in before
    // the group arithmetic and finish goes in after fragColor is set. Trace for texel n = 13:
    // group 1, phase 4, firstPixel 3, so pixels 11 and 12 are fetched and group bytes 16 to 19 are
    // written. Bytes 16 and 17 close pair 1, where b is pixel 11, and bytes 18 and 19 open pair 2,
    // where a is pixel 12. samplesAt clamps x to the last column, so groups past the row end
    // repeat that pixel.
    return fragmentProgram({"// ", layout, R"(
uniform float inputRange;
uniform float inputSwizzle;
uniform float outputSwizzle;
)",
                            uniforms, R"(
// The three 12-bit samples of a source pixel, in stored order.
ivec3 samplesAt(int x, int row)
{
    vec4 texel = texelFetch(tex, ivec2(min(x, textureSize(tex, 0).x - 1), row), 0) * inputRange;
    vec3 rgb = inputSwizzle == 1.0 ? texel.gba : texel.rgb;
    return ivec3((outputSwizzle == 1.0 ? rgb : rgb.bgr) * 4095.0);
}

// Byte k (0 to 8) of the pair of pixels a and b.
int pairByte(int k, ivec3 a, ivec3 b)
{
    int value = 0;
)",
                            pairByte, R"(    return value & 255;
}

// Byte i (0 to 35) of the group, from the pixels firstPixel (samples first)
// and the one after it (samples second).
int groupByte(int i, int firstPixel, ivec3 first, ivec3 second)
{
    int pair = i / 9;
    ivec3 a = 2 * pair == firstPixel ? first : second;
    ivec3 b = 2 * pair + 1 == firstPixel ? first : second;
    return pairByte(i - pair * 9, a, b);
}

void main()
{
    int n = int(gl_FragCoord.x);
    int row = int(gl_FragCoord.y);
)",
                            rowRule, R"(    int group = n / 9;
    int phase = n - group * 9;
    int firstPixel = max(phase - 1, 0);
    ivec3 first = samplesAt(group * 8 + firstPixel, row);
    ivec3 second = samplesAt(group * 8 + min(phase, 7), row);
    int firstByte = phase * 4;
    vec4 bytes = vec4(groupByte(firstByte, firstPixel, first, second), groupByte(firstByte + 1, firstPixel, first, second),
                      groupByte(firstByte + 2, firstPixel, first, second), groupByte(firstByte + 3, firstPixel, first, second));
    fragColor = clamp(bytes.zyxw / 255.0, 0.0, 1.0);
)",
                            finish, "}\n"});
}

} // namespace

// The samples of a pair alternate. The first keeps its low eight bits in a whole byte and puts its
// top four in the low nibble of the next byte. That byte's high nibble holds the low four bits of
// the second sample, whose top eight bits fill the third byte. No row rule or finish is given, so
// rows keep their order.
std::string shaderPackBGRAtoRGB12bitLsbDpx()
{
    return twelveBitPack("DPX packed 12-bit, least significant bits first.", "",
                         {"a.x", "((a.x >> 8) & 15) | ((a.y & 15) << 4)", "a.y >> 4", "a.z",
                          "((a.z >> 8) & 15) | ((b.x & 15) << 4)", "b.x >> 4", "b.y",
                          "((b.y >> 8) & 15) | ((b.z & 15) << 4)", "b.z >> 4"},
                         "", "");
}

// Also flips the rows and swaps bytes 0 and 2 of each texel on request.
std::string shaderPackBGRAtoRGB12bitMsbSmpte2110()
{
    // Byte 0 holds the top eight bits of the first sample, byte 1 its low four bits above the
    // second sample's top four, and byte 2 the second sample's low eight. invertV maps row r to
    // imageHeight - r - 1 before the fetch, so with imageHeight 1080 output row 0 reads source row
    // 1079. The uniforms() in this file does not supply invertV, imageHeight or
    // targetBufferSwizzle.
    return twelveBitPack("SMPTE ST 2110 12-bit, most significant bits first.",
                         "uniform int invertV;\nuniform float imageHeight;\nuniform float targetBufferSwizzle;\n",
                         {"a.x >> 4", "((a.x & 15) << 4) | ((a.y >> 8) & 15)", "a.y", "a.z >> 4",
                          "((a.z & 15) << 4) | ((b.x >> 8) & 15)", "b.x", "b.y >> 4",
                          "((b.y & 15) << 4) | ((b.z >> 8) & 15)", "b.z"},
                         "    if (invertV > 0)\n    {\n        row = int(imageHeight) - row - 1;\n    }\n",
                         "    if (targetBufferSwizzle == 1.0)\n    {\n        fragColor = fragColor.bgra;\n    }\n");
}

} // namespace TextureToPackedFrameShaders

namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// 16-bit storage whose full scale is 32768.
float const u15plus1Range = 65535.0f / 32768.0f;

} // namespace

// The base receives the destination, the prefix of its message for unsupported sources, and the
// name of the range uniform both programs declare. Each program is built once here.
TextureToPackedFrame::TextureToPackedFrame(Vantrel::FrameFormat const& destination)
    : ShaderTextureProcessor(destination, "Packing is not supported from ", "inputRange"),
      m_packDpx(shaderPackBGRAtoRGB12bitLsbDpx()),
      m_packSmpte2110(shaderPackBGRAtoRGB12bitMsbSmpte2110())
{
    // Each row is source format, destination format, program and range. Every source is listed
    // with both the RGB and the BGR order of each layout, and the shader handles the order through
    // outputSwizzle. ARGB_U15plus1 gets u15plus1Range = 65535 / 32768. A sample stored as 32768
    // arrives as 32768 / 65535, scales back to 1.0 and packs as 4095.
    fillTable({
        {F::ARGB_U8(), P::RGB_DPX_PACKED_U12(), m_packDpx, 1.0f},
        {F::ARGB_U8(), P::BGR_DPX_PACKED_U12(), m_packDpx, 1.0f},
        {F::ARGB_U15plus1(), P::RGB_DPX_PACKED_U12(), m_packDpx, u15plus1Range},
        {F::ARGB_U15plus1(), P::BGR_DPX_PACKED_U12(), m_packDpx, u15plus1Range},
        {F::RGBA_U8(), P::RGB_DPX_PACKED_U12(), m_packDpx, 1.0f},
        {F::RGBA_U8(), P::BGR_DPX_PACKED_U12(), m_packDpx, 1.0f},
        {F::BGRA_U8(), P::RGB_DPX_PACKED_U12(), m_packDpx, 1.0f},
        {F::BGRA_U8(), P::BGR_DPX_PACKED_U12(), m_packDpx, 1.0f},
        {F::BGRA_F32(), P::RGB_DPX_PACKED_U12(), m_packDpx, 1.0f},
        {F::BGRA_F32(), P::BGR_DPX_PACKED_U12(), m_packDpx, 1.0f},
        {F::ARGB_U8(), P::RGB_SMPTE_2110_U12(), m_packSmpte2110, 1.0f},
        {F::ARGB_U8(), P::BGR_SMPTE_2110_U12(), m_packSmpte2110, 1.0f},
        {F::ARGB_U15plus1(), P::RGB_SMPTE_2110_U12(), m_packSmpte2110, u15plus1Range},
        {F::ARGB_U15plus1(), P::BGR_SMPTE_2110_U12(), m_packSmpte2110, u15plus1Range},
        {F::RGBA_U8(), P::RGB_SMPTE_2110_U12(), m_packSmpte2110, 1.0f},
        {F::RGBA_U8(), P::BGR_SMPTE_2110_U12(), m_packSmpte2110, 1.0f},
        {F::BGRA_U8(), P::RGB_SMPTE_2110_U12(), m_packSmpte2110, 1.0f},
        {F::BGRA_U8(), P::BGR_SMPTE_2110_U12(), m_packSmpte2110, 1.0f},
        {F::BGRA_F32(), P::RGB_SMPTE_2110_U12(), m_packSmpte2110, 1.0f},
        {F::BGRA_F32(), P::BGR_SMPTE_2110_U12(), m_packSmpte2110, 1.0f},
    });
}

// No "oglTexWidth": the programs fetch texels by their integer position.
TextureToPackedFrame::Uniforms TextureToPackedFrame::uniforms(Vantrel::FullTexture const& source) const
{
    // inputSwizzle 1 makes samplesAt read gba, skipping the leading alpha of ARGB sources.
    // outputSwizzle 1 keeps rgb order for the two RGB-named layouts; any other layout, such as the
    // BGR ones, gets its samples reversed.
    std::string const layout = m_destination.channelFormat;
    return {
        {"inputSwizzle", source.format().channelFormat == "ARGB" ? 1.0f : 0.0f},
        {"outputSwizzle", layout == "RGB-DPX-PACKED" || layout == "RGB-SMPTE-2110" ? 1.0f : 0.0f},
    };
}

// Gives class-level access to the program text without constructing a processor.
std::string TextureToPackedFrame::shaderPackBGRAtoRGB12bitLsbDpx()
{
    return TextureToPackedFrameShaders::shaderPackBGRAtoRGB12bitLsbDpx();
}

std::string TextureToPackedFrame::shaderPackBGRAtoRGB12bitMsbSmpte2110()
{
    return TextureToPackedFrameShaders::shaderPackBGRAtoRGB12bitMsbSmpte2110();
}

} // namespace Kalvio
