#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/TableImageProcessor.h"

namespace Kalvio
{

// ITU-T T.871 full range on samples scaled to 0..1, chroma centred on 0.5.
// Nothing is clamped: inputs in 0..1 give outputs in 0..1 up to the last bit.
void BgrToYuv(double b, double g, double r, double& y, double& cb, double& cr);

// The luma of BgrToYuv alone, bit for bit the same.
void BgrToY(double b, double g, double r, double& y);

// Image processor of ConvertRGBtoYCbCr42x: encodes a full RGB(A) frame into
// one of the packed YCbCr layouts "YUYV-422", "9VN-422", "9VN-420" and
// "9VN-4224-HYBRID". Neighbouring pixels share their chroma.
class ImageRGBtoYCbCr42x : public TableImageProcessor<ImageRGBtoYCbCr42x, Vantrel::FullFrame, Vantrel::PackedFrame>
{
public:
    // (source, destination) -> the encoder of that pair; filled at load time.
    static ConversionTable const yccConversion;

    using TableImageProcessor::TableImageProcessor;

    static ConversionTable const& conversionTable() { return yccConversion; }
    static constexpr char const wrongFrameText[] = "Can only convert FullFrame images";
    static constexpr char const unsupportedText[] = "YCbCr 4:2:2 conversion is not supported from ";
};

} // namespace Kalvio
