#pragma once

#include "Kalvio/FullTexture.h"
#include "Kalvio/PackedTexture.h"
#include "Kalvio/Shader.h"
#include "Kalvio/ShaderTextureProcessor.h"

#include <string>

namespace Kalvio
{

// The fragment programs that unpack 12-bit RGB rows.
namespace TextureToFullFrameShaders
{
std::string shaderUnpackRGB12bitLsbDpxToBGRA();
std::string shaderUnpackRGB12bitMsbSmpte2110ToBGRA();
} // namespace TextureToFullFrameShaders

// Texture processor of ConvertToFullFrame: 12-bit DPX packed and SMPTE ST
// 2110 rows to RGBA texels.
class TextureToFullFrame final : public ShaderTextureProcessor<Vantrel::PackedTexture, Vantrel::FullTexture>
{
public:
    explicit TextureToFullFrame(Vantrel::FrameFormat const& destination);

    static std::string shaderUnpackRGB12bitLsbDpxToBGRA();
    static std::string shaderUnpackRGB12bitMsbSmpte2110ToBGRA();

private:
    Uniforms uniforms(Vantrel::PackedTexture const& source) const override;

    Shader m_unpackDpx;
    Shader m_unpackSmpte2110;
};

} // namespace Kalvio
