/*
 * Defines the constructor, which hands the destination format to the FrameDispatch base, the
 * defaulted destructor, and create, which allocates the filter.
 */
#include "Kalvio/ConvertColourspace.h"

namespace Kalvio
{

ConvertColourspace::ConvertColourspace(Vantrel::FrameFormat const& destination) : FrameDispatch(destination) {}

ConvertColourspace::~ConvertColourspace() = default;

std::unique_ptr<ConvertColourspace> ConvertColourspace::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertColourspace>(destination);
}

} // namespace Kalvio
