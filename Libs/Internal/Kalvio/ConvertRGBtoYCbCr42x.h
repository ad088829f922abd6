#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/ImageRGBtoYCbCr42x.h"
#include "Kalvio/TextureRGBtoYCbCr42x.h"

namespace Kalvio
{

// Encodes full RGB frames into the packed YCbCr 4:2:2, 4:2:0 and 4:2:2:4 layouts.
class ConvertRGBtoYCbCr42x final : public CodecFilter<ConvertRGBtoYCbCr42x, ImageRGBtoYCbCr42x, TextureRGBtoYCbCr42x>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
