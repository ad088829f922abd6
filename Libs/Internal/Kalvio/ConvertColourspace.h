#pragma once

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameDispatch.h"
#include "Kalvio/ImageColourspace.h"
#include "Kalvio/NoOpenGlTextureProcessor.h"

#include <memory>

namespace Kalvio
{

// Changes channel order and adds or drops alpha (RGB, BGR, RGBA, BGRA, ARGB).
class ConvertColourspace : public ControllableFilter<ConvertColourspace>,
                           public FrameDispatch<ConvertColourspace, ImageColourspace, NoOpenGlTextureProcessor>
{
public:
    explicit ConvertColourspace(Vantrel::FrameFormat const& destination);
    ~ConvertColourspace() override;

    static std::unique_ptr<ConvertColourspace> create(Vantrel::FrameFormat const& destination);
};

} // namespace Kalvio
