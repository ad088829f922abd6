#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/TableImageProcessor.h"

#include <opencv2/core/matx.hpp>


namespace Kalvio
{

// Image processor of ConvertYCoCgDXT5toRGB: expands YCoCg-DXT5 and DXT1
// blocks into 8-bit RGB, BGR or BGRA frames. Any 16 (or 8) bytes decode;
// alpha comes out 255.
class ImageYCoCgDXT5toRGB : public TableImageProcessor<ImageYCoCgDXT5toRGB, Vantrel::PackedFrame, Vantrel::FullFrame>
{
public:
    // (source, destination) -> frame decoder.
    static ConversionTable const rgbConversion;

    using TableImageProcessor::TableImageProcessor;

    static ConversionTable const& conversionTable() { return rgbConversion; }
    static constexpr char const wrongFrameText[] = "Can only convert PackedFrame images";
    static constexpr char const unsupportedText[] = "RGB conversion is not supported from ";
};

// The inverse YCoCg transform of one pixel, unclamped.
void YCoCgToRgb(int Y, int Co, int Cg, int& r, int& g, int& b);

// Two passes: every block to 16 pixels of an intermediate CoCgAY frame
// (Co and Cg as stored, the scale field, Y), then every pixel of it to
// red, green and blue. Pixel is cv::Vec<unsigned char, 3> or 4; iB, iG, iR
// are the positions of blue, green and red in it. Both decoders are built
// for the table's destinations: RGB_U8, BGR_U8 and BGRA_U8.
template <typename Pixel, int iB, int iG, int iR>
Vantrel::FullFrame convertYCoCgDxt5toRgb(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination);

// One pass: every DXT1 block straight to its 16 pixels.
template <typename Pixel, int iB, int iG, int iR>
Vantrel::FullFrame convertRgbDxt1toRgb(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination);

} // namespace Kalvio
