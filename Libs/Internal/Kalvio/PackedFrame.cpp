/*
 * Implements an image frame whose OpenCV matrix holds one element per pixel group of a packed
 * format, while rows() and cols() still report pixels. A static table maps each packed format to
 * an OpenCV element type whose byte width equals the format's group bytes. Constructors turn pixel
 * sizes into group counts through packedRows and packedColumns. Those first check that the size
 * divides into whole groups and that the element width matches. A frame either owns a matrix or
 * lays a header over RawFrameData that it keeps alive in m_rawFrameData, and clone rebuilds
 * whichever form it has.
 */
#include "Kalvio/PackedFrame.h"

#include "Kalvio/PackedFrameFormat.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vantrel
{
namespace
{

// Each element type has channels times bytes per channel equal to its format's group bytes. For
// example, CV_8UC(9) is 9 bytes for the 9-byte DPX packed group, CV_32SC1 is 4 bytes for a filled
// DPX pixel, and CV_32SC2 is 8 bytes for the hybrid group.
ImageFrame::OpenCvTypeTable makeOpenCvTypeTable()
{
    using P = PackedFrameFormat;
    ImageFrame::OpenCvTypeTable table;
    for (auto const& [format, type] : std::initializer_list<std::pair<FrameFormat, int>>{
             {P::RGB_DPX_FILLED_U10(), CV_32SC1},
             {P::BGR_DPX_FILLED_U10(), CV_32SC1},
             {P::RGB_DPX_PACKED_U12(), CV_8UC(9)},
             {P::BGR_DPX_PACKED_U12(), CV_8UC(9)},
             {P::RGB_SMPTE_2110_U12(), CV_8UC(9)},
             {P::BGR_SMPTE_2110_U12(), CV_8UC(9)},
             {P::RGB_DXT1_U8(), CV_8UC(8)},
             {P::YCBCR_ITU_T871_YUYV_422_U8(), CV_8UC4},
             {P::YCBCR_ITU_T871_9VN_422_U10(), CV_8UC(5)},
             {P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), CV_32SC2},
             {P::YCBCR_ITU_T871_9VN_420_U8(), CV_8UC(6)},
             {P::YCOCG_DXT5_U8(), CV_8UC(16)},
         })
    {
        table.emplace(format, type);
    }
    return table;
}

// Counts are taken as unsigned 32-bit values. A group of zero (only in a
// format built by hand) fits no count, rather than dividing by zero.
bool fitsGroup(int count, std::uint32_t group)
{
    // For example, 1920 columns with a group of 2 fit, while 1919 do not.
    return group != 0 && static_cast<std::uint32_t>(count) % group == 0;
}

} // namespace

ImageFrame::OpenCvTypeTable const PackedFrame::openCvType = makeOpenCvTypeTable();

bool PackedFrame::is(FrameFormat const& format)
{
    // A format counts as packed exactly when it has an entry in openCvType.
    return hasOpenCvTypeForFrameFormat(format, openCvType);
}

PackedFrame::PackedFrame(FrameFormat const& format) : ImageFrame(openCvType, format) {}

PackedFrame::PackedFrame(FrameFormat const& format, cv::Mat const& image, Frame::Origin origin)
    : ImageFrame(openCvType, format, image, origin)
{
}

// Delegating lets groupCount's checks run before the base allocates anything. For example,
// RGB-DXT1 with Pixels{4, 4} at 1080 by 1920 pixels gives a 270 by 480 matrix of CV_8UC(8)
// elements.
PackedFrame::PackedFrame(FrameFormat const& format, int rows, int cols)
    : PackedFrame(format, groupCount(format, rows, cols))
{
}

// cv::Size stores width first, so height goes to the base as rows and width as columns.
PackedFrame::PackedFrame(FrameFormat const& format, cv::Size groups)
    : ImageFrame(openCvType, format, groups.height, groups.width)
{
}

// Columns are tested before rows.
cv::Size PackedFrame::groupCount(FrameFormat const& format, int rows, int cols)
{
    // This runs before the group tests, which read counts as unsigned.
    checkFrameSizeIsNotNegative(rows, cols);
    int const groupCols = packedColumns(format, cols);
    int const groupRows = packedRows(format, rows);
    return cv::Size(groupCols, groupRows);
}

PackedFrame::PackedFrame(FrameFormat const& format, int rows, int cols, std::vector<unsigned char> const& data)
    : ImageFrame(openCvType, format)
{
    // The header only views the vector's bytes during this statement. copyTo gives m_image storage
    // of its own, so the vector may be released afterwards.
    createMatrixHeaderForData(format, rows, cols, data.data(), data.size()).copyTo(m_image);
}

PackedFrame::PackedFrame(FrameFormat const& format, int rows, int cols, std::unique_ptr<RawFrameData> rawFrameData)
    : ImageFrame(openCvType, format)
{
    // The constructor throws before anything is stored.
    if (!rawFrameData)
    {
        throw std::runtime_error("no rawFrameData");
    }
    // Ownership moves in before the header is made, so the matrix points into memory that lives
    // exactly as long as m_rawFrameData. The header itself owns none of it.
    m_rawFrameData = std::move(rawFrameData);
    m_image = createMatrixHeaderForData(format, rows, cols, m_rawFrameData->pixelData(),
                                        m_rawFrameData->pixelDataSize());
}

PackedFrame::~PackedFrame() = default;

std::unique_ptr<PackedFrame> PackedFrame::create(FrameFormat const& format, int rows, int cols)
{
    return std::make_unique<PackedFrame>(format, rows, cols);
}

