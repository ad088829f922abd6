#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/ImageYCbCr42xToRGB.h"
#include "Kalvio/TextureYCbCr42xToRGB.h"

namespace Kalvio
{

// Decodes the packed YCbCr 4:2:2, 4:2:0 and 4:2:2:4 layouts into full RGB frames.
class ConvertYCbCr42xToRGB final : public CodecFilter<ConvertYCbCr42xToRGB, ImageYCbCr42xToRGB, TextureYCbCr42xToRGB>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
