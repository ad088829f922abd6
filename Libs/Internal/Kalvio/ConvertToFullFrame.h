#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/ImageToFullFrame.h"
#include "Kalvio/TextureToFullFrame.h"

namespace Kalvio
{

// Unpacks the 10-bit and 12-bit RGB layouts into full RGB frames.
class ConvertToFullFrame final : public CodecFilter<ConvertToFullFrame, ImageToFullFrame, TextureToFullFrame>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
