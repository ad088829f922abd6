#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/TextureToPackedFrame.h"
#include "Kalvio/NullImageProcessor.h"

namespace Kalvio
{

// Packs full RGB frames into the 10-bit and 12-bit RGB layouts.
class ConvertToPackedFrame final : public CodecFilter<ConvertToPackedFrame, NullImageProcessor, TextureToPackedFrame>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
