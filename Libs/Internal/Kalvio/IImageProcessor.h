#pragma once

#include "Kalvio/IImageFrame.h"

#include <memory>

// Converts one frame whose pixels lie in host memory into a new frame.
class IImageProcessor
{
public:
    virtual ~IImageProcessor() = default;

    virtual std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) = 0;
};
