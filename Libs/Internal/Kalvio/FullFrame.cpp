/*
 * Builds one table that maps each supported frame format to an OpenCV element type, and constructs
 * image frames from it. A frame's matrix is either allocated, taken from a given matrix, or laid
 * over pixel bytes held in a RawFrameData. The raw path checks the byte count against rows × cols
 * × element size before wrapping the bytes. clone rebuilds a frame along whichever of these paths
 * the original used.
 */
#include "Kalvio/FullFrame.h"

#include "Kalvio/FullFrameFormat.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vantrel
{
namespace
{

// Rows without a named format: RGBA at 10 and 12 bits, two bytes a sample.
FrameFormat rgbaSixteenBit(ChannelType channelType, char const* channelFormat)
{
    // Eight bytes over four samples in a one-pixel block, matching the CV_16UC4 these rows get.
    return {Colourspace::RGBA, channelType, PixelPacking(Bytes(8), Samples(4), Pixels{1, 1}), channelFormat};
}

ImageFrame::OpenCvTypeTable makeOpenCvTypeTable()
{
    using F = FullFrameFormat;
    ImageFrame::OpenCvTypeTable table;
    // Several formats share one type, because the OpenCV type carries only depth and channel
    // count, not channel order.
    for (auto const& [format, type] : std::initializer_list<std::pair<FrameFormat, int>>{
             {F::RGB_U8(), CV_8UC3},
             {F::BGR_U8(), CV_8UC3},
             {F::RGB_U10(), CV_16UC3},
             {F::BGR_U10(), CV_16UC3},
             {F::RGB_U12(), CV_16UC3},
             {F::BGR_U12(), CV_16UC3},
             {F::RGB_U15plus1(), CV_16UC3},
             {F::BGR_U15plus1(), CV_16UC3},
             {F::RGB_U16(), CV_16UC3},
             {F::BGR_U16(), CV_16UC3},
             {F::RGB_F32(), CV_32FC3},
             {F::BGR_F32(), CV_32FC3},
             {F::RGBA_U8(), CV_8UC4},
             {F::BGRA_U8(), CV_8UC4},
             {F::ARGB_U8(), CV_8UC4},
             {rgbaSixteenBit(ChannelType::U10, "RGBA"), CV_16UC4},
             {rgbaSixteenBit(ChannelType::U10, "BGRA"), CV_16UC4},
             {rgbaSixteenBit(ChannelType::U12, "RGBA"), CV_16UC4},
             {rgbaSixteenBit(ChannelType::U12, "BGRA"), CV_16UC4},
             {F::ARGB_U15plus1(), CV_16UC4},
             {F::BGRA_U16(), CV_16UC4},
             {F::RGBA_F32(), CV_32FC4},
             {F::BGRA_F32(), CV_32FC4},
             {F::YCBCR_ITU_T871_YCBCR_U8(), CV_8UC3},
             {F::YCBCR_ITU_T871_YCBCR_F32(), CV_32FC3},
             {F::YCBCR_ITU_T871_YCRCB_U8(), CV_8UC3},
             {F::YCOCGA_COCGAY_U8(), CV_8UC4},
         })
    {
        table.emplace(format, type);
    }
    return table;
}

} // namespace

// Built once, before use. Every constructor hands this same table to ImageFrame.
ImageFrame::OpenCvTypeTable const FullFrame::openCvType = makeOpenCvTypeTable();

bool FullFrame::is(FrameFormat const& format)
{
    // True only for formats listed in the table.
    return hasOpenCvTypeForFrameFormat(format, openCvType);
}

FullFrame::FullFrame(FrameFormat const& format) : ImageFrame(openCvType, format) {}

FullFrame::FullFrame(FrameFormat const& format, int rows, int cols) : ImageFrame(openCvType, format, rows, cols) {}

FullFrame::FullFrame(FrameFormat const& format, cv::Mat const& image, Frame::Origin origin)
    : ImageFrame(openCvType, format, image, origin)
{
}

FullFrame::FullFrame(FrameFormat const& format, int rows, int cols, std::unique_ptr<RawFrameData> rawFrameData)
    : ImageFrame(openCvType, format)
{
    if (!rawFrameData)
    {
        throw std::runtime_error("no rawFrameData");
    }
    // Rejects negative sizes before they are cast to unsigned 64-bit, where -1 would become a huge
    // count.
    checkFrameSizeIsNotNegative(rows, cols);
    m_rawFrameData = std::move(rawFrameData);
    unsigned char* const pixelData = m_rawFrameData->pixelData();
    std::uint64_t const pixelDataSize = m_rawFrameData->pixelDataSize();
    // Throws for a format missing from the table.
    int const type = findOpenCvTypeForFrameFormatOrThrow(format, openCvType);
    // 64-bit: a 65535 x 65535 frame of 16-byte pixels exceeds 32 bits.
    std::uint64_t const expected =
        static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols) * CV_ELEM_SIZE(type);
    // For example, 1920 × 1080 in RGB_U16 (CV_16UC3, 6 bytes a pixel) needs exactly 12441600
    // bytes. Any other count throws.
    if (pixelDataSize != expected)
    {
        throw std::runtime_error("Expecting input data byte count " + std::to_string(expected) + ", got " +
                                 std::to_string(pixelDataSize));
    }
    // The matrix points into pixelData without copying and assumes rows with no padding.
    // m_rawFrameData keeps those bytes alive for as long as the frame exists.
    m_image = cv::Mat(rows, cols, type, pixelData);
}

FullFrame::~FullFrame() = default;

std::unique_ptr<FullFrame> FullFrame::create(FrameFormat const& format, int rows, int cols)
{
    return std::make_unique<FullFrame>(format, rows, cols);
}

std::unique_ptr<IImageFrame> FullFrame::createRaw(FrameFormat const& format, int rows, int cols,
                                                  std::unique_ptr<RawFrameData> rawFrameData)
{
    return std::make_unique<FullFrame>(format, rows, cols, std::move(rawFrameData));
}

int FullFrame::rows() const
{
    return m_image.rows;
}

int FullFrame::cols() const
{
    return m_image.cols;
}

std::unique_ptr<IImageFrame> FullFrame::clone()
{
    if (!m_rawFrameData)
    {
        cv::Mat copy;
        m_image.copyTo(copy);
        // The copy is already top-down, so TopLeft stores it without flipping.
        return std::make_unique<FullFrame>(m_format, copy, Frame::Origin::TopLeft);
    }
    // A new holder over the raw data, with the same offset and end, so the clone passes the same
    // size check.
    auto data = std::make_unique<MemoryAccess>(m_rawFrameData->rawData());
    auto rawFrameData = std::make_unique<RawFrameData>(std::move(data), Offset(m_rawFrameData->pixelDataOffset()),
                                                       End(m_rawFrameData->pixelDataEnd()));
    return std::make_unique<FullFrame>(m_format, rows(), cols(), std::move(rawFrameData));
}

} // namespace Vantrel
