/*
 * Wraps a GL pixel buffer sized for one frame, either to upload a host image through the unpack
 * target or to read a texture back through the pack target. The constructor takes the OpenCV and
 * GL types from the frame and texture tables. It sizes the buffer as texel rows times padded row
 * bytes and records the padding per row. Buffer maps the object for host access and lays a cv::Mat
 * over the mapped memory with a stride that includes the padding, unmapping again in its
 * destructor. mapToHost refuses a second mapping while one is open.
 */
#include "Kalvio/PixelBufferObject.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/FullTexture.h"
#include "Kalvio/ITextureFrame.h"
#include "Kalvio/OpenGlEntryPoints.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedTexture.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace Vantrel
{
namespace
{

// Bytes of one row of pixels, without padding.
std::uint32_t pixelRowBytes(FrameFormat const& format, int cols)
{
    // For example, 1918 columns with a 2-pixel group of 5 bytes give 4795 bytes.
    return static_cast<std::uint32_t>(cols) * format.pixelPacking.bytes() / format.pixelPacking.pixels().cols;
}

// The width of the frame's texture: samples of a full format fill texels
// whatever pixel they belong to, bytes of a packed one likewise.
std::uint64_t texelColumns(FrameFormat const& format, OpenGlType const& type, int cols)
{
    // The formula is chosen by membership in FullTexture's table; any other format takes the
    // packed byte layout with the given type.
    if (FullTexture::openGlType.count(format) != 0)
    {
        return static_cast<std::uint32_t>(FullTexture::fullTexels(format, cols));
    }
    return static_cast<std::uint32_t>(PackedTexture::packedTexelColumns(format, type, cols));
}

} // namespace

PixelBufferObject::GlBufferHint PixelBufferObject::uploadHint()
{
    return {GL_PIXEL_UNPACK_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY};
}

PixelBufferObject::GlBufferHint PixelBufferObject::downloadHint()
{
    // Both hints use GL_STREAM_DRAW usage and differ only in target and access.
    return {GL_PIXEL_PACK_BUFFER, GL_STREAM_DRAW, GL_READ_ONLY};
}

PixelBufferObject::PixelBufferObject(FrameFormat const& format, int rows, int cols, GlBufferHint const& hint)
    : m_openCvType(frameFormatToOpenCv(format)),
      m_openGlType(frameFormatToOpenGl(format)),
      m_format(format),
      m_rows(rows),
      m_cols(cols),
      m_hint(hint)
{
    // Empty or negative sizes are rejected before any GL call is made.
    if (rows <= 0 || cols <= 0)
    {
        throw std::runtime_error("Cannot create pixel buffer of " + std::to_string(rows) + " rows, " +
                                 std::to_string(cols) + " cols");
    }
    // Each buffer row is one texel row of the frame's texture, so OpenGL
    // moves whole rows between the two.
    auto const texelRows = static_cast<std::uint32_t>(PackedTexture::packedTexelRows(format, rows));
    // In the packed example, 1199 texels × 4 channels × 1 byte give 4796 bytes, so 1080 texel rows
    // need 5179680 bytes.
    auto const paddedRowBytes = static_cast<std::uint32_t>(texelColumns(format, m_openGlType, cols) *
                                                           m_openGlType.internalFormat().channels() *
                                                           m_openGlType.dataType().size());
    std::uint64_t const size = static_cast<std::uint64_t>(texelRows) * paddedRowBytes;

    ogl::glGenBuffers(1, &m_id);
    // GL never hands out buffer name 0, so 0 means generation failed.
    if (m_id == 0)
    {
        throw std::runtime_error(std::string("OpenGL could not generate pixel buffer for ") +
                                 (hint.target == GL_PIXEL_PACK_BUFFER ? "download" : "upload"));
    }
    ogl::glBindBuffer(hint.target, m_id);
    // The storage is allocated without data, and its contents are undefined until an upload or
    // glGetTexImage fills them.
    ogl::glBufferData(hint.target, static_cast<GLsizeiptr>(size), nullptr, hint.usage);
    ogl::glBindBuffer(hint.target, 0);
    // In the example, 4796 − 4795 leaves 1 padding byte per row.
    m_padding = paddedRowBytes - pixelRowBytes(format, cols);
}

PixelBufferObject::PixelBufferObject(FrameFormat const& format, int rows, int cols)
    : PixelBufferObject(format, rows, cols, uploadHint())
{
}

// A failure here unmaps (the Buffer) and deletes (the destructor) the buffer.
PixelBufferObject::PixelBufferObject(FrameFormat const& format, int rows, int cols, cv::Mat const& image,
                                     Frame::Origin origin)
    : PixelBufferObject(format, rows, cols, uploadHint())
{
    // The mapping is released when this scope ends, which unmaps the buffer before the constructor
    // returns.
    std::unique_ptr<Buffer> const mapping = buffer();
    cv::Mat destination = mapping->image();
    if (image.rows != destination.rows)
    {
        throw std::runtime_error("source image rows " + std::to_string(image.rows) +
                                 " do not match destination image rows " + std::to_string(destination.rows));
    }
    if (image.cols != destination.cols)
    {
        throw std::runtime_error("source image cols " + std::to_string(image.cols) +
                                 " do not match destination image cols " + std::to_string(destination.cols));
    }
    if (image.type() != destination.type())
    {
        throw std::runtime_error("source image type " + std::to_string(image.type()) +
                                 " does not match destination image type " + std::to_string(destination.type()));
    }
    // Whole rows, the flip done by the choice of the destination row.
    std::uint64_t const rowBytes = static_cast<std::uint64_t>(image.cols) * image.elemSize();
    for (int row = 0; row < image.rows; ++row)
    {
        // Any origin other than TopLeft writes the source's first row into the last destination
        // row.
        int const target = origin == Frame::Origin::TopLeft ? row : image.rows - 1 - row;
        std::memcpy(destination.ptr(target), image.ptr(row), rowBytes);
    }
}

PixelBufferObject::PixelBufferObject(ITextureFrame const& texture)
    : PixelBufferObject(texture.format(), texture.rows(), texture.cols(), downloadHint())
{
    ogl::Texture2D const& handle = texture.texture();
    OpenGlType const type = texture.openGlType();
    if (handle.texId() == 0)
    {
        throw std::runtime_error("texture does not have valid id");
    }
    // With a buffer bound to GL_PIXEL_PACK_BUFFER, the null pointer below is read as offset 0 into
    // that buffer, so the texture is written there rather than to host memory.
    ogl::glBindBuffer(GL_PIXEL_PACK_BUFFER, m_id);
    ogl::glBindTexture(GL_TEXTURE_2D, handle.texId());
    ogl::glGetTexImage(GL_TEXTURE_2D, 0, type.pixelFormat().format(), type.dataType().type(), nullptr);
    // The pack binding is cleared so that later reads into host memory are not redirected into
    // this buffer.
    ogl::glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

PixelBufferObject::~PixelBufferObject()
{
    if (m_id == 0)
    {
        return;
    }
    // Errors are swallowed because the destructor must not throw.
    try
    {
        ogl::glDeleteBuffers(1, &m_id);
    }
    catch (...)
    {
    }
}

void* PixelBufferObject::mapToHost()
{
    if (m_mapped)
    {
        throw std::runtime_error("Pixel buffer is already mapped to host");
    }
    ogl::glBindBuffer(m_hint.target, m_id);
    void* const data = ogl::glMapBuffer(m_hint.target, m_hint.access);
    m_mapped = true;
    return data;
}

void PixelBufferObject::unmapFromHost()
{
    // The buffer is bound again because another buffer may have been bound since mapping, and it
    // is unbound afterwards.
    ogl::glBindBuffer(m_hint.target, m_id);
    GLboolean const unmapped = ogl::glUnmapBuffer(m_hint.target);
    ogl::glBindBuffer(m_hint.target, 0);
    if (unmapped == GL_FALSE)
    {
        throw std::runtime_error("Could not unmap pixel buffer id " + std::to_string(m_id));
    }
    m_mapped = false;
}

std::unique_ptr<PixelBufferObject::Buffer> PixelBufferObject::buffer()
{
    return std::make_unique<Buffer>(*this);
}

int PixelBufferObject::frameFormatToOpenCv(FrameFormat const& format)
{
    if (FullFrame::is(format))
    {
        // FullFrame's table is tried first; any other format must be in PackedFrame's table, or
        // the lookup throws.
        return ImageFrame::findOpenCvTypeForFrameFormatOrThrow(format, FullFrame::openCvType);
    }
    return ImageFrame::findOpenCvTypeForFrameFormatOrThrow(format, PackedFrame::openCvType);
}

OpenGlType PixelBufferObject::frameFormatToOpenGl(FrameFormat const& format)
{
    auto const full = FullTexture::openGlType.find(format);
    if (full != FullTexture::openGlType.end())
    {
        return full->second;
    }
    return TextureFrame::findOpenGlTypeForFrameFormatOrThrow(format, PackedTexture::openGlType);
}

// A mapping whose matrix cannot be made is given back at once, so the
// object can be mapped again.
PixelBufferObject::Buffer::Buffer(PixelBufferObject& pixelBufferObject)
    : m_pixelBufferObject(pixelBufferObject), m_data(pixelBufferObject.mapToHost())
{
    try
    {
        FrameFormat const& format = pixelBufferObject.m_format;
        int const type = pixelBufferObject.m_openCvType;
        int const rows = PackedFrame::packedRows(format, type, pixelBufferObject.m_rows);
        int const cols = PackedFrame::packedColumns(format, type, pixelBufferObject.m_cols);
        // The step is the padded row length, so each matrix row starts at a buffer row; in the
        // example that is 4795 + 1 = 4796 bytes.
        std::size_t const step = pixelRowBytes(format, pixelBufferObject.m_cols) + pixelBufferObject.m_padding;
        m_image = cv::Mat(rows, cols, type, m_data, step);
    }
    catch (...)
    {
        // Any error from unmapping is dropped, so the original exception is the one rethrown.
        try
        {
            pixelBufferObject.unmapFromHost();
        }
        catch (...)
        {
        }
        throw;
    }
}

PixelBufferObject::Buffer::~Buffer()
{
    try
    {
        // Unmap failures are swallowed, and releasing m_image afterwards only drops the view,
        // since the Mat does not own the mapped memory.
        m_pixelBufferObject.unmapFromHost();
    }
    catch (...)
    {
    }
    m_image.release();
}

} // namespace Vantrel
