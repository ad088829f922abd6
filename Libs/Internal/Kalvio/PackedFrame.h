#pragma once

#include "Kalvio/ImageFrame.h"

#include <memory>
#include <vector>

namespace Vantrel
{

// An image frame whose matrix element is one pixel group; its size is still
// counted in pixels.
class PackedFrame : public ImageFrame
{
public:
    // Which formats are packed, and the OpenCV type of each.
    static OpenCvTypeTable const openCvType;

    static bool is(FrameFormat const& format);

    explicit PackedFrame(FrameFormat const& format);
    // image is counted in groups, one element per group.
    PackedFrame(FrameFormat const& format, cv::Mat const& image, Frame::Origin origin);
    PackedFrame(FrameFormat const& format, int rows, int cols);
    // Copies data into a new matrix.
    PackedFrame(FrameFormat const& format, int rows, int cols, std::vector<unsigned char> const& data);
    // Lays the matrix over the raw pixel bytes without copying them.
    PackedFrame(FrameFormat const& format, int rows, int cols, std::unique_ptr<RawFrameData> rawFrameData);
    PackedFrame(PackedFrame&&) noexcept = default;
    PackedFrame& operator=(PackedFrame&&) noexcept = default;
    ~PackedFrame() override;

    static std::unique_ptr<PackedFrame> create(FrameFormat const& format, int rows, int cols);
    static std::unique_ptr<IImageFrame> createRaw(FrameFormat const& format, int rows, int cols,
                                                  std::unique_ptr<RawFrameData> rawFrameData);

    // Sizes in groups, after the alignment and block tests.
    static int packedRows(FrameFormat const& format, int matrixType, int rows);
    static int packedColumns(FrameFormat const& format, int matrixType, int cols);
    static int packedRows(FrameFormat const& format, int rows);
    static int packedColumns(FrameFormat const& format, int cols);

    static void checkRowPixelAlignment(FrameFormat const& format, int rows);
    static void checkColumnPixelAlignment(FrameFormat const& format, int cols);
    static void checkPixelBlockAlignment(PixelPacking const& packing, int matrixType);

    // A header over caller-owned bytes, after the tests and the byte count.
    static cv::Mat createMatrixHeaderForData(FrameFormat const& format, int rows, int cols,
                                             unsigned char const* data, unsigned long size);

    int rows() const override;
    int cols() const override;
    std::unique_ptr<IImageFrame> clone() override;

private:
    PackedFrame(FrameFormat const& format, cv::Size groups);
    static cv::Size groupCount(FrameFormat const& format, int rows, int cols);
};

} // namespace Vantrel
