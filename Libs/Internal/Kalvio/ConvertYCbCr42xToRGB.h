#pragma once

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameDispatch.h"
#include "Kalvio/NoOpenGlTextureProcessor.h"
#include "Kalvio/NullImageProcessor.h"

#include <memory>

namespace Kalvio
{

// Decodes the packed YCbCr 4:2:2, 4:2:0 and 4:2:2:4 layouts into full RGB frames.
// Until the YCbCr decoder exists the stand-by processor serves: replace
// NullImageProcessor below by ImageYCbCr42xToRGB (and include its header).
class ConvertYCbCr42xToRGB : public ControllableFilter<ConvertYCbCr42xToRGB>,
                             public FrameDispatch<ConvertYCbCr42xToRGB, NullImageProcessor, NoOpenGlTextureProcessor>
{
public:
    explicit ConvertYCbCr42xToRGB(Vantrel::FrameFormat const& destination);
    ~ConvertYCbCr42xToRGB() override;

    static std::unique_ptr<ConvertYCbCr42xToRGB> create(Vantrel::FrameFormat const& destination);
};

} // namespace Kalvio
