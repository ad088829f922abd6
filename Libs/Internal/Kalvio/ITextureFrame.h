#pragma once

#include "Kalvio/IFrame.h"

class OpenGlType;

namespace Vantrel
{
namespace ogl
{
class Texture2D;
} // namespace ogl

// A frame whose pixels live in one OpenGL 2D texture.
class ITextureFrame : public IFrame
{
public:
    virtual ogl::Texture2D const& texture() const = 0;
    virtual OpenGlType const& openGlType() const = 0;
};

} // namespace Vantrel
