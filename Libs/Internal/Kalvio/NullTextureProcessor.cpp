/*
 * Throws std::runtime_error for every texture, naming m_reason, which starts as "not implemented"
 * and can be replaced through the setter.
 */
#include "Kalvio/NullTextureProcessor.h"

#include <stdexcept>

namespace Kalvio
{

NullTextureProcessor::NullTextureProcessor(Vantrel::FrameFormat const&) : m_reason("not implemented") {}

NullTextureProcessor::~NullTextureProcessor() = default;

std::unique_ptr<Vantrel::IFrame> NullTextureProcessor::onNewTexture(std::unique_ptr<Vantrel::ITextureFrame> frame)
{
    if (!frame)
    {
        throw std::runtime_error("invalid frame");
    }
    // For example, with the reason "Not built with OpenGL support" the message reads
    // "NullTextureProcessor::onNewTexture Not built with OpenGL support".
    throw std::runtime_error("NullTextureProcessor::onNewTexture " + m_reason);
}

std::string NullTextureProcessor::underlyingReasonForNullTextureProcessor() const
{
    return m_reason;
}

void NullTextureProcessor::underlyingReasonForNullTextureProcessor(std::string const& reason)
{
    m_reason = reason;
}

} // namespace Kalvio
