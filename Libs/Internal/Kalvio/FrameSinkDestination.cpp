/*
 * Accepts one frame at a time and gives it up to the caller on request. Null frames are refused.
 */
#include "Kalvio/FrameSinkDestination.h"

#include <stdexcept>

FrameSinkDestination::FrameSinkDestination() = default;

FrameSinkDestination::~FrameSinkDestination() = default;

void FrameSinkDestination::onNewFrame(std::unique_ptr<Vantrel::IFrame> frame)
{
    if (!frame)
    {
        throw std::runtime_error("no frame data");
    }
    m_frame = std::move(frame);
}

std::unique_ptr<Vantrel::IFrame> FrameSinkDestination::frame()
{
    // Moving out leaves nothing held, so a second call returns null until a new frame arrives.
    return std::move(m_frame);
}
