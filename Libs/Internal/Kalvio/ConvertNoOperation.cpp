/*
 * Passes each frame on untouched if its format equals the destination given at construction, and
 * throws otherwise.
 */
#include "Kalvio/ConvertNoOperation.h"

#include <stdexcept>

namespace Kalvio
{

ConvertNoOperation::ConvertNoOperation(Vantrel::FrameFormat const& destination) : m_destination(destination) {}

ConvertNoOperation::~ConvertNoOperation() = default;

std::unique_ptr<ConvertNoOperation> ConvertNoOperation::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertNoOperation>(destination);
}

std::unique_ptr<Vantrel::IFrame> ConvertNoOperation::doOnNewFrame(std::unique_ptr<Vantrel::IFrame> frame)
{
    // The frame cannot be null here, because ControllableFilter::onNewFrame rejects a null frame
    // before it calls this.
    Vantrel::FrameFormat const format = frame->format();
    if (format != m_destination)
    {
        throw std::runtime_error("Source format " + Vantrel::FrameFormat::toString(format) +
                                 " does not match destination format " +
                                 Vantrel::FrameFormat::toString(m_destination));
    }
    // The same object goes on, with no copy of its data.
    return frame;
}

} // namespace Kalvio
