#pragma once

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameDispatch.h"

#include <memory>

namespace Kalvio
{

// The shape every codec filter shares: the filter's life cycle first, then
// the dispatch of each frame to the image or the texture processor, a
// constructor that hands the destination format to the dispatch, and the
// factory the route table holds. A codec filter only names its processors.
template <typename Filter, typename ImageProcessor, typename TextureProcessor>
class CodecFilter : public ControllableFilter<Filter>,
                    public FrameDispatch<Filter, ImageProcessor, TextureProcessor>
{
public:
    explicit CodecFilter(Vantrel::FrameFormat const& destination)
        : FrameDispatch<Filter, ImageProcessor, TextureProcessor>(destination)
    {
    }

    static std::unique_ptr<Filter> create(Vantrel::FrameFormat const& destination)
    {
        return std::make_unique<Filter>(destination);
    }
};

} // namespace Kalvio
