/*
 * Wraps one OpenGL 2D texture as a frame that owns it. Every constructor first looks up the GL
 * type for the frame format in the table the subclass passes. It then leaves the texture empty,
 * adopts a given texture after checking its internal format, creates an uninitialised one, or
 * creates one and fills it from a pixel unpack buffer whose byte count must match the texel count.
 * Destruction and move assignment delete the held texture through a helper that lets no exception
 * out and skips id 0. GL failures are read with glGetError after creation and upload, and rethrown
 * as runtime_error.
 */
#include "Kalvio/TextureFrame.h"

#include "Kalvio/OpenGlEntryPoints.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PixelBufferObjectAlignment.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace Vantrel
{
namespace
{

// Reads the error once, so only the first one recorded is reported.
void throwIfOpenGlError(std::string const& context)
{
    GLenum const error = ogl::glGetError();
    if (error == GL_NO_ERROR)
    {
        return;
    }
    std::string name;
    switch (error)
    {
    case GL_INVALID_ENUM:
        name = "GL_INVALID_ENUM";
        break;
    case GL_INVALID_VALUE:
        name = "GL_INVALID_VALUE";
        break;
    case GL_INVALID_OPERATION:
        name = "GL_INVALID_OPERATION";
        break;
    case GL_OUT_OF_MEMORY:
        name = "GL_OUT_OF_MEMORY";
        break;
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        name = "GL_INVALID_FRAMEBUFFER_OPERATION";
        break;
    default:
        // A code outside the five named cases is reported by its number.
        name = "Unknown glError " + std::to_string(error);
    }
    throw std::runtime_error(context + ", OpenGL error: " + name);
}

// The handle of a texture records GL_RGBA for a float texture too.
ogl::Texture2D::Format handleFormat(OpenGlType const& type)
{
    std::int32_t const internalFormat = type.internalFormat().format();
    switch (internalFormat)
    {
    case GL_RGBA:
    case GL_RGBA32F:
        return ogl::Texture2D::Format::RGBA;
    case GL_RGB:
        return ogl::Texture2D::Format::RGB;
    default:
        throw std::runtime_error("Failed to wrap OpenGL texture, invalid internal format: " +
                                 std::to_string(internalFormat));
    }
}

// Deleting is tidying up: nothing is let out, whatever the entry point does.
void deleteTextureQuietly(GLuint id) noexcept
{
    // Id 0 names no texture, so an empty frame makes no GL call here.
    if (id == 0)
    {
        return;
    }
    try
    {
        ogl::glDeleteTextures(1, &id);
    }
    catch (...)
    {
    }
}

} // namespace

// The lookup throws before any GL object exists, so an unsupported format creates nothing;
// m_texture stays the empty handle.
TextureFrame::TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format)
    : m_openGlType(findOpenGlTypeForFrameFormatOrThrow(format, table)), m_format(format)
{
}

TextureFrame::TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format, ogl::Texture2D const& texture)
    : TextureFrame(table, format)
{
    // Checking before storing means a rejected texture is never held, so this frame's destructor
    // does not delete the caller's texture.
    verifyTextureIsCompatibleWithFrameFormatOrThrow(m_format, texture);
    m_texture = texture;
}

TextureFrame::TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format, int rows, int cols)
    : TextureFrame(table, format)
{
    // Columns are the GL width and rows the height; createOpenGlTexture leaves the new texture
    // bound.
    unsigned int const id = createOpenGlTexture(m_openGlType, cols, rows);
    // The texture is not this frame's until the handle holds it.
    try
    {
        m_texture = ogl::Texture2D(rows, cols, handleFormat(m_openGlType), id);
    }
    catch (...)
    {
        deleteTextureQuietly(id);
        throw;
    }
    ogl::glBindTexture(GL_TEXTURE_2D, 0);
}

// A failure after the delegated constructor destroys the frame, which
// deletes its texture.
TextureFrame::TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format, int rows, int cols,
                           PixelBufferObjectAlignment const& alignment)
    : TextureFrame(table, format, rows, cols)
{
    // The bytes between the alignment's offset and end must hold exactly one sample per texel
    // channel. For example, a 2 x 2 texture with 4 channels of a 4-byte type has 16 elements, so
    // size must be 64 bytes: 64 % 4 is 0 and 64 / 4 is 16.
    auto const size = static_cast<std::uint32_t>(alignment.pixelDataEnd() - alignment.pixelDataOffset());
    auto const texels = static_cast<std::uint32_t>(m_texture.cols()) * static_cast<std::uint32_t>(m_texture.rows());
    std::uint32_t const elements = m_openGlType.internalFormat().channels() * texels;
    auto const typeSize = OpenGlType::DataType::openGlDataTypeSizeOf(m_openGlType.dataType().type());
    if (size % typeSize != 0)
    {
        throw std::runtime_error("Input data size (" + std::to_string(static_cast<std::int32_t>(size)) +
                                 " bytes) must be an integer multiple of OpenGL datatype size " +
                                 std::to_string(typeSize));
    }
    std::uint64_t const samples = size / typeSize;
    // No row padding is allowed: the counts must match exactly, as createOpenGlTexture sets unpack
    // alignment to 1.
    if (samples != elements)
    {
        throw std::runtime_error("Mismatch between input data size of " + std::to_string(samples) + " samples (" +
                                 std::to_string(static_cast<std::int32_t>(size)) +
                                 " bytes) and available texture size of " +
                                 std::to_string(static_cast<std::int32_t>(texels)) + " texels (" +
                                 std::to_string(static_cast<std::int32_t>(elements)) + " texel elements)");
    }
    // With a pixel unpack buffer bound, the last argument of glTexSubImage2D is a byte offset into
    // that buffer, not a client pointer, hence the integer-to-pointer cast.
    ogl::glBindBuffer(GL_PIXEL_UNPACK_BUFFER, alignment.pboId());
    ogl::glBindTexture(GL_TEXTURE_2D, m_texture.texId());
    ogl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_texture.cols(), m_texture.rows(),
                         m_openGlType.pixelFormat().format(), m_openGlType.dataType().type(),
                         reinterpret_cast<void const*>(static_cast<std::uintptr_t>(alignment.pixelDataOffset())));
    // Unbinding the buffer keeps later uploads from client memory from being read as buffer
    // offsets.
    ogl::glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    ogl::glBindTexture(GL_TEXTURE_2D, 0);
    throwIfOpenGlError("Failed to create OpenGL texture from PBO");
}

