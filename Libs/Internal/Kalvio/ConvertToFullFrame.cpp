/*
 * Defines the constructor, which hands the destination format to the FrameDispatch base, the
 * defaulted destructor, and create, which allocates the filter.
 */
#include "Kalvio/ConvertToFullFrame.h"

namespace Kalvio
{

ConvertToFullFrame::ConvertToFullFrame(Vantrel::FrameFormat const& destination) : FrameDispatch(destination) {}

ConvertToFullFrame::~ConvertToFullFrame() = default;

std::unique_ptr<ConvertToFullFrame> ConvertToFullFrame::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertToFullFrame>(destination);
}

} // namespace Kalvio
