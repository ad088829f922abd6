#pragma once

#include "Kalvio/TextureFrame.h"

#include <memory>

namespace Vantrel
{

// A texture frame of a full format: the samples of one pixel row lie end to
// end, padded to a whole texel at the end of the row, so a three-sample
// format puts four samples in each texel whatever pixel they belong to.
class FullTexture : public TextureFrame
{
public:
    // Which full formats can live in a texture, and the GL type of each.
    static OpenGlTypeTable const openGlType;

    explicit FullTexture(FrameFormat const& format);
    // The texture's width in texels is taken as the width in pixels.
    FullTexture(FrameFormat const& format, ogl::Texture2D const& texture);
    FullTexture(FrameFormat const& format, int rows, int cols);
    FullTexture(FrameFormat const& format, int rows, int cols, unsigned int pboId);
    FullTexture(FrameFormat const& format, int rows, int cols, PixelBufferObjectAlignment const& alignment);
    FullTexture(FullTexture&&) noexcept = default;
    FullTexture& operator=(FullTexture&&) noexcept = default;

    static std::unique_ptr<FullTexture> create(FrameFormat const& format, int rows, int cols,
                                               PixelBufferObjectAlignment const& alignment);

    // Texel columns of a row of cols pixels.
    static int fullTexels(FrameFormat const& format, int cols);

    int rows() const override;
    int cols() const override;

private:
    int m_cols = 0;
};

} // namespace Vantrel
