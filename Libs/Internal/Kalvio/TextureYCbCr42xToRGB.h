#pragma once

#include "Kalvio/FullTexture.h"
#include "Kalvio/PackedTexture.h"
#include "Kalvio/Shader.h"
#include "Kalvio/ShaderTextureProcessor.h"

#include <string>

namespace Kalvio
{

// The fragment programs from YCbCr 4:2:2 rows to RGB texels.
namespace TextureYCbCr42xToRGBShaders
{
std::string shaderYCbCr422ToBGRA();
std::string shader2VUY10BitToBGRA();
std::string shader2VUY10BitToBGRA8Bit();
} // namespace TextureYCbCr42xToRGBShaders

// Texture processor of ConvertYCbCr42xToRGB: "YUYV-422" and "9VN-422" rows
// to RGBA texels; "9VN-422" reads all ten bits for deep destinations and the
// high bytes for 8-bit ones.
class TextureYCbCr42xToRGB final : public ShaderTextureProcessor<Vantrel::PackedTexture, Vantrel::FullTexture>
{
public:
    explicit TextureYCbCr42xToRGB(Vantrel::FrameFormat const& destination);

    static std::string shaderYCbCr422ToBGRA();
    static std::string shader2VUY10BitToBGRA();
    static std::string shader2VUY10BitToBGRA8Bit();

private:
    Uniforms uniforms(Vantrel::PackedTexture const& source) const override;

    Shader m_fromYUYV;
    Shader m_from9vn422;
    Shader m_from9vn422HighBytes;
};

} // namespace Kalvio
