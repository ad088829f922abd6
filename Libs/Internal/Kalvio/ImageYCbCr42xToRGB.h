#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/IImageProcessor.h"
#include "Kalvio/PackedFrame.h"

#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace Kalvio
{

// Inverse of BgrToYuv (ITU-T T.871 full range, chroma centred on 0.5) on
// codes divided by their maximum. Nothing is clamped.
void YuvToBgr(double y, double cb, double cr, double& b, double& g, double& r);

// Image processor of ConvertYCbCr42xToRGB: decodes the packed YCbCr layouts
// "YUYV-422", "9VN-422", "9VN-420" and "9VN-4224-HYBRID" into a full RGB(A)
// frame. Every pixel of a pair or block takes the stored chroma unchanged.
class ImageYCbCr42xToRGB : public IImageProcessor
{
public:
    using Conversion = std::function<Vantrel::FullFrame(Vantrel::PackedFrame const&, Vantrel::FrameFormat const&)>;
    using ConversionKey = std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>;

    // (source, destination) -> the decoder of that pair; filled at load time.
    static std::map<ConversionKey, Conversion> const rgbConversion;

    // Checks nothing: a destination no row serves fails at the first frame.
    explicit ImageYCbCr42xToRGB(Vantrel::FrameFormat const& destination);
    ~ImageYCbCr42xToRGB() override;

    // Requires a PackedFrame; returns a new FullFrame of the destination format.
    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override;

    Vantrel::FullFrame convert(Vantrel::PackedFrame const& frame) const;

    static Conversion selectConversion(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination);

private:
    Vantrel::FrameFormat m_destination;
};

} // namespace Kalvio
