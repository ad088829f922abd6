#pragma once

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameDispatch.h"
#include "Kalvio/NoOpenGlTextureProcessor.h"
#include "Kalvio/NullImageProcessor.h"

#include <memory>

namespace Kalvio
{

// Unpacks the 10-bit and 12-bit RGB layouts into full RGB frames.
// Until the unpacking codec exists the stand-by processor serves: replace
// NullImageProcessor below by ImageToFullFrame (and include its header).
class ConvertToFullFrame : public ControllableFilter<ConvertToFullFrame>,
                           public FrameDispatch<ConvertToFullFrame, NullImageProcessor, NoOpenGlTextureProcessor>
{
public:
    explicit ConvertToFullFrame(Vantrel::FrameFormat const& destination);
    ~ConvertToFullFrame() override;

    static std::unique_ptr<ConvertToFullFrame> create(Vantrel::FrameFormat const& destination);
};

} // namespace Kalvio
