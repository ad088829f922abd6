#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/ImageYCoCgDXT5toRGB.h"
#include "Kalvio/NullTextureProcessor.h"

namespace Kalvio
{

// Decompresses YCoCg-DXT5 blocks into full RGB frames; there is no GPU decoder.
class ConvertYCoCgDXT5toRGB final : public CodecFilter<ConvertYCoCgDXT5toRGB, ImageYCoCgDXT5toRGB, NullTextureProcessor>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
