#include "Kalvio/NoOpenGlTextureProcessor.h"

#include <stdexcept>

namespace Kalvio
{

char const* const NoOpenGlTextureProcessor::reason = "Not built with OpenGL support";

NoOpenGlTextureProcessor::NoOpenGlTextureProcessor(Vantrel::FrameFormat const&)
{
    throw std::runtime_error(reason);
}

NoOpenGlTextureProcessor::~NoOpenGlTextureProcessor() = default;

// No object is ever completed, so no frame can arrive here.
std::unique_ptr<Vantrel::IFrame> NoOpenGlTextureProcessor::onNewTexture(std::unique_ptr<Vantrel::ITextureFrame>)
{
    throw std::runtime_error(reason);
}

} // namespace Kalvio
