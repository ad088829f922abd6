/*
 * Defines the constructor, which hands the destination format to the FrameDispatch base, the
 * defaulted destructor, and create, which allocates the filter.
 */
#include "Kalvio/ConvertYCoCgDXT5toRGB.h"

namespace Kalvio
{

ConvertYCoCgDXT5toRGB::ConvertYCoCgDXT5toRGB(Vantrel::FrameFormat const& destination) : FrameDispatch(destination) {}

ConvertYCoCgDXT5toRGB::~ConvertYCoCgDXT5toRGB() = default;

std::unique_ptr<ConvertYCoCgDXT5toRGB> ConvertYCoCgDXT5toRGB::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertYCoCgDXT5toRGB>(destination);
}

} // namespace Kalvio
