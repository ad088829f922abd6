#pragma once

#include "Kalvio/TextureFrame.h"

#include <memory>

namespace Vantrel
{

// A texture frame of a packed format: each row of pixel groups is a row of
// bytes, seen four to a texel and padded to a whole texel at its end. A
// frame keeps the width it was made for: the padding can make the texture
// hold room for more pixels than the frame has.
class PackedTexture : public TextureFrame
{
public:
    // Which packed formats can live in a texture, and the GL type of each.
    static OpenGlTypeTable const openGlType;

    explicit PackedTexture(FrameFormat const& format);
    // The width in pixels is derived from the texture's width.
    PackedTexture(FrameFormat const& format, ogl::Texture2D const& texture);
    // Columns are checked against the pixel group before rows.
    PackedTexture(FrameFormat const& format, int rows, int cols);
    PackedTexture(FrameFormat const& format, int rows, int cols, unsigned int pboId);
    PackedTexture(FrameFormat const& format, int rows, int cols, PixelBufferObjectAlignment const& alignment);
    PackedTexture(PackedTexture&&) noexcept = default;
    PackedTexture& operator=(PackedTexture&&) noexcept = default;

    static std::unique_ptr<PackedTexture> create(FrameFormat const& format, int rows, int cols,
                                                 PixelBufferObjectAlignment const& alignment);

    static int packedTexelRows(FrameFormat const& format, int rows);
    static int packedTexelColumns(FrameFormat const& format, OpenGlType const& type, int cols);
    static int packedTexelColumns(FrameFormat const& format, int cols);

    int rows() const override;
    int cols() const override;

private:
    struct Texels
    {
        int rows;
        int cols;
    };
    static Texels texelsOf(FrameFormat const& format, int rows, int cols);

    PackedTexture(FrameFormat const& format, Texels texels);
    PackedTexture(FrameFormat const& format, Texels texels, unsigned int pboId);
    PackedTexture(FrameFormat const& format, Texels texels, PixelBufferObjectAlignment const& alignment);

    // Pixels a texture row of texelCols can hold.
    int pixelsIn(int texelCols) const;

    int m_cols = 0;
};

} // namespace Vantrel
