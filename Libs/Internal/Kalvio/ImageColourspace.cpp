/*
 * Converts a full frame into a destination format by looking up a matrix function keyed on the
 * source and destination colour spaces and channel-order strings. Equal formats pass the matrix
 * through unchanged; listed pairs use cv::cvtColor, or keep three of four planes for ARGB; any
 * other pair throws. The result becomes a new FullFrame with a top-left origin, copied first when
 * it would still share bytes with raw data owned by the input frame.
 */
#include "Kalvio/ImageColourspace.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Kalvio
{
namespace
{

using Vantrel::Colourspace;

std::map<ImageColourspace::ConversionKey, ImageColourspace::Conversion> makeConversionTable()
{
    using C = ImageColourspace;
    std::map<C::ConversionKey, C::Conversion> table;
    // Entries whose order strings already agree, such as RGB to RGBA, only add or drop alpha;
    // cross-order entries also swap red and blue.
    for (auto const& [key, conversion] : std::initializer_list<std::pair<C::ConversionKey, C::Conversion>>{
             {{Colourspace::RGB, "RGB", Colourspace::RGB, "BGR"}, &C::openCvConvert<cv::COLOR_BGR2RGB>},
             {{Colourspace::RGB, "RGB", Colourspace::RGBA, "RGBA"}, &C::openCvConvert<cv::COLOR_BGR2BGRA>},
             {{Colourspace::RGB, "RGB", Colourspace::RGBA, "BGRA"}, &C::openCvConvert<cv::COLOR_BGR2RGBA>},
             {{Colourspace::RGB, "BGR", Colourspace::RGB, "RGB"}, &C::openCvConvert<cv::COLOR_BGR2RGB>},
             {{Colourspace::RGB, "BGR", Colourspace::RGBA, "RGBA"}, &C::openCvConvert<cv::COLOR_BGR2RGBA>},
             {{Colourspace::RGB, "BGR", Colourspace::RGBA, "BGRA"}, &C::openCvConvert<cv::COLOR_BGR2BGRA>},
             {{Colourspace::RGBA, "RGBA", Colourspace::RGB, "RGB"}, &C::openCvConvert<cv::COLOR_BGRA2BGR>},
             {{Colourspace::RGBA, "RGBA", Colourspace::RGB, "BGR"}, &C::openCvConvert<cv::COLOR_RGBA2BGR>},
             {{Colourspace::RGBA, "RGBA", Colourspace::RGBA, "BGRA"}, &C::openCvConvert<cv::COLOR_BGRA2RGBA>},
             {{Colourspace::RGBA, "BGRA", Colourspace::RGB, "RGB"}, &C::openCvConvert<cv::COLOR_RGBA2BGR>},
             {{Colourspace::RGBA, "BGRA", Colourspace::RGB, "BGR"}, &C::openCvConvert<cv::COLOR_BGRA2BGR>},
             {{Colourspace::RGBA, "BGRA", Colourspace::RGBA, "RGBA"}, &C::openCvConvert<cv::COLOR_BGRA2RGBA>},
             {{Colourspace::RGBA, "ARGB", Colourspace::RGB, "RGB"}, &C::swapChannels<1, 2, 3>},
             {{Colourspace::RGBA, "ARGB", Colourspace::RGB, "BGR"}, &C::swapChannels<3, 2, 1>},
         })
    {
        // emplace keeps the first entry if a key were listed twice.
        table.emplace(key, conversion);
    }
    return table;
}

} // namespace

std::map<ImageColourspace::ConversionKey, ImageColourspace::Conversion> const ImageColourspace::openCvConversion =
    makeConversionTable();

ImageColourspace::ImageColourspace(Vantrel::FrameFormat const& destination) : m_destination(destination) {}

ImageColourspace::~ImageColourspace() = default;

std::unique_ptr<Vantrel::IFrame> ImageColourspace::onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame)
{
    // Any IImageFrame class other than FullFrame throws before anything is converted.
    auto const* fullFrame = dynamic_cast<Vantrel::FullFrame const*>(frame.get());
    if (fullFrame == nullptr)
    {
        throw std::runtime_error("Can only convert FullFrame images");
    }
    // The converted frame is moved into a new heap frame that the caller owns.
    return std::make_unique<Vantrel::FullFrame>(convert(*fullFrame));
}

Vantrel::FullFrame ImageColourspace::convert(Vantrel::FullFrame const& frame) const
{
    // Throws for an unsupported pair before any pixels are touched.
    Conversion const conversion = selectConversion(frame.format(), m_destination);
    cv::Mat result = conversion(frame.image());
    // Pixels laid over raw file bytes die with their frame (the matrix holds
    // no reference to them), so a result sharing them gets its own copy.
    if (frame.containsRawFrameData() && result.datastart != nullptr && result.datastart == frame.image().datastart)
    {
        // Equal formats are the usual case: passthrough returns the same matrix, datastart
        // matches, and the bytes are copied here.
        result = result.clone();
    }
    // The result is already top-down, so TopLeft keeps it unflipped; the FullFrame constructor
    // checks its type and element size against m_destination.
    return Vantrel::FullFrame(m_destination, result, Vantrel::Frame::Origin::TopLeft);
}

ImageColourspace::Conversion ImageColourspace::selectConversion(Vantrel::FrameFormat const& source,
                                                                Vantrel::FrameFormat const& destination)
{
    // Equal formats need no work and share the source matrix.
    if (source == destination)
    {
        return &ImageColourspace::passthrough;
    }
    // Colour space and order string of each side make the key, e.g. (RGB, "BGR", RGBA, "RGBA").
    auto const found = openCvConversion.find(
        ConversionKey{source.colourspace, source.channelFormat, destination.colourspace, destination.channelFormat});
    if (found == openCvConversion.end())
    {
        throw std::runtime_error("Colourspace conversion is not supported from " +
                                 Vantrel::FrameFormat::toString(source) + " to " +
                                 Vantrel::FrameFormat::toString(destination));
    }
    return found->second;
}

template <int Code>
cv::Mat ImageColourspace::openCvConvert(cv::Mat const& source)
{
    cv::Mat result;
    // A dstCn of 0 takes the output channel count from the code, e.g. 4 for COLOR_BGR2BGRA.
    cv::cvtColor(source, result, Code, 0);
    return result;
}

// Example: ARGB planes are A, R, G, B at indices 0 to 3, so <1, 2, 3> gives R, G, B and <3, 2, 1>
// gives B, G, R; plane 0, alpha, is dropped.
template <int First, int Second, int Third>
cv::Mat ImageColourspace::swapChannels(cv::Mat const& source)
{
    std::vector<cv::Mat> planes;
    cv::split(source, planes);
    // Without this check, a three-channel image would be indexed past its planes.
    if (planes.size() != 4)
    {
        throw std::runtime_error("Channel swap needs 4 channels, the image has " + std::to_string(planes.size()));
    }
    cv::Mat const kept[] = {planes[First], planes[Second], planes[Third]};
    cv::Mat result;
    cv::merge(kept, 3, result);
    return result;
}

// Returns a header over the same bytes; convert copies it when those bytes belong to raw frame
// data.
cv::Mat ImageColourspace::passthrough(cv::Mat const& source)
{
    return source;
}

} // namespace Kalvio