TextureFrame::TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format, int rows, int cols,
                           unsigned int pboId)
    : TextureFrame(table, format, rows, cols, PixelBufferObjectAlignment(pboId, Offset(0), End(0)))
{
}

TextureFrame::TextureFrame(TextureFrame&& other) noexcept
    : m_openGlType(other.m_openGlType), m_format(other.m_format), m_texture(std::move(other.m_texture))
{
}

// The self check keeps a frame from deleting the texture it is about to take from itself.
TextureFrame& TextureFrame::operator=(TextureFrame&& other) noexcept
{
    if (this != &other)
    {
        // The texture held until now is deleted before other's is taken, so it is not leaked.
        deleteTexture();
        m_openGlType = other.m_openGlType;
        m_format = other.m_format;
        m_texture = std::move(other.m_texture);
    }
    return *this;
}

TextureFrame::~TextureFrame()
{
    deleteTexture();
}

void TextureFrame::deleteTexture() noexcept
{
    deleteTextureQuietly(m_texture.texId());
}

FrameFormat TextureFrame::format() const
{
    return m_format;
}

ogl::Texture2D const& TextureFrame::texture() const
{
    return m_texture;
}

OpenGlType const& TextureFrame::openGlType() const
{
    return m_openGlType;
}

// boundary must be non-zero. For 10 and 4: 10 % 4 is 2, 4 - 2 is 2, 2 % 4 is 2, giving 12. For 12
// the inner term is 4 and the outer % turns it to 0, so an aligned value is kept.
unsigned int TextureFrame::alignToBoundary(unsigned int value, unsigned int boundary)
{
    return value + (boundary - value % boundary) % boundary;
}

// The count in groups is the quotient by the group's row count; for example, a group of 2 rows
// turns 1080 into 540.
int TextureFrame::checkRowPixelAlignment(FrameFormat const& format, int rows)
{
    PackedFrame::checkRowPixelAlignment(format, rows);
    return static_cast<int>(static_cast<std::uint32_t>(rows) / format.pixelPacking.pixels().rows);
}

int TextureFrame::checkColumnPixelAlignment(FrameFormat const& format, int cols)
{
    PackedFrame::checkColumnPixelAlignment(format, cols);
    return static_cast<int>(static_cast<std::uint32_t>(cols) / format.pixelPacking.pixels().cols);
}

// The table is a std::map, so the lookup uses FrameFormat's ordering; a missing entry throws with
// the format's name.
OpenGlType TextureFrame::findOpenGlTypeForFrameFormatOrThrow(FrameFormat const& format, OpenGlTypeTable const& table)
{
    auto const found = table.find(format);
    if (found == table.end())
    {
        throw std::runtime_error("OpenGL type not defined for frame format " + FrameFormat::toString(format));
    }
    return found->second;
}

// The handle's format, as an integer, must equal the GL type's internal format; format is used
// only in the message.
void TextureFrame::verifyTextureIsCompatibleWithFrameFormatOrThrow(FrameFormat format,
                                                                  ogl::Texture2D const& texture) const
{
    auto const supplied = static_cast<std::int32_t>(texture.format());
    if (supplied != m_openGlType.internalFormat().format())
    {
        throw std::runtime_error("Frame format " + FrameFormat::toString(format) + " needs OpenGL type " +
                                 OpenGlType::toString(m_openGlType) +
                                 " and is incompatible with supplied texture of type " + std::to_string(supplied));
    }
}

unsigned int TextureFrame::createOpenGlTexture(OpenGlType const& type, int width, int height)
{
    GLuint id = 0;
    ogl::glGenTextures(1, &id);
    try
    {
        ogl::glBindTexture(GL_TEXTURE_2D, id);
        // Pack and unpack alignment 1 let rows of any byte width, such as 3-byte texels, move
        // without row padding. This is global GL state, not the texture's.
        ogl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
        ogl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        ogl::glTexImage2D(GL_TEXTURE_2D, 0, type.internalFormat().format(), width, height, 0,
                          type.pixelFormat().format(), type.dataType().type(), nullptr);
        // Nearest filtering makes every sample return one texel's exact value, which shaders that
        // decode packed bytes from sampled texels need.
        ogl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        ogl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        // One check covers every call above. On failure the id is deleted and the error rethrown,
        // so no texture is left behind.
        throwIfOpenGlError("Failed to create OpenGL texture");
    }
    catch (...)
    {
        deleteTextureQuietly(id);
        throw;
    }
    return id;
}

} // namespace Vantrel
