#pragma once

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameDispatch.h"
#include "Kalvio/NoOpenGlTextureProcessor.h"
#include "Kalvio/NullImageProcessor.h"

#include <memory>

namespace Kalvio
{

// Packs full RGB frames into the 10-bit and 12-bit RGB layouts.
// Until the packing codec exists the stand-by processor serves: replace
// NullImageProcessor below by ImageToPackedFrame (and include its header).
class ConvertToPackedFrame : public ControllableFilter<ConvertToPackedFrame>,
                             public FrameDispatch<ConvertToPackedFrame, NullImageProcessor, NoOpenGlTextureProcessor>
{
public:
    explicit ConvertToPackedFrame(Vantrel::FrameFormat const& destination);
    ~ConvertToPackedFrame() override;

    static std::unique_ptr<ConvertToPackedFrame> create(Vantrel::FrameFormat const& destination);
};

} // namespace Kalvio
