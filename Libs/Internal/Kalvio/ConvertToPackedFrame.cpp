/*
 * Defines the constructor, which hands the destination format to the FrameDispatch base, the
 * defaulted destructor, and create, which allocates the filter.
 */
#include "Kalvio/ConvertToPackedFrame.h"

namespace Kalvio
{

ConvertToPackedFrame::ConvertToPackedFrame(Vantrel::FrameFormat const& destination) : FrameDispatch(destination) {}

ConvertToPackedFrame::~ConvertToPackedFrame() = default;

std::unique_ptr<ConvertToPackedFrame> ConvertToPackedFrame::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertToPackedFrame>(destination);
}

} // namespace Kalvio
