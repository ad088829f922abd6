#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/TableImageProcessor.h"

namespace Kalvio
{

// Image processor of ConvertToPackedFrame: packs a full RGB, BGR, BGRA or
// ARGB frame of 8, 10, 12, 15+1, 16-bit or float samples into the 10-bit
// DPX-filled words or the 12-bit DPX-packed and SMPTE ST 2110 pixel pairs,
// in RGB or BGR component order.
class ImageToPackedFrame : public TableImageProcessor<ImageToPackedFrame, Vantrel::FullFrame, Vantrel::PackedFrame>
{
public:
    static ConversionTable const packingConversion;

    using TableImageProcessor::TableImageProcessor;

    static ConversionTable const& conversionTable() { return packingConversion; }
    static constexpr char const wrongFrameText[] = "Can only convert FullFrame images";
    static constexpr char const unsupportedText[] = "Packing is not supported from ";
};

} // namespace Kalvio
