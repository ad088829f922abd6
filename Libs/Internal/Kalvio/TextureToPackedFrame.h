#pragma once

#include "Kalvio/FullTexture.h"
#include "Kalvio/PackedTexture.h"
#include "Kalvio/Shader.h"
#include "Kalvio/ShaderTextureProcessor.h"

#include <string>

namespace Kalvio
{

// The fragment programs that pack RGB texels into 12-bit RGB rows.
namespace TextureToPackedFrameShaders
{
std::string shaderPackBGRAtoRGB12bitLsbDpx();
std::string shaderPackBGRAtoRGB12bitMsbSmpte2110();
} // namespace TextureToPackedFrameShaders

// Texture processor of ConvertToPackedFrame: RGB(A) textures to 12-bit DPX
// packed and SMPTE ST 2110 rows.
class TextureToPackedFrame final : public ShaderTextureProcessor<Vantrel::FullTexture, Vantrel::PackedTexture>
{
public:
    explicit TextureToPackedFrame(Vantrel::FrameFormat const& destination);

    static std::string shaderPackBGRAtoRGB12bitLsbDpx();
    static std::string shaderPackBGRAtoRGB12bitMsbSmpte2110();

private:
    Uniforms uniforms(Vantrel::FullTexture const& source) const override;

    Shader m_packDpx;
    Shader m_packSmpte2110;
};

} // namespace Kalvio
