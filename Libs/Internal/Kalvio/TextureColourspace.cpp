#include "Kalvio/TextureColourspace.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/GlslSource.h"

namespace Kalvio
{

namespace TextureColourspaceShaders
{
namespace
{

char const* const widthUniforms = R"(uniform float oglTexWidth;
uniform float activeTexWidth;
)";

// Pixel n of a row of 3-byte pixels: four pixels lie in three texels.
// "oglTexWidth" is the source width in texels. T is the texel at the
// pixel's own coordinate, P the one before and N the one after; each phase
// of the four gives its red, green and blue from them.
std::string threeByteUnpack(char const* view, char const* phase0, char const* phase1, char const* phase2,
                            char const* phase3)
{
    return fragmentProgram({"// 3-byte pixels read through a ", view, " view.\n", widthUniforms, R"(
void main()
{
    float v = texCoordVarying.y;
    float x = gl_FragCoord.x / oglTexWidth * 0.75;
    vec4 T = texture(tex, vec2(x, v));
    int phase = int(gl_FragCoord.x) % 4;
    vec3 colour;
    if (phase == 0)
    {
        colour = vec3()", phase0, R"();
    }
    else if (phase == 1)
    {
        vec4 P = texture(tex, vec2((gl_FragCoord.x - 1.0) / oglTexWidth * 0.75, v));
        colour = vec3()", phase1, R"();
    }
    else if (phase == 2)
    {
        vec4 N = texture(tex, vec2(x + 1.0 / oglTexWidth, v));
        colour = vec3()", phase2, R"();
    }
    else
    {
        colour = vec3()", phase3, R"();
    }
    fragColor = vec4(colour, 1.0);
}
)"});
}

// Texel n of a row of 3-byte pixels: three texels hold four pixels, so
// texel phase q holds bytes 4q to 4q + 3 of the group's 12, taken from
// source pixels S = 4k + q and the next one, N. "oglTexWidth" is the source
// width in pixels.
std::string threeBytePack(char const* view, char const* phase0, char const* phase1, char const* phase2)
{
    return fragmentProgram({"// 3-byte pixels written for a ", view, " destination.\n", widthUniforms, R"(
void main()
{
    float v = texCoordVarying.y;
    int phase = int(gl_FragCoord.x) % 3;
    float q = float(phase);
    float x = (gl_FragCoord.x - q) / oglTexWidth * 4.0 / 3.0 + q / oglTexWidth;
    vec4 S = texture(tex, vec2(x, v));
    vec4 N = texture(tex, vec2(x + 1.0 / oglTexWidth, v));
    fragColor = vec4(0.5);
    if (phase == 0)
    {
        fragColor = vec4()", phase0, R"();
    }
    else if (phase == 1)
    {
        fragColor = vec4()", phase1, R"();
    }
    else
    {
        fragColor = vec4()", phase2, R"();
    }
}
)"});
}

} // namespace

std::string shaderBGRToBGRA()
{
    return fragmentProgram({"// The source texel made opaque.\n", widthUniforms, R"(
void main()
{
    vec4 texel = texture(tex, vec2(gl_FragCoord.x / oglTexWidth, texCoordVarying.y));
    fragColor = vec4(texel.rgb, 1.0);
}
)"});
}

// Bytes B, G, R, seen as .b, .g, .r, .a.
std::string shaderBGRAPackedBGRToBGRA()
{
    return threeByteUnpack("GL_BGRA", "T.r, T.g, T.b", "T.g, T.b, P.a", "N.b, T.a, T.r", "T.a, T.r, T.g");
}

// Bytes R, G, B, seen as .r, .g, .b, .a.
std::string shaderBGRAPackedRGBToBGRA()
{
    return threeByteUnpack("GL_RGBA", "T.r, T.g, T.b", "P.a, T.r, T.g", "T.b, T.a, N.r", "T.g, T.b, T.a");
}

// Bytes B, G, R; bytes 0 to 3 of a texel are .b, .g, .r, .a.
std::string shaderBGRAToBGRAPackedBGR()
{
    return threeBytePack("GL_BGRA", "S.r, S.g, S.b, N.b", "N.b, S.r, S.g, N.g", "N.g, N.b, S.r, N.r");
}

// Bytes R, G, B; bytes 0 to 3 of a texel are .r, .g, .b, .a.
std::string shaderRGBAToBGRAPackedRGB()
{
    return threeBytePack("GL_RGBA", "S.r, S.g, S.b, N.r", "S.g, S.b, N.r, N.g", "S.b, N.r, N.g, N.b");
}

} // namespace TextureColourspaceShaders

using F = Vantrel::FullFrameFormat;

TextureColourspace::TextureColourspace(Vantrel::FrameFormat const& destination)
    : ShaderTextureProcessor(destination, "RGB conversion is not supported from ", nullptr),
      m_packedBGRToBGRA(shaderBGRAPackedBGRToBGRA()),
      m_packedRGBToBGRA(shaderBGRAPackedRGBToBGRA()),
      m_toPackedBGR(shaderBGRAToBGRAPackedBGR()),
      m_toPackedRGB(shaderRGBAToBGRAPackedRGB())
{
    fillTable({
        {F::BGR_U8(), F::BGRA_U8(), m_packedBGRToBGRA, {}},
        {F::BGR_U8(), F::RGBA_U8(), m_packedBGRToBGRA, {}},
        {F::RGB_U8(), F::BGRA_U8(), m_packedRGBToBGRA, {}},
        {F::RGB_U8(), F::RGBA_U8(), m_packedRGBToBGRA, {}},
        {F::BGRA_U8(), F::BGR_U8(), m_toPackedBGR, {}},
        {F::BGRA_U8(), F::RGB_U8(), m_toPackedRGB, {}},
        {F::RGBA_U8(), F::BGR_U8(), m_toPackedBGR, {}},
        {F::RGBA_U8(), F::RGB_U8(), m_toPackedRGB, {}},
    });
}

// The width of the source texture in texels: for a 3-byte source that is
// not its width in pixels.
TextureColourspace::Uniforms TextureColourspace::uniforms(Vantrel::FullTexture const& source) const
{
    return {{"oglTexWidth", static_cast<float>(source.texture().cols())}};
}

std::string TextureColourspace::shaderBGRToBGRA()
{
    return TextureColourspaceShaders::shaderBGRToBGRA();
}

std::string TextureColourspace::shaderBGRAPackedBGRToBGRA()
{
    return TextureColourspaceShaders::shaderBGRAPackedBGRToBGRA();
}

std::string TextureColourspace::shaderBGRAPackedRGBToBGRA()
{
    return TextureColourspaceShaders::shaderBGRAPackedRGBToBGRA();
}

std::string TextureColourspace::shaderBGRAToBGRAPackedBGR()
{
    return TextureColourspaceShaders::shaderBGRAToBGRAPackedBGR();
}

std::string TextureColourspace::shaderRGBAToBGRAPackedRGB()
{
    return TextureColourspaceShaders::shaderRGBAToBGRAPackedRGB();
}

} // namespace Kalvio
