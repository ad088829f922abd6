/*
 * Draws one source texture into a destination texture. The constructor creates and binds a vertex
 * array, a framebuffer and a vertex buffer holding a four-corner quad. render attaches the
 * destination to that framebuffer and draws the quad through whatever program is current, so it
 * depends on the framebuffer and vertex array still being bound from construction. release deletes
 * each object only if its id is non-zero and swallows any exception, so both a failed constructor
 * and the destructor can call it.
 */
#include "Kalvio/TextureFrameRenderer.h"

#include "Kalvio/ITextureFrame.h"
#include "Kalvio/OpenGlEntryPoints.h"
#include "Kalvio/Texture2D.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Kalvio
{

namespace ogl = Vantrel::ogl;

namespace
{

// x, y, z, u, v of the four corners, drawn as a triangle strip.
GLfloat const quad[4][5] = {
    {-1, -1, 0, 0, 0},
    {-1, 1, 0, 0, 1},
    {1, -1, 0, 1, 0},
    {1, 1, 0, 1, 1},
};
// One vertex is five floats, 20 bytes, which is the stride of both attributes.
GLsizei const vertexBytes = sizeof quad[0];

std::string framebufferStatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_UNDEFINED:
        return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS:
        return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS";
    default:
        return "Unknown FramebufferStatus " + std::to_string(status);
    }
}

} // namespace

// Whatever was made before a failure is deleted again.
TextureFrameRenderer::TextureFrameRenderer()
{
    try
    {
        ogl::glGenVertexArrays(1, &m_vertexArray);
        ogl::glBindVertexArray(m_vertexArray);
        ogl::glGenFramebuffers(1, &m_framebuffer);
        ogl::glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        ogl::glGenBuffers(1, &m_vertexBuffer);
        ogl::glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        ogl::glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        ogl::glEnableVertexAttribArray(0);
        ogl::glEnableVertexAttribArray(1);
        // Attribute 0 is x, y, z at offset 0 and attribute 1 is u, v at 12 bytes, both within one
        // 20-byte vertex.
        ogl::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vertexBytes, nullptr);
        ogl::glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, vertexBytes,
                                   reinterpret_cast<void const*>(static_cast<std::uintptr_t>(3 * sizeof(GLfloat))));
    }
    catch (...)
    {
        release();
        throw;
    }
}

TextureFrameRenderer::~TextureFrameRenderer()
{
    release();
}

void TextureFrameRenderer::release() noexcept
{
    try
    {
        if (m_framebuffer != 0)
        {
            // The framebuffer is unbound before it is deleted, and the vertex array likewise
            // below.
            ogl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ogl::glDeleteFramebuffers(1, &m_framebuffer);
        }
        if (m_vertexBuffer != 0)
        {
            ogl::glDeleteBuffers(1, &m_vertexBuffer);
        }
        if (m_vertexArray != 0)
        {
            ogl::glBindVertexArray(0);
            ogl::glDeleteVertexArrays(1, &m_vertexArray);
        }
    }
    catch (...)
    {
    }
}

void TextureFrameRenderer::render(Vantrel::ITextureFrame const& source, Vantrel::ITextureFrame& destination)
{
    ogl::Texture2D const& target = destination.texture();
    ogl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texId(), 0);
    GLenum const status = ogl::glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        throw std::runtime_error("glCheckFramebufferStatus returned: " + framebufferStatusName(status));
    }
    // The viewport matches the destination's size and the quad spans clip space -1 to 1, so each
    // fragment lands on one destination texel.
    ogl::glViewport(0, 0, target.cols(), target.rows());
    // The source is bound to whichever texture unit is active.
    ogl::glBindTexture(GL_TEXTURE_2D, source.texture().texId());
    // Four vertices as a strip make two triangles covering the quad.
    ogl::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ogl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ogl::glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace Kalvio

