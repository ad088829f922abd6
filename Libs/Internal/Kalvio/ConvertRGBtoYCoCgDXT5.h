#pragma once

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameDispatch.h"
#include "Kalvio/NullImageProcessor.h"
#include "Kalvio/NullTextureProcessor.h"

#include <memory>

namespace Kalvio
{

// Compresses full RGB frames into YCoCg-DXT5 or DXT1 blocks; there is no GPU encoder.
// Until the DXT encoder exists the stand-by processor serves: replace
// NullImageProcessor below by ImageRGBtoYCoCgDXT5 (and include its header).
class ConvertRGBtoYCoCgDXT5 : public ControllableFilter<ConvertRGBtoYCoCgDXT5>,
                              public FrameDispatch<ConvertRGBtoYCoCgDXT5, NullImageProcessor, NullTextureProcessor>
{
public:
    explicit ConvertRGBtoYCoCgDXT5(Vantrel::FrameFormat const& destination);
    ~ConvertRGBtoYCoCgDXT5() override;

    static std::unique_ptr<ConvertRGBtoYCoCgDXT5> create(Vantrel::FrameFormat const& destination);
};

} // namespace Kalvio
