#pragma once

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameDispatch.h"
#include "Kalvio/NullImageProcessor.h"
#include "Kalvio/NullTextureProcessor.h"

#include <memory>

namespace Kalvio
{

// Decompresses YCoCg-DXT5 blocks into full RGB frames; there is no GPU decoder.
// Until the DXT decoder exists the stand-by processor serves: replace
// NullImageProcessor below by ImageYCoCgDXT5toRGB (and include its header).
class ConvertYCoCgDXT5toRGB : public ControllableFilter<ConvertYCoCgDXT5toRGB>,
                              public FrameDispatch<ConvertYCoCgDXT5toRGB, NullImageProcessor, NullTextureProcessor>
{
public:
    explicit ConvertYCoCgDXT5toRGB(Vantrel::FrameFormat const& destination);
    ~ConvertYCoCgDXT5toRGB() override;

    static std::unique_ptr<ConvertYCoCgDXT5toRGB> create(Vantrel::FrameFormat const& destination);
};

} // namespace Kalvio
