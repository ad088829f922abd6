#pragma once

#include "Kalvio/ITextureFrame.h"

#include <memory>

// Converts one frame held as an OpenGL texture into a new frame.
class ITextureProcessor
{
public:
    virtual ~ITextureProcessor() = default;

    virtual std::unique_ptr<Vantrel::IFrame> onNewTexture(std::unique_ptr<Vantrel::ITextureFrame> frame) = 0;
};
