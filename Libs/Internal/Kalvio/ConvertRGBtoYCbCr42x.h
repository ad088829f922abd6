#pragma once

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameDispatch.h"
#include "Kalvio/NoOpenGlTextureProcessor.h"
#include "Kalvio/NullImageProcessor.h"

#include <memory>

namespace Kalvio
{

// Encodes full RGB frames into the packed YCbCr 4:2:2, 4:2:0 and 4:2:2:4 layouts.
// Until the YCbCr encoder exists the stand-by processor serves: replace
// NullImageProcessor below by ImageRGBtoYCbCr42x (and include its header).
class ConvertRGBtoYCbCr42x : public ControllableFilter<ConvertRGBtoYCbCr42x>,
                             public FrameDispatch<ConvertRGBtoYCbCr42x, NullImageProcessor, NoOpenGlTextureProcessor>
{
public:
    explicit ConvertRGBtoYCbCr42x(Vantrel::FrameFormat const& destination);
    ~ConvertRGBtoYCbCr42x() override;

    static std::unique_ptr<ConvertRGBtoYCbCr42x> create(Vantrel::FrameFormat const& destination);
};

} // namespace Kalvio
