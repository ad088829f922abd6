/*
 * Helpers shared by the pipeline tests. uniformFrame builds a frame with the same value in every
 * pixel, and pixelAt reads back one pixel as doubles. filterKind and chainOf name the filters in a
 * chain so that tests can compare routes as strings. FakeTextureFrame has only format and size,
 * and its texture accessors throw.
 */
#include "PipelineTestSupport.h"

#include "Kalvio/ConvertBitDepth.h"
#include "Kalvio/ConvertColourspace.h"
#include "Kalvio/ConvertNoOperation.h"
#include "Kalvio/ConvertRGBtoYCbCr42x.h"
#include "Kalvio/ConvertRGBtoYCoCgDXT5.h"
#include "Kalvio/ConvertToFullFrame.h"
#include "Kalvio/ConvertToPackedFrame.h"
#include "Kalvio/ConvertYCbCr42xToRGB.h"
#include "Kalvio/ConvertYCoCgDXT5toRGB.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace PipelineTest
{
std::unique_ptr<Vantrel::FullFrame> uniformFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                                 std::vector<double> const& pixel)
{
    auto frame = Vantrel::FullFrame::create(format, rows, cols);
    cv::Scalar value;
    // Only the first four values are used, because a cv::Scalar has four slots; missing channels
    // stay 0. For example, {0.25, 0.5, 0.75} becomes (0.25, 0.5, 0.75, 0).
    for (std::size_t channel = 0; channel < pixel.size() && channel < 4; ++channel)
    {
        value[static_cast<int>(channel)] = pixel[channel];
    }
    cv::Mat image = frame->image();
    // Fills the Mat that the frame's image() returns.
    image.setTo(value);
    return frame;
}

std::vector<double> pixelAt(cv::Mat const& image, int row, int col)
{
    std::vector<double> values;
    for (int channel = 0; channel < image.channels(); ++channel)
    {
        cv::Mat single(1, 1, CV_64F);
        // Each channel is read from a 1x1 region at (col, row); cv::Rect takes x first. It is then
        // split out and widened to double, whatever the depth of the source.
        cv::Mat element = image(cv::Rect(col, row, 1, 1));
        cv::Mat plane;
        cv::extractChannel(element, plane, channel);
        plane.convertTo(single, CV_64F);
        values.push_back(single.at<double>(0, 0));
    }
    return values;
}

std::string filterKind(IFrameFilter const& filter)
{
    // The casts are tried in a fixed order and the first match wins.
    IFrameFilter const* const f = &filter;
    if (dynamic_cast<Kalvio::ConvertBitDepth const*>(f)) return "ConvertBitDepth";
    if (dynamic_cast<Kalvio::ConvertColourspace const*>(f)) return "ConvertColourspace";
    if (dynamic_cast<Kalvio::ConvertNoOperation const*>(f)) return "ConvertNoOperation";
    if (dynamic_cast<Kalvio::ConvertRGBtoYCbCr42x const*>(f)) return "ConvertRGBtoYCbCr42x";
    if (dynamic_cast<Kalvio::ConvertRGBtoYCoCgDXT5 const*>(f)) return "ConvertRGBtoYCoCgDXT5";
    if (dynamic_cast<Kalvio::ConvertToFullFrame const*>(f)) return "ConvertToFullFrame";
    if (dynamic_cast<Kalvio::ConvertToPackedFrame const*>(f)) return "ConvertToPackedFrame";
    if (dynamic_cast<Kalvio::ConvertYCbCr42xToRGB const*>(f)) return "ConvertYCbCr42xToRGB";
    if (dynamic_cast<Kalvio::ConvertYCoCgDXT5toRGB const*>(f)) return "ConvertYCoCgDXT5toRGB";
    return "unknown";
}

std::string chainOf(std::vector<IFrameFilter*> const& filters)
{
    std::string chain;
    for (IFrameFilter const* filter : filters)
    {
        // A separator goes only between names, for example "ConvertBitDepth + ConvertColourspace",
        // and an empty list gives "".
        chain += (chain.empty() ? "" : " + ") + filterKind(*filter);
    }
    return chain;
}

Vantrel::ogl::Texture2D const& FakeTextureFrame::texture() const
{
    // Throws instead of returning a texture, so any code that reads it from a fake frame fails
    // loudly.
    throw std::logic_error("no texture in a fake texture frame");
}

OpenGlType const& FakeTextureFrame::openGlType() const
{
    throw std::logic_error("no texture in a fake texture frame");
}

} // namespace PipelineTest
