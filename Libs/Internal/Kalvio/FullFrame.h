#pragma once

#include "Kalvio/ImageFrame.h"

#include <memory>

namespace Vantrel
{

// An image frame with one matrix element per pixel.
class FullFrame : public ImageFrame
{
public:
    // Which formats are full, and the OpenCV type of each.
    static OpenCvTypeTable const openCvType;

    static bool is(FrameFormat const& format);

    explicit FullFrame(FrameFormat const& format);
    FullFrame(FrameFormat const& format, int rows, int cols);
    FullFrame(FrameFormat const& format, cv::Mat const& image, Frame::Origin origin);
    // Lays the matrix over the raw pixel bytes without copying them.
    FullFrame(FrameFormat const& format, int rows, int cols, std::unique_ptr<RawFrameData> rawFrameData);
    FullFrame(FullFrame&&) noexcept = default;
    FullFrame& operator=(FullFrame&&) noexcept = default;
    ~FullFrame() override;

    static std::unique_ptr<FullFrame> create(FrameFormat const& format, int rows, int cols);
    static std::unique_ptr<IImageFrame> createRaw(FrameFormat const& format, int rows, int cols,
                                                  std::unique_ptr<RawFrameData> rawFrameData);

    int rows() const override;
    int cols() const override;
    std::unique_ptr<IImageFrame> clone() override;
};

} // namespace Vantrel