std::unique_ptr<IImageFrame> PackedFrame::createRaw(FrameFormat const& format, int rows, int cols,
                                                    std::unique_ptr<RawFrameData> rawFrameData)
{
    return std::make_unique<PackedFrame>(format, rows, cols, std::move(rawFrameData));
}

int PackedFrame::packedRows(FrameFormat const& format, int matrixType, int rows)
{
    checkRowPixelAlignment(format, rows);
    checkPixelBlockAlignment(format.pixelPacking, matrixType);
    // After the checks the division is exact; for example, 1080 rows with a group of 4 rows gives
    // 270.
    return static_cast<int>(static_cast<std::uint32_t>(rows) / format.pixelPacking.pixels().rows);
}

int PackedFrame::packedColumns(FrameFormat const& format, int matrixType, int cols)
{
    checkColumnPixelAlignment(format, cols);
    checkPixelBlockAlignment(format.pixelPacking, matrixType);
    return static_cast<int>(static_cast<std::uint32_t>(cols) / format.pixelPacking.pixels().cols);
}

int PackedFrame::packedRows(FrameFormat const& format, int rows)
{
    return packedRows(format, findOpenCvTypeForFrameFormatOrThrow(format, openCvType), rows);
}

int PackedFrame::packedColumns(FrameFormat const& format, int cols)
{
    return packedColumns(format, findOpenCvTypeForFrameFormatOrThrow(format, openCvType), cols);
}

void PackedFrame::checkRowPixelAlignment(FrameFormat const& format, int rows)
{
    std::uint32_t const groupRows = format.pixelPacking.pixels().rows;
    if (!fitsGroup(rows, groupRows))
    {
        throw std::runtime_error("Frame format row pixel packing of " + std::to_string(groupRows) +
                                 " pixels is incompatible with supplied image rows of " + std::to_string(rows));
    }
}

void PackedFrame::checkColumnPixelAlignment(FrameFormat const& format, int cols)
{
    std::uint32_t const groupCols = format.pixelPacking.pixels().cols;
    if (!fitsGroup(cols, groupCols))
    {
        throw std::runtime_error("Frame format column pixel packing of " + std::to_string(groupCols) +
                                 " pixels is incompatible with supplied image columns of " + std::to_string(cols));
    }
}

void PackedFrame::checkPixelBlockAlignment(PixelPacking const& packing, int matrixType)
{
    // For example, CV_8UC(9) gives 9 channels of 1 byte, or 9 bytes, and CV_32SC2 gives 2 channels
    // of 4 bytes, or 8 bytes. Either must equal packing.bytes().
    std::uint32_t const channels = CV_MAT_CN(matrixType);
    std::uint32_t const bytesPerChannel = CV_ELEM_SIZE1(matrixType);
    if (channels * bytesPerChannel != packing.bytes())
    {
        throw std::runtime_error("Mismatch in channel count between packing format (" +
                                 std::to_string(packing.bytes()) + ") and underlying image matrix (" +
                                 std::to_string(bytesPerChannel) + " bytes per channel, " + std::to_string(channels) +
                                 " channels)");
    }
}

// Rows are tested before columns here.
cv::Mat PackedFrame::createMatrixHeaderForData(FrameFormat const& format, int rows, int cols,
                                               unsigned char const* data, unsigned long size)
{
    checkFrameSizeIsNotNegative(rows, cols);
    int const groupRows = packedRows(format, rows);
    int const groupCols = packedColumns(format, cols);
    std::uint32_t const groupBytes = format.pixelPacking.bytes();
    // Widening to 64 bits happens before the multiply. RGB-DXT1 at 1080 by 1920 expects 270 × 480
    // × 8 = 1036800 bytes.
    std::uint64_t const expected = static_cast<std::uint64_t>(static_cast<std::uint32_t>(groupRows)) *
                                   static_cast<std::uint32_t>(groupCols) * groupBytes;
    if (expected != size)
    {
        throw std::runtime_error("Expecting input byte count " + std::to_string(expected) + " (" +
                                 std::to_string(groupRows) + "x" + std::to_string(groupCols) + "x" +
                                 std::to_string(groupBytes) + " matrix), got " + std::to_string(size) + " bytes");
    }
    int const type = findOpenCvTypeForFrameFormatOrThrow(format, openCvType);
    // The const is cast away only to build the header. The matrix neither copies nor owns data, so
    // the caller's bytes must outlive it.
    return cv::Mat(groupRows, groupCols, type, const_cast<unsigned char*>(data));
}

int PackedFrame::rows() const
{
    // This converts groups back to pixels; for example, 270 group rows × 4 gives 1080.
    return m_image.rows * static_cast<int>(m_format.pixelPacking.pixels().rows);
}

int PackedFrame::cols() const
{
    return m_image.cols * static_cast<int>(m_format.pixelPacking.pixels().cols);
}

std::unique_ptr<IImageFrame> PackedFrame::clone()
{
    // Without raw data the matrix is deep-copied, and the clone is marked TopLeft.
    if (!m_rawFrameData)
    {
        cv::Mat copy;
        m_image.copyTo(copy);
        return std::make_unique<PackedFrame>(m_format, copy, Frame::Origin::TopLeft);
    }
    // With raw data, a new RawFrameData is built over rawData() with the same pixel offsets. Sizes
    // are passed in pixels through rows() and cols(), so the raw constructor runs its checks
    // again.
    auto data = std::make_unique<MemoryAccess>(m_rawFrameData->rawData());
    auto rawFrameData = std::make_unique<RawFrameData>(std::move(data), Offset(m_rawFrameData->pixelDataOffset()),
                                                       End(m_rawFrameData->pixelDataEnd()));
    return std::make_unique<PackedFrame>(m_format, rows(), cols(), std::move(rawFrameData));
}

} // namespace Vantrel
