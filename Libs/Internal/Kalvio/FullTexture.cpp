/*
 * Records which full formats can be stored as OpenGL textures and builds textures whose width is
 * counted in texels rather than pixels. A row of pixels is laid out as a run of samples padded to
 * whole texels, so every sized constructor converts its pixel width through fullTexels before
 * handing it to TextureFrame. The pixel width itself is kept in m_cols for cols(), while rows come
 * from the texture.
 */
#include "Kalvio/FullTexture.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PixelBufferObjectAlignment.h"

#include <GL/glcorearb.h>

#include <cstdint>
#include <utility>

namespace Vantrel
{
namespace
{

// Three-sample formats map to four-channel GL formats, so their samples run on across texel
// boundaries rather than one pixel per texel; 10-bit and 16-bit samples upload as unsigned shorts
// into a float internal format.
TextureFrame::OpenGlTypeTable makeOpenGlTypeTable()
{
    using F = FullFrameFormat;
    using T = OpenGlType;
    T const rgbaBytes{T::InternalFormat(GL_RGBA), T::PixelFormat(GL_RGBA), T::DataType(GL_UNSIGNED_BYTE)};
    T const bgraBytes{T::InternalFormat(GL_RGBA), T::PixelFormat(GL_BGRA), T::DataType(GL_UNSIGNED_BYTE)};
    T const bgraShorts{T::InternalFormat(GL_RGBA32F), T::PixelFormat(GL_BGRA), T::DataType(GL_UNSIGNED_SHORT)};
    T const rgbaShorts{T::InternalFormat(GL_RGBA32F), T::PixelFormat(GL_RGBA), T::DataType(GL_UNSIGNED_SHORT)};
    T const bgraFloats{T::InternalFormat(GL_RGBA32F), T::PixelFormat(GL_BGRA), T::DataType(GL_FLOAT)};
    TextureFrame::OpenGlTypeTable table;
    for (auto const& [format, type] : std::initializer_list<std::pair<FrameFormat, OpenGlType>>{
             {F::RGB_U8(), rgbaBytes},
             {F::BGR_U8(), bgraBytes},
             {F::BGR_U10(), bgraShorts},
             {F::RGBA_U8(), rgbaBytes},
             {F::BGRA_U8(), bgraBytes},
             {F::ARGB_U8(), rgbaBytes},
             {F::ARGB_U15plus1(), rgbaShorts},
             {F::BGRA_U16(), bgraShorts},
             {F::BGRA_F32(), bgraFloats},
         })
    {
        table.emplace(format, type);
    }
    return table;
}

} // namespace

// Built at load time; calling FullFrameFormat from here works because each call returns a new
// value rather than reading another unit's static.
TextureFrame::OpenGlTypeTable const FullTexture::openGlType = makeOpenGlTypeTable();

// Leaves m_cols at 0.
FullTexture::FullTexture(FrameFormat const& format) : TextureFrame(openGlType, format) {}

FullTexture::FullTexture(FrameFormat const& format, ogl::Texture2D const& texture)
    : TextureFrame(openGlType, format, texture), m_cols(texture.cols())
{
}

FullTexture::FullTexture(FrameFormat const& format, int rows, int cols)
    : TextureFrame(openGlType, format, rows, fullTexels(format, cols)), m_cols(cols)
{
}

FullTexture::FullTexture(FrameFormat const& format, int rows, int cols, unsigned int pboId)
    : TextureFrame(openGlType, format, rows, fullTexels(format, cols), pboId), m_cols(cols)
{
}

FullTexture::FullTexture(FrameFormat const& format, int rows, int cols, PixelBufferObjectAlignment const& alignment)
    : TextureFrame(openGlType, format, rows, fullTexels(format, cols), alignment), m_cols(cols)
{
}

std::unique_ptr<FullTexture> FullTexture::create(FrameFormat const& format, int rows, int cols,
                                                 PixelBufferObjectAlignment const& alignment)
{
    return std::make_unique<FullTexture>(format, rows, cols, alignment);
}

// Example: BGR_U8, 5 pixels wide, GL_RGBA with 4 channels: 5 × 3 = 15 samples, rounded up to 16,
// gives 4 texels; a 4-pixel row has 12 samples and needs exactly 3 texels.
int FullTexture::fullTexels(FrameFormat const& format, int cols)
{
    std::uint32_t const channels =
        findOpenGlTypeForFrameFormatOrThrow(format, openGlType).internalFormat().channels();
    std::uint32_t const samples = static_cast<std::uint32_t>(cols) * format.pixelPacking.samples();
    return static_cast<int>(alignToBoundary(samples, channels) / channels);
}

int FullTexture::rows() const
{
    return texture().rows();
}

// The pixel width, which a three-sample format's texel width does not give back.
int FullTexture::cols() const
{
    return m_cols;
}

} // namespace Vantrel
