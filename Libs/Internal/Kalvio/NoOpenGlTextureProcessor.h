#pragma once

#include "Kalvio/ITextureProcessor.h"

namespace Kalvio
{

// Takes the place of a filter's GPU processor while the library is built
// without the OpenGL texture path. Making one fails the way the GPU
// processors fail without OpenGL, so the filter falls back to
// NullTextureProcessor with the reason "Not built with OpenGL support".
class NoOpenGlTextureProcessor : public ITextureProcessor
{
public:
    // Always throws std::runtime_error.
    explicit NoOpenGlTextureProcessor(Vantrel::FrameFormat const& destination);
    ~NoOpenGlTextureProcessor() override;

    std::unique_ptr<Vantrel::IFrame> onNewTexture(std::unique_ptr<Vantrel::ITextureFrame> frame) override;

    static char const* const reason;
};

} // namespace Kalvio
