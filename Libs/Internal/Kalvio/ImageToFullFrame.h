#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/TableImageProcessor.h"

namespace Kalvio
{

// Image processor of ConvertToFullFrame: unpacks the 10-bit DPX-filled
// words and the 12-bit DPX-packed and SMPTE ST 2110 pixel pairs into full
// RGB, BGR, RGBA, BGRA or ARGB frames. A fourth channel is opaque: it holds
// the destination's channel maximum.
class ImageToFullFrame : public TableImageProcessor<ImageToFullFrame, Vantrel::PackedFrame, Vantrel::FullFrame>
{
public:
    static ConversionTable const packingConversion;

    using TableImageProcessor::TableImageProcessor;

    static ConversionTable const& conversionTable() { return packingConversion; }
    static constexpr char const wrongFrameText[] = "Can only convert packed images";
    static constexpr char const unsupportedText[] = "Unpacking is not supported from ";
};

} // namespace Kalvio
