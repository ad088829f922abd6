#pragma once

#include "Kalvio/FullTexture.h"
#include "Kalvio/Shader.h"
#include "Kalvio/ShaderTextureProcessor.h"

#include <string>

namespace Kalvio
{

// The fragment programs between 3-byte and 4-byte RGB texels.
namespace TextureColourspaceShaders
{
std::string shaderBGRToBGRA();
std::string shaderBGRAPackedBGRToBGRA();
std::string shaderBGRAPackedRGBToBGRA();
std::string shaderBGRAToBGRAPackedBGR();
std::string shaderRGBAToBGRAPackedRGB();
} // namespace TextureColourspaceShaders

// Texture processor of ConvertColourspace: unpacks 3-byte RGB and BGR
// texture rows to RGBA texels and packs them back, 8 bits a sample.
class TextureColourspace final : public ShaderTextureProcessor<Vantrel::FullTexture, Vantrel::FullTexture>
{
public:
    explicit TextureColourspace(Vantrel::FrameFormat const& destination);

    static std::string shaderBGRToBGRA();
    static std::string shaderBGRAPackedBGRToBGRA();
    static std::string shaderBGRAPackedRGBToBGRA();
    static std::string shaderBGRAToBGRAPackedBGR();
    static std::string shaderRGBAToBGRAPackedRGB();

private:
    Uniforms uniforms(Vantrel::FullTexture const& source) const override;

    Shader m_packedBGRToBGRA;
    Shader m_packedRGBToBGRA;
    Shader m_toPackedBGR;
    Shader m_toPackedRGB;
};

} // namespace Kalvio
