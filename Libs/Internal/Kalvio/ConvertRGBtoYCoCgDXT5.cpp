/*
 * Defines the constructor, which hands the destination format to the FrameDispatch base, the
 * defaulted destructor, and create, which allocates the filter.
 */
#include "Kalvio/ConvertRGBtoYCoCgDXT5.h"

namespace Kalvio
{

ConvertRGBtoYCoCgDXT5::ConvertRGBtoYCoCgDXT5(Vantrel::FrameFormat const& destination) : FrameDispatch(destination) {}

ConvertRGBtoYCoCgDXT5::~ConvertRGBtoYCoCgDXT5() = default;

std::unique_ptr<ConvertRGBtoYCoCgDXT5> ConvertRGBtoYCoCgDXT5::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertRGBtoYCoCgDXT5>(destination);
}

} // namespace Kalvio
