#pragma once

#include "Kalvio/CodecFilter.h"
#include "Kalvio/ImageColourspace.h"
#include "Kalvio/TextureColourspace.h"

namespace Kalvio
{

// Changes channel order and adds or drops alpha (RGB, BGR, RGBA, BGRA, ARGB).
class ConvertColourspace final : public CodecFilter<ConvertColourspace, ImageColourspace, TextureColourspace>
{
public:
    using CodecFilter::CodecFilter;
};

} // namespace Kalvio
