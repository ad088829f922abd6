/*
 * Implements GPU textures for packed formats. Every listed format is uploaded as GL_RGBA texels of
 * unsigned bytes in BGRA order, so one texel carries four bytes of packed groups. packedTexelRows
 * and packedTexelColumns turn pixel sizes into texel sizes. The pixel width is kept in m_cols
 * because the padded texture width cannot give it back exactly. Public pixel-size constructors
 * delegate to private Texels constructors and then set m_cols.
 */
#include "Kalvio/PackedTexture.h"

#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/PixelBufferObjectAlignment.h"

#include <GL/glcorearb.h>

#include <cstdint>

namespace Vantrel
{
namespace
{

// Packed elements travel as raw bytes, four to a texel.
TextureFrame::OpenGlTypeTable makeOpenGlTypeTable()
{
    using P = PackedFrameFormat;
    // GL_RGBA gives 4 channels, which packedTexelColumns uses as the number of bytes per texel.
    OpenGlType const bytes{OpenGlType::InternalFormat(GL_RGBA), OpenGlType::PixelFormat(GL_BGRA),
                           OpenGlType::DataType(GL_UNSIGNED_BYTE)};
    TextureFrame::OpenGlTypeTable table;
    for (FrameFormat const& format : {
             P::RGB_DPX_PACKED_U12(),
             P::BGR_DPX_PACKED_U12(),
             P::RGB_SMPTE_2110_U12(),
             P::BGR_SMPTE_2110_U12(),
             P::YCBCR_ITU_T871_YUYV_422_U8(),
             P::YCBCR_ITU_T871_9VN_422_U10(),
             P::YCOCG_DXT5_U8(),
         })
    {
        table.emplace(format, bytes);
    }
    return table;
}

} // namespace

TextureFrame::OpenGlTypeTable const PackedTexture::openGlType = makeOpenGlTypeTable();

PackedTexture::PackedTexture(FrameFormat const& format) : TextureFrame(openGlType, format) {}

PackedTexture::PackedTexture(FrameFormat const& format, ogl::Texture2D const& texture)
    : TextureFrame(openGlType, format, texture), m_cols(pixelsIn(texture.cols()))
{
}

PackedTexture::PackedTexture(FrameFormat const& format, int rows, int cols)
    : PackedTexture(format, texelsOf(format, rows, cols))
{
    // This is set after delegation, because the Texels constructor leaves m_cols at 0.
    m_cols = cols;
}

PackedTexture::PackedTexture(FrameFormat const& format, int rows, int cols, unsigned int pboId)
    : PackedTexture(format, texelsOf(format, rows, cols), pboId)
{
    m_cols = cols;
}

PackedTexture::PackedTexture(FrameFormat const& format, int rows, int cols,
                             PixelBufferObjectAlignment const& alignment)
    : PackedTexture(format, texelsOf(format, rows, cols), alignment)
{
    m_cols = cols;
}

PackedTexture::PackedTexture(FrameFormat const& format, Texels texels)
    : TextureFrame(openGlType, format, texels.rows, texels.cols)
{
}

PackedTexture::PackedTexture(FrameFormat const& format, Texels texels, unsigned int pboId)
    : TextureFrame(openGlType, format, texels.rows, texels.cols, pboId)
{
}

PackedTexture::PackedTexture(FrameFormat const& format, Texels texels, PixelBufferObjectAlignment const& alignment)
    : TextureFrame(openGlType, format, texels.rows, texels.cols, alignment)
{
}

std::unique_ptr<PackedTexture> PackedTexture::create(FrameFormat const& format, int rows, int cols,
                                                     PixelBufferObjectAlignment const& alignment)
{
    return std::make_unique<PackedTexture>(format, rows, cols, alignment);
}

// The lookup and the column check come before the row check.
PackedTexture::Texels PackedTexture::texelsOf(FrameFormat const& format, int rows, int cols)
{
    int const texelCols = packedTexelColumns(format, cols);
    int const texelRows = packedTexelRows(format, rows);
    return {texelRows, texelCols};
}

int PackedTexture::packedTexelRows(FrameFormat const& format, int rows)
{
    checkRowPixelAlignment(format, rows);
    std::uint32_t const groupRows = format.pixelPacking.pixels().rows;
    // Rows have already passed the group check, so no row padding is added, and rows() recovers
    // them exactly.
    return static_cast<int>(alignToBoundary(static_cast<std::uint32_t>(rows), groupRows) / groupRows);
}

int PackedTexture::packedTexelColumns(FrameFormat const& format, OpenGlType const& type, int cols)
{
    // The channel count stands for bytes per texel here, since each component is one unsigned
    // byte.
    std::uint32_t const channels = type.internalFormat().channels();
    checkColumnPixelAlignment(format, cols);
    std::uint32_t const groupCols = format.pixelPacking.pixels().cols;
    // Example: a 2-pixel column group of 5 bytes at 1918 columns gives 959 groups, or 4795 bytes,
    // padded to 4796 and so 1199 texels.
    std::uint32_t const rowBytes =
        alignToBoundary(static_cast<std::uint32_t>(cols), groupCols) * format.pixelPacking.bytes() / groupCols;
    return static_cast<int>(alignToBoundary(rowBytes, channels) / channels);
}

int PackedTexture::packedTexelColumns(FrameFormat const& format, int cols)
{
    // A format missing from openGlType throws here, before any column check.
    return packedTexelColumns(format, findOpenGlTypeForFrameFormatOrThrow(format, openGlType), cols);
}

int PackedTexture::rows() const
{
    return texture().rows() * static_cast<int>(format().pixelPacking.pixels().rows);
}

int PackedTexture::cols() const
{
    return m_cols;
}

// Truncates: a row padded to whole texels can hold room for more pixels
// than the frame it came from.
int PackedTexture::pixelsIn(int texelCols) const
{
    int const groupCols = static_cast<int>(format().pixelPacking.pixels().cols);
    int const channels = static_cast<int>(TextureFrame::openGlType().internalFormat().channels());
    // Continuing that example, 1199 × 2 × 4 / 5 = 1918.4, which truncates to 1918 pixels.
    return texelCols * groupCols * channels / static_cast<int>(format().pixelPacking.bytes());
}

} // namespace Vantrel
