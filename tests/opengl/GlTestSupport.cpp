/*
 * Test helpers that move pixel data between byte vectors, OpenCV matrices and GL textures.
 * elements fills a zeroed matrix from bytes, upload passes a matrix to a pixel buffer and builds a
 * texture from that buffer, and download reads a texture frame back through a pixel buffer.
 * bytesOf flattens a matrix row by row. LinkedProgram links the default vertex shader with a given
 * fragment shader and deletes the program on destruction.
 */
#include "GlTestSupport.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PixelBufferObject.h"
#include "Kalvio/PixelBufferObjectAlignment.h"
#include "Kalvio/Shader.h"

#include <algorithm>
#include <cstring>

namespace gltest
{

cv::Mat elements(Vantrel::FrameFormat const& format, int rows, int cols, std::vector<unsigned char> const& bytes)
{
    int const type = Vantrel::PixelBufferObject::frameFormatToOpenCv(format);
    cv::Mat image(rows, cols, type, cv::Scalar::all(0));
    std::size_t const rowBytes = static_cast<std::size_t>(cols) * image.elemSize();
    for (int row = 0; row < rows; ++row)
    {
        std::size_t const start = static_cast<std::size_t>(row) * rowBytes;
        // Bytes missing from the vector leave zeros: with 2x2 one-byte elements and 3 bytes, row 0
        // copies 2 bytes and row 1 copies 1.
        if (start < bytes.size())
        {
            std::memcpy(image.ptr(row), bytes.data() + start, std::min(rowBytes, bytes.size() - start));
        }
    }
    return image;
}

template <typename Texture>
std::unique_ptr<Texture> upload(Vantrel::FrameFormat const& format, int rows, int cols, cv::Mat const& image)
{
    Vantrel::PixelBufferObject const buffer(format, rows, cols, image, Vantrel::Frame::Origin::TopLeft);
    // The texture is created from the buffer's id at offset 0 while buffer is still in scope.
    return Texture::create(format, rows, cols, PixelBufferObjectAlignment(buffer.id(), Offset(0), End(0)));
}

// Explicit instantiations let the template body stay in this file for both texture types.
template std::unique_ptr<Vantrel::FullTexture> upload(Vantrel::FrameFormat const&, int, int, cv::Mat const&);
template std::unique_ptr<Vantrel::PackedTexture> upload(Vantrel::FrameFormat const&, int, int, cv::Mat const&);

cv::Mat download(Vantrel::ITextureFrame const& frame)
{
    Vantrel::PixelBufferObject buffer(frame);
    // clone makes a deep copy the caller owns, independent of the local buffer.
    return buffer.buffer()->image().clone();
}

std::vector<unsigned char> bytesOf(cv::Mat const& image)
{
    std::vector<unsigned char> bytes;
    // Only cols*elemSize bytes per row are taken, so any row padding is dropped; this matches the
    // row layout elements reads.
    std::size_t const rowBytes = static_cast<std::size_t>(image.cols) * image.elemSize();
    for (int row = 0; row < image.rows; ++row)
    {
        bytes.insert(bytes.end(), image.ptr(row), image.ptr(row) + rowBytes);
    }
    return bytes;
}

LinkedProgram::LinkedProgram(std::string const& fragmentSource)
{
    namespace ogl = Vantrel::ogl;
    GLuint const vertex = Kalvio::Shader::createShader(GL_VERTEX_SHADER, Kalvio::Shader::defaultVertexShaderSource);
    GLuint const fragment = Kalvio::Shader::createShader(GL_FRAGMENT_SHADER, fragmentSource);
    m_program = ogl::glCreateProgram();
    ogl::glAttachShader(m_program, vertex);
    ogl::glAttachShader(m_program, fragment);
    ogl::glLinkProgram(m_program);
    // Attached shaders may be deleted once the program is linked; the program keeps using them.
    ogl::glDeleteShader(vertex);
    ogl::glDeleteShader(fragment);
    GLint linked = 0;
    ogl::glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        Kalvio::Shader::throwWithProgramInfoLog(m_program);
    }
}

LinkedProgram::~LinkedProgram()
{
    Vantrel::ogl::glDeleteProgram(m_program);
}

} // namespace gltest
