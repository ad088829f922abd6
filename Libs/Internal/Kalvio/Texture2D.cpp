/*
 * Builds and moves the Texture2D handle. The checking constructor rejects a size that is not
 * positive, then asks GL whether the name is a texture, so a current GL context is needed. A move
 * copies each field out and resets the source to the empty state.
 */
#include "Kalvio/Texture2D.h"

#include "Kalvio/OpenGlEntryPoints.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace Vantrel
{
namespace ogl
{

Texture2D::Texture2D(int rows, int cols, Format format, unsigned int texId)
    : m_rows(rows), m_cols(cols), m_format(format), m_texId(texId)
{
    if (rows <= 0 || cols <= 0)
    {
        throw std::runtime_error("Number of Texture2D rows/cols must be greater than zero (" + std::to_string(rows) +
                                 ", " + std::to_string(cols) + ")");
    }
    // glIsTexture is true only for a name already bound at least once, so a name from
    // glGenTextures that was never bound fails here.
    if (glIsTexture(texId) != GL_TRUE)
    {
        throw std::runtime_error("Supplied ID " + std::to_string(texId) + " is not a valid texture ID");
    }
}

Texture2D::Texture2D(Texture2D&& other) noexcept
    : m_rows(std::exchange(other.m_rows, 0)),
      m_cols(std::exchange(other.m_cols, 0)),
      m_format(std::exchange(other.m_format, Format{})),
      m_texId(std::exchange(other.m_texId, 0u))
{
}

Texture2D& Texture2D::operator=(Texture2D&& other) noexcept
{
    // A self-move returns early and leaves the object unchanged.
    if (this != &other)
    {
        m_rows = std::exchange(other.m_rows, 0);
        m_cols = std::exchange(other.m_cols, 0);
        m_format = std::exchange(other.m_format, Format{});
        m_texId = std::exchange(other.m_texId, 0u);
    }
    return *this;
}

} // namespace ogl
} // namespace Vantrel
