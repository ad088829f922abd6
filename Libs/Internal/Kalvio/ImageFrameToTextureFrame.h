#pragma once

#include "Kalvio/IFrame.h"
#include "Kalvio/IImageFrame.h"

#include <memory>

namespace Kalvio
{

// Uploads an image frame into a texture frame. This build has no OpenGL:
// every call fails with "Not built with OpenGL support".
struct ImageFrameToTextureFrame
{
    static std::unique_ptr<Vantrel::IFrame> convert(std::unique_ptr<Vantrel::IImageFrame> frame);
};

} // namespace Kalvio
