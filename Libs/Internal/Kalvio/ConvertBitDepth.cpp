/*
 * Changes the channel type of a full frame and keeps its colourspace and channel format. convert
 * checks that only the channel type differs from the destination, looks the (source, destination)
 * pair up in a fixed table of multipliers and OpenCV depths, and fills a new image of that depth
 * with convertTo in parallel row stripes. For float-to-integer pairs each converted chunk of rows
 * is then scanned again, and samples whose scaled value reached 2^31 are set to the integer
 * maximum. The filter chain calls doOnNewFrame, which only forwards to convert.
 */
#include "Kalvio/ConvertBitDepth.h"

#include "Kalvio/FullFrame.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>

namespace Kalvio
{
namespace
{

using Vantrel::ChannelType;

// Each multiplier maps the source's full scale onto the destination's. U12 to U8 uses 255/4095, so
// 4095 gives 255 and 2048 gives about 127.53, stored as 128. Integer-to-float entries divide by
// the source maximum, so a U8 255 gives 1.0. Float-to-integer entries multiply by the destination
// maximum, so an F32 0.25 going to U10 gives 255.75, stored as 256.
std::map<ConvertBitDepth::ChannelTypes, ConvertBitDepth::ScaleFactorAndOpenCvType> makeBitDepthTable()
{
    std::map<ConvertBitDepth::ChannelTypes, ConvertBitDepth::ScaleFactorAndOpenCvType> table;
    for (auto const& [types, conversion] :
         std::initializer_list<std::pair<ConvertBitDepth::ChannelTypes, ConvertBitDepth::ScaleFactorAndOpenCvType>>{
             {{ChannelType::U8, ChannelType::U8}, {1.0, CV_8U}},
             {{ChannelType::U8, ChannelType::U12}, {4095.0 / 255.0, CV_16U}},
             {{ChannelType::U8, ChannelType::U15plus1}, {32768.0 / 255.0, CV_16U}},
             {{ChannelType::U8, ChannelType::F32}, {1.0 / 255.0, CV_32F}},
             {{ChannelType::U12, ChannelType::U8}, {255.0 / 4095.0, CV_8U}},
             {{ChannelType::U12, ChannelType::U15plus1}, {32768.0 / 4095.0, CV_16U}},
             {{ChannelType::U12, ChannelType::F32}, {1.0 / 4095.0, CV_32F}},
             {{ChannelType::U15plus1, ChannelType::U12}, {4095.0 / 32768.0, CV_16U}},
             {{ChannelType::U16, ChannelType::U8}, {255.0 / 65535.0, CV_8U}},
             {{ChannelType::F32, ChannelType::U8}, {255.0, CV_8U}},
             {{ChannelType::F32, ChannelType::U10}, {1023.0, CV_16U}},
             {{ChannelType::F32, ChannelType::U12}, {4095.0, CV_16U}},
         })
    {
        // emplace keeps the first entry for a key, and no pair in the list repeats.
        table.emplace(types, conversion);
    }
    return table;
}

// cv::Mat::convertTo scales float samples in single precision and rounds
// through a 32-bit integer; a scaled value of 2^31 or more (+Inf included)
// comes out as 0 instead of the integer maximum. NaN and large negative
// values come out as 0, which is what they should give.
constexpr float firstOverflowingScaledSample = 2147483648.0f;

// Tells whether any of count floats, multiplied by scale, reaches 2^31; NaN compares false, so a
// NaN sample never counts as a hit.
bool anySampleOverflows(float const* samples, int count, float scale)
{
    int i = 0;
#if CV_SIMD
    cv::v_float32 const vScale = cv::vx_setall_f32(scale);
    cv::v_float32 const vLimit = cv::vx_setall_f32(firstOverflowingScaledSample);
    cv::v_float32 overflow = cv::vx_setzero_f32();
    // Each lane's comparison mask is ORed into overflow and tested once after the loop, so there
    // is no branch per vector; lanes left over when count is not a multiple of nlanes fall to the
    // scalar loop.
    for (; i + cv::v_float32::nlanes <= count; i += cv::v_float32::nlanes)
    {
        overflow = overflow | (cv::vx_load(samples + i) * vScale >= vLimit);
    }
    if (cv::v_check_any(overflow))
    {
        return true;
    }
#endif
    // i already stands past the vectorised samples, so this loop checks only the tail, or every
    // sample when CV_SIMD is off.
    bool found = false;
    for (; i < count; ++i)
    {
        // Once found is true the multiply is skipped, but the loop still runs to count.
        found = found || samples[i] * scale >= firstOverflowingScaledSample;
    }
    return found;
}

// Row r of source is checked and row r of result is patched, so both must cover the same rows.
// Only the overflowing samples of a row with a hit change, to 255 for uint8 or 65535 for uint16.
// Example: F32 to U8 with scale 255 and a sample of 1e8 gives 2.55e10, which convertTo wrote as 0;
// here it becomes 255.
template <typename Integer>
void saturateOverflowedSamples(cv::Mat const& source, cv::Mat& result, float scale)
{
    // Channels are counted as samples, so a 1920-pixel, 4-channel row holds 7680 floats.
    int const samplesPerRow = source.cols * source.channels();
    for (int row = 0; row < source.rows; ++row)
    {
        float const* in = source.ptr<float>(row);
        if (!anySampleOverflows(in, samplesPerRow, scale))
        {
            continue;
        }
        Integer* out = result.ptr<Integer>(row);
        for (int i = 0; i < samplesPerRow; ++i)
        {
            if (in[i] * scale >= firstOverflowingScaledSample)
            {
                out[i] = std::numeric_limits<Integer>::max();
            }
        }
    }
}

// Rows converted per call: the source rows just converted are still in the
// core's cache when they are checked for overflow.
int rowsPerChunk(cv::Mat const& source)
{
    std::size_t const chunkBytes = 128 * 1024;
    // A 1920-pixel BGRA float row is 30720 bytes, which gives 4 rows per chunk. An 8-bit BGRA row
    // of the same width is 7680 bytes, which gives 17. Both max calls keep the result at least 1,
    // for zero-width or very wide rows.
    std::size_t const rowBytes = std::max<std::size_t>(1, source.cols * source.elemSize());
    return static_cast<int>(std::max<std::size_t>(1, chunkBytes / rowBytes));
}

// convertTo (multiplier, no offset) into result, in parallel row stripes;
// float to integer conversions then get the integer maximum where
// convertTo overflowed. result is allocated with the right size and type.
void convertRows(cv::Mat const& source, cv::Mat& result, ConvertBitDepth::ScaleFactorAndOpenCvType const& conversion)
{
    // Only a float source going to an integer depth can hit the convertTo overflow; integer
    // sources and float-to-float pairs skip the second scan.
    bool const floatToInteger = source.depth() == CV_32F && conversion.openCvType != CV_32F;
    float const scale = static_cast<float>(conversion.scaleFactor);
    int const chunk = rowsPerChunk(source);
    // A hint to parallel_for_: four stripes per thread but never more than the rows. With 8
    // threads and 1080 rows that gives 32.
    double const stripes = std::min(source.rows, std::max(1, cv::getNumThreads()) * 4);
    cv::parallel_for_(
        cv::Range(0, source.rows),
        [&](cv::Range const& rows)
        {
            // Each stripe is worked through chunk by chunk, and the last chunk is cut at the
            // stripe's end.
            for (int first = rows.start; first < rows.end; first += chunk)
            {
                cv::Range const chunkRows(first, std::min(first + chunk, rows.end));
                cv::Mat const sourceRows = source.rowRange(chunkRows);
                cv::Mat resultRows = result.rowRange(chunkRows);
                // resultRows is a view into result that already has the size and type asked for,
                // so convertTo writes into result's own memory instead of allocating new memory
                // for the view.
                sourceRows.convertTo(resultRows, conversion.openCvType, conversion.scaleFactor, 0.0);
                // The integer depths in the table are only CV_8U and CV_16U, so these two branches
                // cover every float-to-integer pair.
                if (floatToInteger && conversion.openCvType == CV_8U)
                {
                    saturateOverflowedSamples<std::uint8_t>(sourceRows, resultRows, scale);
                }
                else if (floatToInteger)
                {
                    saturateOverflowedSamples<std::uint16_t>(sourceRows, resultRows, scale);
                }
            }
        },
        stripes);
}

} // namespace

// Filled during static initialisation; a static initialiser in another translation unit must not
// read it, as their relative order is unspecified.
std::map<ConvertBitDepth::ChannelTypes, ConvertBitDepth::ScaleFactorAndOpenCvType> const
    ConvertBitDepth::bitDepthConversion = makeBitDepthTable();

ConvertBitDepth::ConvertBitDepth(Vantrel::FrameFormat const& destination) : m_destination(destination) {}

ConvertBitDepth::~ConvertBitDepth() = default;

std::unique_ptr<ConvertBitDepth> ConvertBitDepth::create(Vantrel::FrameFormat const& destination)
{
    return std::make_unique<ConvertBitDepth>(destination);
}

// ControllableFilter::onNewFrame has already checked the state, the frame pointer and the sink
// before this is called.
std::unique_ptr<Vantrel::IFrame> ConvertBitDepth::doOnNewFrame(std::unique_ptr<Vantrel::IFrame> frame)
{
    return convert(std::move(frame));
}

std::unique_ptr<Vantrel::IFrame> ConvertBitDepth::convert(std::unique_ptr<Vantrel::IFrame> frame) const
{
    // Any IFrame other than FullFrame throws before its data is read.
    auto const* fullFrame = dynamic_cast<Vantrel::FullFrame const*>(frame.get());
    if (fullFrame == nullptr)
    {
        throw std::runtime_error("Can only convert FullFrame images");
    }
    Vantrel::FrameFormat const source = fullFrame->format();
    // Colourspace and channel format must equal the destination's, so a change of channel order
    // needs a separate colourspace step before or after this filter.
    if (source.colourspace != m_destination.colourspace)
    {
        throw std::runtime_error("Source colourspace " + Vantrel::FrameFormat::toString(source.colourspace) +
                                 " does not match destination colourspace " +
                                 Vantrel::FrameFormat::toString(m_destination.colourspace));
    }
    if (source.channelFormat != m_destination.channelFormat)
    {
        throw std::runtime_error("Source channel format " + source.channelFormat +
                                 " does not match destination channel format " + m_destination.channelFormat);
    }
    // A pair that is not listed throws here, before the image is looked at.
    ScaleFactorAndOpenCvType const conversion = selectConversion(source.channelType, m_destination.channelType);

    cv::Mat const& image = fullFrame->image();
    // No elements: nothing to convert, and nothing a later step could use.
    if (image.empty())
    {
        throw std::runtime_error("no image data in frame");
    }
    // The result keeps the source's rows, columns and channel count and takes the table's depth,
    // so a 3-channel image converted to U8 becomes CV_8UC3.
    cv::Mat result(image.rows, image.cols, CV_MAKETYPE(conversion.openCvType, image.channels()));
    convertRows(image, result, conversion);
    // The new frame takes the destination format and is marked top-left, whatever the source's
    // origin.
    return std::make_unique<Vantrel::FullFrame>(m_destination, result, Vantrel::Frame::Origin::TopLeft);
}

ConvertBitDepth::ScaleFactorAndOpenCvType ConvertBitDepth::selectConversion(Vantrel::ChannelType const& source,
                                                                            Vantrel::ChannelType const& destination)
{
    // The lookup is by exact pair, with no inverse or fallback: F32 to U10 is listed but U10 to
    // F32 is not.
    auto const found = bitDepthConversion.find({source, destination});
    if (found == bitDepthConversion.end())
    {
        throw std::runtime_error("Bit depth conversion is not supported from " +
                                 Vantrel::FrameFormat::toString(source) + " to " +
                                 Vantrel::FrameFormat::toString(destination));
    }
    return found->second;
}

} // namespace Kalvio
