#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/IImageProcessor.h"
#include "Kalvio/PackedFrame.h"

#include <functional>
#include <map>
#include <tuple>

namespace Kalvio
{

// Image processor of ConvertToPackedFrame: packs a full RGB, BGR, BGRA or
// ARGB frame of 8, 10, 12, 15+1, 16-bit or float samples into the 10-bit
// DPX-filled words or the 12-bit DPX-packed and SMPTE ST 2110 pixel pairs,
// in RGB or BGR component order.
class ImageToPackedFrame : public IImageProcessor
{
public:
    using Conversion = std::function<Vantrel::PackedFrame(Vantrel::FullFrame const&, Vantrel::FrameFormat const&)>;
    // (source format, destination format)
    using ConversionKey = std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>;

    static std::map<ConversionKey, Conversion> const packingConversion;

    explicit ImageToPackedFrame(Vantrel::FrameFormat const& destination);
    ~ImageToPackedFrame() override;

    // Requires a FullFrame; returns a new PackedFrame of the destination format.
    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override;

    Vantrel::PackedFrame convert(Vantrel::FullFrame const& frame) const;

    static Conversion selectConversion(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination);

private:
    Vantrel::FrameFormat m_destination;
};

} // namespace Kalvio
