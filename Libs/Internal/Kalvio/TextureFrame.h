#pragma once

#include "Kalvio/ITextureFrame.h"
#include "Kalvio/OpenGlType.h"
#include "Kalvio/Texture2D.h"

#include <map>

class PixelBufferObjectAlignment;

namespace Vantrel
{

// Base of the texture frames: a frame whose pixels live in one OpenGL 2D
// texture, which the frame owns and deletes. The subclasses decide how
// pixels map to texels; every constructor takes the subclass's table of GL
// types first.
class TextureFrame : public ITextureFrame
{
public:
    using OpenGlTypeTable = std::map<FrameFormat, OpenGlType>;

    TextureFrame(TextureFrame&& other) noexcept;
    TextureFrame& operator=(TextureFrame&& other) noexcept;
    TextureFrame(TextureFrame const&) = delete;
    TextureFrame& operator=(TextureFrame const&) = delete;
    // Lets nothing out, and makes no GL call for an empty handle.
    ~TextureFrame() override;

    FrameFormat format() const override;
    ogl::Texture2D const& texture() const override;
    OpenGlType const& openGlType() const override;

    // value rounded up to a multiple of boundary, in unsigned 32-bit arithmetic.
    static unsigned int alignToBoundary(unsigned int value, unsigned int boundary);
    // Both throw unless the count is a multiple of the pixel group; they
    // return the count in groups.
    static int checkRowPixelAlignment(FrameFormat const& format, int rows);
    static int checkColumnPixelAlignment(FrameFormat const& format, int cols);
    static OpenGlType findOpenGlTypeForFrameFormatOrThrow(FrameFormat const& format, OpenGlTypeTable const& table);
    void verifyTextureIsCompatibleWithFrameFormatOrThrow(FrameFormat format, ogl::Texture2D const& texture) const;
    // A new texture of width x height texels with nearest filtering, left bound.
    static unsigned int createOpenGlTexture(OpenGlType const& type, int width, int height);

protected:
    // An empty texture; no GL call.
    TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format);
    // Takes ownership of the texture the handle names.
    TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format, ogl::Texture2D const& texture);
    // A new, uninitialised texture of rows x cols texels.
    TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format, int rows, int cols);
    // A new texture filled by OpenGL from the pixel bytes the alignment names.
    TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format, int rows, int cols,
                 PixelBufferObjectAlignment const& alignment);
    // The same over the whole pixel buffer.
    TextureFrame(OpenGlTypeTable const& table, FrameFormat const& format, int rows, int cols, unsigned int pboId);

private:
    void deleteTexture() noexcept;

    OpenGlType m_openGlType;
    FrameFormat m_format;
    ogl::Texture2D m_texture;
};

} // namespace Vantrel
