#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/TableImageProcessor.h"

#include <opencv2/core/matx.hpp>


namespace Kalvio
{

// Image processor of ConvertRGBtoYCoCgDXT5: compresses 8-bit RGB(A) frames
// into 4 x 4 pixel blocks, YCoCg-DXT5 (luma in the BC3 alpha half, scaled
// chroma in its colour half) or, from RGBA_U8, plain DXT1. Source alpha is
// never stored.
class ImageRGBtoYCoCgDXT5 : public TableImageProcessor<ImageRGBtoYCoCgDXT5, Vantrel::FullFrame, Vantrel::PackedFrame>
{
public:
    // (source, destination) -> frame encoder.
    static ConversionTable const yccConversion;

    using TableImageProcessor::TableImageProcessor;

    static ConversionTable const& conversionTable() { return yccConversion; }
    static constexpr char const wrongFrameText[] = "Can only convert FullFrame images";
    static constexpr char const unsupportedText[] = "DXT conversion is not supported from ";
};

// The lossless integer YCoCg transform of one pixel, unclamped: Y in 0..255
// and Co, Cg in -127..128 for 8-bit input.
void RgbToYCoCg(int r, int g, int b, int& Y, int& Co, int& Cg);

// Two passes: every pixel to an intermediate CoCgAY frame, then every 4 x 4
// block of it to 16 bytes. Pixel is cv::Vec<unsigned char, 3> or 4; iB, iG,
// iR are the positions of blue, green and red in it. Built for the table's
// four sources: RGB_U8, BGR_U8, RGBA_U8 and BGRA_U8.
template <typename Pixel, int iB, int iG, int iR>
Vantrel::PackedFrame convertRgbToYCoCgDxt5(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination);

// One pass: every 4 x 4 block of an RGBA_U8 frame to 8 bytes of DXT1.
Vantrel::PackedFrame convertRgbaToRgbDxt1(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination);

} // namespace Kalvio
