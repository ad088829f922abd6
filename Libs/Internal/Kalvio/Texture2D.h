#pragma once

#include <cstdint>

namespace Vantrel
{
namespace ogl
{

// A plain handle of one OpenGL 2D texture: its size in texels, its format
// and its name. It never creates or deletes the texture it names; a copy
// names the same texture, and a move leaves the source empty.
class Texture2D
{
public:
    // The GL enumerants GL_RGB and GL_RGBA; 0 in an empty handle.
    enum class Format : std::int32_t
    {
        RGB = 0x1907,
        RGBA = 0x1908,
    };

    Texture2D() = default;
    // Checks the size, then asks OpenGL whether texId names a texture.
    Texture2D(int rows, int cols, Format format, unsigned int texId);
    Texture2D(Texture2D const&) = default;
    Texture2D& operator=(Texture2D const&) = default;
    Texture2D(Texture2D&& other) noexcept;
    Texture2D& operator=(Texture2D&& other) noexcept;
    ~Texture2D() = default;

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    Format format() const { return m_format; }
    unsigned int texId() const { return m_texId; }
    bool empty() const { return m_cols == 0 || m_rows == 0; }

private:
    int m_rows = 0;
    int m_cols = 0;
    Format m_format = Format{};
    unsigned int m_texId = 0;
};

} // namespace ogl
} // namespace Vantrel
