#pragma once

#include "Kalvio/FullFrame.h"
#include "Kalvio/IImageProcessor.h"
#include "Kalvio/PackedFrame.h"

#include <opencv2/core/matx.hpp>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace Kalvio
{

// Image processor of ConvertRGBtoYCoCgDXT5: compresses 8-bit RGB(A) frames
// into 4 x 4 pixel blocks, YCoCg-DXT5 (luma in the BC3 alpha half, scaled
// chroma in its colour half) or, from RGBA_U8, plain DXT1. Source alpha is
// never stored.
class ImageRGBtoYCoCgDXT5 : public IImageProcessor
{
public:
    using Conversion = std::function<Vantrel::PackedFrame(Vantrel::FullFrame const&, Vantrel::FrameFormat const&)>;
    using ConversionKey = std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>;

    // (source, destination) -> frame encoder.
    static std::map<ConversionKey, Conversion> const yccConversion;

    explicit ImageRGBtoYCoCgDXT5(Vantrel::FrameFormat const& destination);
    ~ImageRGBtoYCoCgDXT5() override;

    // Requires a FullFrame; returns a new PackedFrame of the destination format.
    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override;

    Vantrel::PackedFrame convert(Vantrel::FullFrame const& frame) const;

    static Conversion selectConversion(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination);

private:
    Vantrel::FrameFormat m_destination;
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
