#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/ImageRGBtoYCoCgDXT5.h"
#include "Kalvio/NullTextureProcessor.h"

namespace Kalvio
{

// Compresses full RGB frames into YCoCg-DXT5 or DXT1 blocks; there is no GPU encoder.
class ConvertRGBtoYCoCgDXT5 final : public CodecFilter<ConvertRGBtoYCoCgDXT5, ImageRGBtoYCoCgDXT5, NullTextureProcessor>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
