#pragma once

#include "Kalvio/Frame.h"
#include "Kalvio/FrameFormat.h"
#include "Kalvio/OpenGlType.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>

namespace Vantrel
{

class ITextureFrame;

// One OpenGL pixel buffer sized for one frame: rows of pixel bytes, each
// padded to a whole texel, that carry pixels between host matrices and
// textures in either direction. Owns the GL buffer.
class PixelBufferObject
{
public:
    // Binding point, glBufferData usage and glMapBuffer access.
    struct GlBufferHint
    {
        std::uint32_t target;
        std::uint32_t usage;
        std::uint32_t access;
    };
    static GlBufferHint uploadHint();
    static GlBufferHint downloadHint();

    // The host view of the mapped buffer: a matrix of the frame's elements
    // over the mapped bytes (its row step includes the padding). Maps when
    // made, unmaps when destroyed; one Buffer of an object at a time.
    class Buffer
    {
    public:
        explicit Buffer(PixelBufferObject& pixelBufferObject);
        Buffer(Buffer const&) = delete;
        Buffer& operator=(Buffer const&) = delete;
        // Lets nothing out.
        ~Buffer();

        void* data() const { return m_data; }
        cv::Mat& image() { return m_image; }
        cv::Mat const& image() const { return m_image; }
        operator cv::Mat() const { return m_image; }

    private:
        PixelBufferObject& m_pixelBufferObject;
        void* m_data;
        cv::Mat m_image;
    };

    PixelBufferObject(FrameFormat const& format, int rows, int cols, GlBufferHint const& hint);
    // For upload.
    PixelBufferObject(FrameFormat const& format, int rows, int cols);
    // For upload, filled from a matrix of the format's elements; any origin
    // other than TopLeft stores the rows bottom up.
    PixelBufferObject(FrameFormat const& format, int rows, int cols, cv::Mat const& image, Frame::Origin origin);
    // For download, filled by OpenGL from the frame's texture.
    explicit PixelBufferObject(ITextureFrame const& texture);
    PixelBufferObject(PixelBufferObject const&) = delete;
    PixelBufferObject& operator=(PixelBufferObject const&) = delete;
    // Lets nothing out, and makes no GL call when no buffer was made.
    ~PixelBufferObject();

    FrameFormat format() const { return m_format; }
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    unsigned int id() const { return m_id; }
    int openCvType() const { return m_openCvType; }
    OpenGlType openGlType() const { return m_openGlType; }
    // Bytes at the end of each buffer row that hold no pixel data.
    std::uint64_t padding() const { return m_padding; }
    bool isMapped() const { return m_mapped; }

    void* mapToHost();
    void unmapFromHost();
    std::unique_ptr<Buffer> buffer();

    static int frameFormatToOpenCv(FrameFormat const& format);
    static OpenGlType frameFormatToOpenGl(FrameFormat const& format);

private:
    unsigned int m_id = 0;
    int m_openCvType;
    OpenGlType m_openGlType;
    FrameFormat m_format;
    int m_rows;
    int m_cols;
    std::uint64_t m_padding = 0;
    bool m_mapped = false;
    GlBufferHint m_hint;
};

} // namespace Vantrel
