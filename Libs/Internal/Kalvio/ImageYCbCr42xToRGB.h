#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/TableImageProcessor.h"

namespace Kalvio
{

// Inverse of BgrToYuv (ITU-T T.871 full range, chroma centred on 0.5) on
// codes divided by their maximum. Nothing is clamped.
void YuvToBgr(double y, double cb, double cr, double& b, double& g, double& r);

// Image processor of ConvertYCbCr42xToRGB: decodes the packed YCbCr layouts
// "YUYV-422", "9VN-422", "9VN-420" and "9VN-4224-HYBRID" into a full RGB(A)
// frame. Every pixel of a pair or block takes the stored chroma unchanged.
class ImageYCbCr42xToRGB : public TableImageProcessor<ImageYCbCr42xToRGB, Vantrel::PackedFrame, Vantrel::FullFrame>
{
public:
    // (source, destination) -> the decoder of that pair; filled at load time.
    static ConversionTable const rgbConversion;

    using TableImageProcessor::TableImageProcessor;

    static ConversionTable const& conversionTable() { return rgbConversion; }
    static constexpr char const wrongFrameText[] = "Can only convert PackedFrame images";
    static constexpr char const unsupportedText[] = "RGB conversion is not supported from ";
};

} // namespace Kalvio
