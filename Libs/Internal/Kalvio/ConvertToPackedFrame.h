#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/ImageToPackedFrame.h"
#include "Kalvio/TextureToPackedFrame.h"

namespace Kalvio
{

// Packs full RGB frames into the 10-bit and 12-bit RGB layouts.
class ConvertToPackedFrame final : public CodecFilter<ConvertToPackedFrame, ImageToPackedFrame, TextureToPackedFrame>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
