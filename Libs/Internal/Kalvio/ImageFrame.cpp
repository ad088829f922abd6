/*
 * Holds the state and checks shared by host-memory frames: an OpenCV type taken from a per-class
 * table, the format, the matrix, and optional raw bytes the matrix may lie over. Each constructor
 * first resolves the OpenCV type, throwing for a format missing from the table, then allocates or
 * adopts a matrix and checks its element size against the format's packing. A process-wide pool,
 * installed by setMemoryPool, backs OpenCV's default allocator, so matrices created afterwards
 * draw their buffers from it; an allocator replaced while its buffers are still out is kept alive.
 */
#include "Kalvio/ImageFrame.h"

#include "Kalvio/IMemoryPool.h"
#include "Kalvio/RuzavEzorivor/OpenCvMatAllocator.h"

#include <opencv2/core.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel
{

// Declared in this order so that at unload the allocator goes first and the
// pool reference after it.
std::shared_ptr<IMemoryPool> ImageFrame::m_memoryPool;
// Its deleter retires the allocator instead of deleting it outright.
std::unique_ptr<OpenCvMatAllocator, ImageFrame::RetireAllocator> ImageFrame::m_cvMatAllocator;

namespace
{

// Allocators that still had buffers out when they were replaced or unloaded.
// OpenCV frees each buffer through the allocator that made it, so these stay
// alive (with their pools) for the rest of the process.
std::vector<OpenCvMatAllocator*>& keptAllocators()
{
    // Allocated and never freed, so the list still exists while other statics are destroyed at
    // unload.
    static auto* kept = new std::vector<OpenCvMatAllocator*>();
    return *kept;
}

} // namespace

void ImageFrame::RetireAllocator::operator()(OpenCvMatAllocator* allocator) const
{
    // Restores the standard allocator first, so no later matrix allocates through a retired
    // allocator.
    if (cv::Mat::getDefaultAllocator() == allocator)
    {
        cv::Mat::setDefaultAllocator(cv::Mat::getStdAllocator());
    }
    // With no buffers out, nothing can call back into it, so it is deleted; otherwise it is kept
    // for the rest of the process.
    if (allocator->bufferCount() == 0)
    {
        delete allocator;
    }
    else
    {
        keptAllocators().push_back(allocator);
    }
}

// The other constructors delegate here first, so an unknown format throws before any matrix is
// allocated.
ImageFrame::ImageFrame(OpenCvTypeTable const& table, FrameFormat const& format)
    : m_openCvType(findOpenCvTypeForFrameFormatOrThrow(format, table)), m_format(format)
{
}

void ImageFrame::checkFrameSizeIsNotNegative(int rows, int cols)
{
    if (rows < 0 || cols < 0)
    {
        throw std::runtime_error("Frame size cannot be negative (" + std::to_string(rows) + " rows, " +
                                 std::to_string(cols) + " columns)");
    }
}

ImageFrame::ImageFrame(OpenCvTypeTable const& table, FrameFormat const& format, int rows, int cols)
    : ImageFrame(table, format)
{
    checkFrameSizeIsNotNegative(rows, cols);
    // Allocates through cv::Mat's default allocator, which is the pool's allocator once
    // setMemoryPool has installed one.
    m_image.create(rows, cols, m_openCvType);
    verifyImageIsCompatibleWithPixelPackingOrThrow(m_image);
}

ImageFrame::ImageFrame(OpenCvTypeTable const& table, FrameFormat const& format, cv::Mat const& image,
                       Frame::Origin origin)
    : ImageFrame(table, format)
{
    // The type check runs before the packing check, so a wrong depth or channel count is reported
    // as a type mismatch.
    verifyImageIsCompatibleWithFrameFormatOrThrow(m_format, image);
    verifyImageIsCompatibleWithPixelPackingOrThrow(image);
    // TopLeft shares the caller's matrix; any other origin makes a vertically flipped copy, so the
    // frame's rows always run top to bottom.
    if (origin == Frame::Origin::TopLeft)
    {
        m_image = image;
    }
    else
    {
        cv::flip(image, m_image, 0);
    }
}

ImageFrame::ImageFrame(ImageFrame&& other) noexcept
    : m_openCvType(other.m_openCvType),
      m_format(other.m_format),
      m_image(std::move(other.m_image)),
      m_rawFrameData(std::move(other.m_rawFrameData))
{
}

ImageFrame& ImageFrame::operator=(ImageFrame&& other) noexcept
{
    if (this != &other)
    {
        m_openCvType = other.m_openCvType;
        m_format = other.m_format;
        m_image = std::move(other.m_image);
        // The old raw bytes are held in previous until the block ends, after m_image has already
        // dropped the old matrix that may lie over them.
        std::unique_ptr<RawFrameData> previous = std::move(m_rawFrameData);
        m_rawFrameData = std::move(other.m_rawFrameData);
    }
    return *this;
}

// Members go in reverse order: the raw bytes back to the pool first, then
// the matrix reference, then the format.
ImageFrame::~ImageFrame() = default;

FrameFormat ImageFrame::format() const
{
    return m_format;
}

cv::Mat const& ImageFrame::image() const
{
    return m_image;
}

RawFrameData const& ImageFrame::rawFrameData() const
{
    // Throws rather than return a dangling reference; callers check containsRawFrameData first.
    if (!m_rawFrameData)
    {
        throw std::runtime_error("ImageFrame does not contain any raw data");
    }
    return *m_rawFrameData;
}

bool ImageFrame::containsRawFrameData() const
{
    return m_rawFrameData != nullptr;
}

int ImageFrame::openCvType() const
{
    return m_openCvType;
}

void ImageFrame::verifyImageIsCompatibleWithFrameFormatOrThrow(FrameFormat format, cv::Mat const& image) const
{
    int const suppliedType = image.type();
    if (suppliedType != m_openCvType)
    {
        throw std::runtime_error("Frame format " + FrameFormat::toString(format) + " needs OpenCV type " +
                                 std::to_string(m_openCvType) + " and is incompatible with supplied image of type " +
                                 std::to_string(suppliedType));
    }
}

void ImageFrame::verifyImageIsCompatibleWithPixelPackingOrThrow(cv::Mat const& image) const
{
    // step[dims - 1] is the byte size of one element: a CV_16UC3 matrix gives 6, matching
    // BGR_U16's 6-byte packing; a matrix with no dimensions gives 0, which fails against any
    // nonzero packing.
    std::uint64_t const elementSize = image.dims > 0 ? image.step[image.dims - 1] : 0;
    std::uint64_t const packingBytes = m_format.pixelPacking.bytes();
    if (elementSize != packingBytes)
    {
        throw std::runtime_error("Frame pixel packing of " + std::to_string(packingBytes) +
                                 " bytes is incompatible with supplied image element size of " +
                                 std::to_string(elementSize));
    }
}

bool ImageFrame::hasOpenCvTypeForFrameFormat(FrameFormat const& format, OpenCvTypeTable const& table)
{
    return table.find(format) != table.end();
}

int ImageFrame::findOpenCvTypeForFrameFormatOrThrow(FrameFormat const& format, OpenCvTypeTable const& table)
{
    auto const found = table.find(format);
    if (found == table.end())
    {
        throw std::runtime_error("OpenCV type not defined for frame format " + FrameFormat::toString(format));
    }
    return found->second;
}

// The old allocator is retired, which also resets OpenCV's default if it still points there,
// before the new one is created and installed; an empty pool leaves OpenCV on its standard
// allocator.
void ImageFrame::setMemoryPool(std::shared_ptr<IMemoryPool> const& pool)
{
    m_memoryPool = pool;
    m_cvMatAllocator.reset();
    if (pool)
    {
        m_cvMatAllocator.reset(new OpenCvMatAllocator(pool));
        cv::Mat::setDefaultAllocator(m_cvMatAllocator.get());
    }
    else
    {
        cv::Mat::setDefaultAllocator(cv::Mat::getStdAllocator());
    }
}

IMemoryPool& ImageFrame::memoryPool()
{
    // Throws until setMemoryPool has installed a non-empty pool.
    if (!m_memoryPool)
    {
        throw std::runtime_error("ImageFrame has no memory pool - did you forget to set it?");
    }
    return *m_memoryPool;
}

bool ImageFrame::hasMemoryPool()
{
    return static_cast<bool>(m_memoryPool);
}

} // namespace Vantrel
