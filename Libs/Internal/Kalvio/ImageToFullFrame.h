#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/IImageProcessor.h"
#include "Kalvio/PackedFrame.h"

#include <functional>
#include <map>
#include <tuple>

namespace Kalvio
{

// Image processor of ConvertToFullFrame: unpacks the 10-bit DPX-filled
// words and the 12-bit DPX-packed and SMPTE ST 2110 pixel pairs into full
// RGB, BGR, RGBA, BGRA or ARGB frames. A fourth channel is opaque: it holds
// the destination's channel maximum.
class ImageToFullFrame : public IImageProcessor
{
public:
    using Conversion = std::function<Vantrel::FullFrame(Vantrel::PackedFrame const&, Vantrel::FrameFormat const&)>;
    // (source format, destination format)
    using ConversionKey = std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>;

    static std::map<ConversionKey, Conversion> const packingConversion;

    explicit ImageToFullFrame(Vantrel::FrameFormat const& destination);
    ~ImageToFullFrame() override;

    // Requires a PackedFrame; returns a new FullFrame of the destination format.
    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override;

    Vantrel::FullFrame convert(Vantrel::PackedFrame const& frame) const;

    static Conversion selectConversion(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination);

private:
    Vantrel::FrameFormat m_destination;
};

} // namespace Kalvio
