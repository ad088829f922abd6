/*
 * Accepts any destination format and holds no state. onNewImage throws std::runtime_error on every
 * call: "invalid frame" for a null frame, otherwise a not-implemented message.
 */
#include "Kalvio/NullImageProcessor.h"

#include <stdexcept>

namespace Kalvio
{

NullImageProcessor::NullImageProcessor(Vantrel::FrameFormat const&) {}

NullImageProcessor::~NullImageProcessor() = default;

std::unique_ptr<Vantrel::IFrame> NullImageProcessor::onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame)
{
    if (!frame)
    {
        throw std::runtime_error("invalid frame");
    }
    throw std::runtime_error("NullImageProcessor::onNewImage not implemented");
}

} // namespace Kalvio
