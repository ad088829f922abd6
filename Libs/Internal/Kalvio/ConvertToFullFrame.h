#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/TextureToFullFrame.h"
#include "Kalvio/NullImageProcessor.h"

namespace Kalvio
{

// Unpacks the 10-bit and 12-bit RGB layouts into full RGB frames.
class ConvertToFullFrame final : public CodecFilter<ConvertToFullFrame, NullImageProcessor, TextureToFullFrame>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
