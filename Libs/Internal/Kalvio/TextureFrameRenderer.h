#pragma once

namespace Vantrel
{
class ITextureFrame;
} // namespace Vantrel

namespace Kalvio
{

// One full-screen draw of a source texture into a destination texture
// through the program in use: the quad's vertex array and vertex buffer, and
// a framebuffer with the destination as its colour attachment. Made for one
// conversion: render ends by unbinding the framebuffer.
class TextureFrameRenderer
{
public:
    // Makes the objects and leaves them bound.
    TextureFrameRenderer();
    TextureFrameRenderer(TextureFrameRenderer const&) = delete;
    TextureFrameRenderer& operator=(TextureFrameRenderer const&) = delete;
    // Lets nothing out, and makes no GL call for objects that were not made.
    ~TextureFrameRenderer();

    // Every fragment is one texel of the destination.
    void render(Vantrel::ITextureFrame const& source, Vantrel::ITextureFrame& destination);

private:
    void release() noexcept;

    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    unsigned int m_framebuffer = 0;
};

} // namespace Kalvio
