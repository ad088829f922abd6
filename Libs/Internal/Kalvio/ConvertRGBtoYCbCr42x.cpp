/*
 * Defines the constructor, which hands the destination format to the FrameDispatch base, the
 * defaulted destructor, and create, which allocates the filter.
 */
#include "Kalvio/ConvertRGBtoYCbCr42x.h"

namespace Kalvio
{

ConvertRGBtoYCbCr42x::ConvertRGBtoYCbCr42x(Vantrel::FrameFormat const& destination) : FrameDispatch(destination) {}

ConvertRGBtoYCbCr42x::~ConvertRGBtoYCbCr42x() = default;

std::unique_ptr<ConvertRGBtoYCbCr42x> ConvertRGBtoYCbCr42x::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertRGBtoYCbCr42x>(destination);
}

} // namespace Kalvio
