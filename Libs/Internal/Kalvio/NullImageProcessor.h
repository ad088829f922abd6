#pragma once

#include "Kalvio/IImageProcessor.h"

namespace Kalvio
{

// Stand-by image processor of a filter whose real processor is missing or
// could not be made: the filter still constructs and fails only when a
// frame reaches it.
class NullImageProcessor : public IImageProcessor
{
public:
    explicit NullImageProcessor(Vantrel::FrameFormat const& destination);
    ~NullImageProcessor() override;

    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override;
};

} // namespace Kalvio
