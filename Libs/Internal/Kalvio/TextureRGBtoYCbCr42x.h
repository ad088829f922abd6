#pragma once

#include "Kalvio/FullTexture.h"
#include "Kalvio/PackedTexture.h"
#include "Kalvio/Shader.h"
#include "Kalvio/ShaderTextureProcessor.h"

#include <string>

namespace Kalvio
{

// The fragment programs from RGB texels to YCbCr 4:2:2 rows.
namespace TextureRGBtoYCbCr42xShaders
{
std::string shaderBGRAToYUYV();
std::string shaderBGRATo9vn10bit422();
} // namespace TextureRGBtoYCbCr42xShaders

// Texture processor of ConvertRGBtoYCbCr42x: RGB(A) textures to "YUYV-422"
// and "9VN-422" rows.
class TextureRGBtoYCbCr42x final : public ShaderTextureProcessor<Vantrel::FullTexture, Vantrel::PackedTexture>
{
public:
    explicit TextureRGBtoYCbCr42x(Vantrel::FrameFormat const& destination);

    static std::string shaderBGRAToYUYV();
    static std::string shaderBGRATo9vn10bit422();

private:
    Uniforms uniforms(Vantrel::FullTexture const& source) const override;

    Shader m_toYUYV;
    Shader m_to9vn422;
};

} // namespace Kalvio
