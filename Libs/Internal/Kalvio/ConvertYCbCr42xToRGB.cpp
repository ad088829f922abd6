/*
 * Defines the constructor, which hands the destination format to the FrameDispatch base, the
 * defaulted destructor, and create, which allocates the filter.
 */
#include "Kalvio/ConvertYCbCr42xToRGB.h"

namespace Kalvio
{

ConvertYCbCr42xToRGB::ConvertYCbCr42xToRGB(Vantrel::FrameFormat const& destination) : FrameDispatch(destination) {}

ConvertYCbCr42xToRGB::~ConvertYCbCr42xToRGB() = default;

std::unique_ptr<ConvertYCbCr42xToRGB> ConvertYCbCr42xToRGB::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertYCbCr42xToRGB>(destination);
}

} // namespace Kalvio
