#include "Kalvio/ImageFrameToTextureFrame.h"

#include <stdexcept>

namespace Kalvio
{

// The frame handed in dies with this call.
std::unique_ptr<Vantrel::IFrame> ImageFrameToTextureFrame::convert(std::unique_ptr<Vantrel::IImageFrame>)
{
    throw std::runtime_error("Not built with OpenGL support");
}

} // namespace Kalvio
