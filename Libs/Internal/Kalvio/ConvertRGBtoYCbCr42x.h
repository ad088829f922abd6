#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/TextureRGBtoYCbCr42x.h"
#include "Kalvio/NullImageProcessor.h"

namespace Kalvio
{

// Encodes full RGB frames into the packed YCbCr 4:2:2, 4:2:0 and 4:2:2:4 layouts.
class ConvertRGBtoYCbCr42x final : public CodecFilter<ConvertRGBtoYCbCr42x, NullImageProcessor, TextureRGBtoYCbCr42x>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
