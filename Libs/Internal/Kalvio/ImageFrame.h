#pragma once

#include "Kalvio/Frame.h"
#include "Kalvio/IImageFrame.h"
#include "Kalvio/RawFrameData.h"

#include <map>
#include <memory>

class IMemoryPool;

namespace Vantrel
{

class OpenCvMatAllocator;

// Base of the CPU frames: a format, its OpenCV type and the pixels in a
// cv::Mat, optionally laid over pool bytes it owns. Also holds the
// process-wide memory set-up: the pool and the cv::Mat allocator over it.
class ImageFrame : public IImageFrame
{
public:
    using OpenCvTypeTable = std::map<FrameFormat, int>;

    ImageFrame(ImageFrame&& other) noexcept;
    ImageFrame& operator=(ImageFrame&& other) noexcept;
    ImageFrame(ImageFrame const&) = delete;
    ImageFrame& operator=(ImageFrame const&) = delete;
    ~ImageFrame() override;

    FrameFormat format() const override;
    cv::Mat const& image() const override;
    RawFrameData const& rawFrameData() const override;
    bool containsRawFrameData() const override;
    int openCvType() const override;

    void verifyImageIsCompatibleWithFrameFormatOrThrow(FrameFormat format, cv::Mat const& image) const;
    void verifyImageIsCompatibleWithPixelPackingOrThrow(cv::Mat const& image) const;

    static bool hasOpenCvTypeForFrameFormat(FrameFormat const& format, OpenCvTypeTable const& table);
    static int findOpenCvTypeForFrameFormatOrThrow(FrameFormat const& format, OpenCvTypeTable const& table);

    // Installs the pool and makes a cv::Mat allocator over it OpenCV's
    // default; an empty pool gives OpenCV back its standard allocator.
    static void setMemoryPool(std::shared_ptr<IMemoryPool> const& pool);
    static IMemoryPool& memoryPool();
    static bool hasMemoryPool();

protected:
    // Refuses a negative count before anything is sized by it: taken as
    // unsigned, -2 rows would ask for a matrix of about 2^31 rows.
    static void checkFrameSizeIsNotNegative(int rows, int cols);

    ImageFrame(OpenCvTypeTable const& table, FrameFormat const& format);
    ImageFrame(OpenCvTypeTable const& table, FrameFormat const& format, int rows, int cols);
    ImageFrame(OpenCvTypeTable const& table, FrameFormat const& format, cv::Mat const& image, Frame::Origin origin);

    int m_openCvType;
    FrameFormat m_format;
    cv::Mat m_image;
    std::unique_ptr<RawFrameData> m_rawFrameData;

private:
    // Never destroys an allocator that OpenCV may still call (see ImageFrame.cpp).
    struct RetireAllocator
    {
        void operator()(OpenCvMatAllocator* allocator) const;
    };

    static std::shared_ptr<IMemoryPool> m_memoryPool;
    static std::unique_ptr<OpenCvMatAllocator, RetireAllocator> m_cvMatAllocator;
};

} // namespace Vantrel
