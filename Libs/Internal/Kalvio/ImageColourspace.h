#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/IImageProcessor.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace Kalvio
{

// Image processor of ConvertColourspace: reorders the channels of a full
// frame and adds or drops alpha between RGB, BGR, RGBA, BGRA and ARGB,
// keeping the channel type.
class ImageColourspace : public IImageProcessor
{
public:
    using Conversion = std::function<cv::Mat(cv::Mat const&)>;
    // (source colour space, source channel format, destination colour space, destination channel format)
    using ConversionKey = std::tuple<Vantrel::Colourspace, std::string, Vantrel::Colourspace, std::string>;

    // One table serves every channel type: the key holds no depth.
    static std::map<ConversionKey, Conversion> const openCvConversion;

    explicit ImageColourspace(Vantrel::FrameFormat const& destination);
    ~ImageColourspace() override;

    // Requires a FullFrame; returns a new FullFrame of the destination format.
    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override;

    Vantrel::FullFrame convert(Vantrel::FullFrame const& frame) const;

    static Conversion selectConversion(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination);

    // cv::cvtColor with one colour conversion code.
    template <int Code>
    static cv::Mat openCvConvert(cv::Mat const& source);
    // Keeps three of four planes, in the order given.
    template <int First, int Second, int Third>
    static cv::Mat swapChannels(cv::Mat const& source);
    // Shares the source's pixels.
    static cv::Mat passthrough(cv::Mat const& source);

private:
    Vantrel::FrameFormat m_destination;
};

} // namespace Kalvio
