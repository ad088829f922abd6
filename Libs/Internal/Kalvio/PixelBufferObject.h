#pragma once

#include <opencv2/core/mat.hpp>

#include <memory>

namespace Vantrel
{

class ITextureFrame;

// A pixel buffer that carries a texture frame's pixels into host memory.
// This build has no OpenGL: the first GL call of every constructor fails
// with "Not built with OpenGL support".
class PixelBufferObject
{
public:
    // The host view of the mapped buffer: a matrix of the frame's elements,
    // valid while the Buffer lives.
    class Buffer
    {
    public:
        explicit Buffer(PixelBufferObject& pixelBufferObject);
        Buffer(Buffer const&) = delete;
        Buffer& operator=(Buffer const&) = delete;
        ~Buffer();

        cv::Mat const& image() const;

    private:
        cv::Mat m_image;
    };

    explicit PixelBufferObject(ITextureFrame const& texture);
    PixelBufferObject(PixelBufferObject const&) = delete;
    PixelBufferObject& operator=(PixelBufferObject const&) = delete;
    ~PixelBufferObject();

    std::unique_ptr<Buffer> buffer();
};

} // namespace Vantrel
