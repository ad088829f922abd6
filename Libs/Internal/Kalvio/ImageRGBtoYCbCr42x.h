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

// ITU-T T.871 full range on samples scaled to 0..1, chroma centred on 0.5.
// Nothing is clamped: inputs in 0..1 give outputs in 0..1 up to the last bit.
void BgrToYuv(double b, double g, double r, double& y, double& cb, double& cr);

// Image processor of ConvertRGBtoYCbCr42x: encodes a full RGB(A) frame into
// one of the packed YCbCr layouts "YUYV-422", "9VN-422", "9VN-420" and
// "9VN-4224-HYBRID". Neighbouring pixels share their chroma.
class ImageRGBtoYCbCr42x : public IImageProcessor
{
public:
    using Conversion = std::function<Vantrel::PackedFrame(Vantrel::FullFrame const&, Vantrel::FrameFormat const&)>;
    using ConversionKey = std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>;

    // (source, destination) -> the encoder of that pair; filled at load time.
    static std::map<ConversionKey, Conversion> const yccConversion;

    // Checks nothing: a destination no row serves fails at the first frame.
    explicit ImageRGBtoYCbCr42x(Vantrel::FrameFormat const& destination);
    ~ImageRGBtoYCbCr42x() override;

    // Requires a FullFrame; returns a new PackedFrame of the destination format.
    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override;

    Vantrel::PackedFrame convert(Vantrel::FullFrame const& frame) const;

    static Conversion selectConversion(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination);

private:
    Vantrel::FrameFormat m_destination;
};

} // namespace Kalvio
