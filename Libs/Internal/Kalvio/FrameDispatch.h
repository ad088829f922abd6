#pragma once

#include "Kalvio/IImageProcessor.h"
#include "Kalvio/ITextureProcessor.h"
#include "Kalvio/NullImageProcessor.h"
#include "Kalvio/NullTextureProcessor.h"

#include <exception>
#include <memory>
#include <stdexcept>

namespace Kalvio
{

// Second base of each codec filter: owns the filter's two processors and
// hands every frame to the one for its kind, image frames to ImageProcessor
// and texture frames to TextureProcessor. A processor whose construction
// throws a std::exception is replaced by the stand-by processor of its kind,
// so the filter always constructs and fails only when a frame reaches the
// stand-by processor.
template <typename Filter, typename ImageProcessor, typename TextureProcessor>
class FrameDispatch
{
public:
    explicit FrameDispatch(Vantrel::FrameFormat const& destination)
    {
        try
        {
            m_imageProcessor = std::make_unique<ImageProcessor>(destination);
        }
        catch (std::exception const&)
        {
            m_imageProcessor = std::make_unique<NullImageProcessor>(destination);
        }

        try
        {
            m_textureProcessor = std::make_unique<TextureProcessor>(destination);
        }
        catch (std::exception const& error)
        {
            auto standBy = std::make_unique<NullTextureProcessor>(destination);
            standBy->underlyingReasonForNullTextureProcessor(error.what());
            m_textureProcessor = std::move(standBy);
        }
    }

    FrameDispatch(FrameDispatch const&) = delete;
    FrameDispatch& operator=(FrameDispatch const&) = delete;

    // The filter's conversion step. Whatever the processor leaves of the
    // input frame is destroyed before the result is returned.
    std::unique_ptr<Vantrel::IFrame> doOnNewFrame(std::unique_ptr<Vantrel::IFrame> frame)
    {
        if (auto* image = dynamic_cast<Vantrel::IImageFrame*>(frame.get()))
        {
            // empty() also catches a matrix over raw bytes that holds no elements.
            if (image->image().empty())
            {
                throw std::runtime_error("no image data in frame");
            }
            frame.release();
            std::unique_ptr<Vantrel::IImageFrame> imageFrame(image);
            return m_imageProcessor->onNewImage(std::move(imageFrame));
        }
        if (auto* texture = dynamic_cast<Vantrel::ITextureFrame*>(frame.get()))
        {
            frame.release();
            std::unique_ptr<Vantrel::ITextureFrame> textureFrame(texture);
            return m_textureProcessor->onNewTexture(std::move(textureFrame));
        }
        throw std::runtime_error("frame is not an IImageFrame or ITextureFrame");
    }

    IImageProcessor& imageProcessor() const { return *m_imageProcessor; }
    ITextureProcessor& textureProcessor() const { return *m_textureProcessor; }

private:
    // Destroyed in reverse order: the texture processor first.
    std::unique_ptr<IImageProcessor> m_imageProcessor;
    std::unique_ptr<ITextureProcessor> m_textureProcessor;
};

} // namespace Kalvio
