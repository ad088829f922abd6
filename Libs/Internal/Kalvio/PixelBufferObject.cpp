#include "Kalvio/PixelBufferObject.h"

#include "Kalvio/ITextureFrame.h"

#include <stdexcept>

namespace Vantrel
{
namespace
{

[[noreturn]] void throwNoOpenGl()
{
    throw std::runtime_error("Not built with OpenGL support");
}

} // namespace

// Mapping the buffer is a GL call.
PixelBufferObject::Buffer::Buffer(PixelBufferObject&)
{
    throwNoOpenGl();
}

PixelBufferObject::Buffer::~Buffer() = default;

cv::Mat const& PixelBufferObject::Buffer::image() const
{
    return m_image;
}

// Generating the GL buffer is the first GL call.
PixelBufferObject::PixelBufferObject(ITextureFrame const&)
{
    throwNoOpenGl();
}

PixelBufferObject::~PixelBufferObject() = default;

std::unique_ptr<PixelBufferObject::Buffer> PixelBufferObject::buffer()
{
    return std::make_unique<Buffer>(*this);
}

} // namespace Vantrel
