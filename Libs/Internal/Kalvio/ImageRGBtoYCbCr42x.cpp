#include "Kalvio/ImageRGBtoYCbCr42x.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Kalvio
{

void BgrToYuv(double b, double g, double r, double& y, double& cb, double& cr)
{
    y = (0.299 * r + 0.587 * g) + 0.114 * b;
    cb = ((0.5 * b - 0.168736 * r) - 0.331264 * g) + 0.5;
    cr = ((0.5 * r - 0.418688 * g) - 0.081312 * b) + 0.5;
}

void BgrToY(double b, double g, double r, double& y)
{
    y = (0.299 * r + 0.587 * g) + 0.114 * b;
}

namespace
{

// A source sample as a double in 0..1. Floats are compared in single
// precision (so +-Inf clamp too) and a NaN passes; integers are divided by
// their full scale, and a U15plus1 sample above it counts as full scale.
template <int InMax, typename Sample>
inline double normalised(Sample x)
{
    if constexpr (std::is_floating_point_v<Sample>)
    {
        if (x < 0.0f)
        {
            return 0.0;
        }
        if (x > 1.0f)
        {
            return 1.0;
        }
        return x;
    }
    else
    {
        return std::min(x / static_cast<double>(InMax), 1.0);
    }
}

// trunc(v x Max + 0.5): v lies in 0..1 or is NaN, which must give 0. The
// NaN is caught before the conversion to an integer, where it would be
// undefined.
template <int Max>
inline std::uint32_t code(double v)
{
    double const scaled = v * Max + 0.5;
    return scaled >= 0.0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) : 0u;
}

struct Ycc
{
    double y;
    double cb;
    double cr;
};

template <typename SrcVec, int iB, int iG, int iR, int InMax>
inline Ycc yccOf(SrcVec const& pixel)
{
    Ycc ycc;
    BgrToYuv(normalised<InMax>(pixel[iB]), normalised<InMax>(pixel[iG]), normalised<InMax>(pixel[iR]), ycc.y,
             ycc.cb, ycc.cr);
    return ycc;
}

// Pixel pair layouts: Y0 Cb Y1 Cr as bytes.
struct Yuyv422
{
    using Element = cv::Vec<unsigned char, 4>;
    static constexpr int max = 255;

    static void write(Element& element, std::uint32_t y0, std::uint32_t cb, std::uint32_t y1, std::uint32_t cr)
    {
        element[0] = static_cast<unsigned char>(y0);
        element[1] = static_cast<unsigned char>(cb);
        element[2] = static_cast<unsigned char>(y1);
        element[3] = static_cast<unsigned char>(cr);
    }
};

// The high eight bits of Cb Y0 Cr Y1, then their low two bits in one byte.
struct Vn422
{
    using Element = cv::Vec<unsigned char, 5>;
    static constexpr int max = 1023;

    static void write(Element& element, std::uint32_t y0, std::uint32_t cb, std::uint32_t y1, std::uint32_t cr)
    {
        element[0] = static_cast<unsigned char>(cb >> 2);
        element[1] = static_cast<unsigned char>(y0 >> 2);
        element[2] = static_cast<unsigned char>(cr >> 2);
        element[3] = static_cast<unsigned char>(y1 >> 2);
        element[4] = static_cast<unsigned char>((cb & 3) << 6 | (y0 & 3) << 4 | (cr & 3) << 2 | (y1 & 3));
    }
};

// Pixel pairs: each pair keeps its two lumas and the mean of its chroma.
template <typename SrcVec, typename Layout, int iB, int iG, int iR, int InMax>
Vantrel::PackedFrame convertRgbToYcc422(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::PackedFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    out.forEach<typename Layout::Element>(
        [&in](typename Layout::Element& element, int const* position)
        {
            SrcVec const* pair = in.ptr<SrcVec>(position[0]) + 2 * position[1];
            Ycc const p0 = yccOf<SrcVec, iB, iG, iR, InMax>(pair[0]);
            Ycc const p1 = yccOf<SrcVec, iB, iG, iR, InMax>(pair[1]);
            Layout::write(element, code<Layout::max>(p0.y), code<Layout::max>((p0.cb + p1.cb) * 0.5),
                          code<Layout::max>(p1.y), code<Layout::max>((p0.cr + p1.cr) * 0.5));
        });
    return result;
}

// 2 x 2 blocks: Cb, Cr (the means of the block), then the four lumas row by row.
template <typename SrcVec, int iB, int iG, int iR, int InMax>
Vantrel::PackedFrame convertRgbToYcc420(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    using Element = cv::Vec<unsigned char, 6>;
    Vantrel::PackedFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    out.forEach<Element>(
        [&in](Element& element, int const* position)
        {
            SrcVec const* top = in.ptr<SrcVec>(2 * position[0]) + 2 * position[1];
            SrcVec const* bottom = in.ptr<SrcVec>(2 * position[0] + 1) + 2 * position[1];
            Ycc const p00 = yccOf<SrcVec, iB, iG, iR, InMax>(top[0]);
            Ycc const p01 = yccOf<SrcVec, iB, iG, iR, InMax>(top[1]);
            Ycc const p10 = yccOf<SrcVec, iB, iG, iR, InMax>(bottom[0]);
            Ycc const p11 = yccOf<SrcVec, iB, iG, iR, InMax>(bottom[1]);
            element[0] = static_cast<unsigned char>(code<255>((((p00.cb + p01.cb) + p10.cb) + p11.cb) * 0.25));
            element[1] = static_cast<unsigned char>(code<255>((((p00.cr + p01.cr) + p10.cr) + p11.cr) * 0.25));
            element[2] = static_cast<unsigned char>(code<255>(p00.y));
            element[3] = static_cast<unsigned char>(code<255>(p01.y));
            element[4] = static_cast<unsigned char>(code<255>(p10.y));
            element[5] = static_cast<unsigned char>(code<255>(p11.y));
        });
    return result;
}

// Pixel pairs with alpha: 12-bit lumas, 10-bit alphas and the 10-bit chroma
// of the first pixel, in two little-endian 32-bit words:
// word 0 = Cr << 22 | Y1 << 10 | A1, word 1 = A0 << 22 | Y0 << 10 | Cb.
template <typename SrcVec, int iB, int iG, int iR, int iA, int InMax>
Vantrel::PackedFrame convertRgbaToYcca4224(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    using Element = cv::Vec<std::int32_t, 2>;
    Vantrel::PackedFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    out.forEach<Element>(
        [&in](Element& element, int const* position)
        {
            SrcVec const* pair = in.ptr<SrcVec>(position[0]) + 2 * position[1];
            Ycc const p0 = yccOf<SrcVec, iB, iG, iR, InMax>(pair[0]);
            double y1 = 0;
            BgrToY(normalised<InMax>(pair[1][iB]), normalised<InMax>(pair[1][iG]), normalised<InMax>(pair[1][iR]),
                   y1);
            std::uint32_t const a0 = code<1023>(normalised<InMax>(pair[0][iA]));
            std::uint32_t const a1 = code<1023>(normalised<InMax>(pair[1][iA]));
            std::uint32_t const word0 = code<1023>(p0.cr) << 22 | (code<4095>(y1) << 10 & 0x3FFC00u) | (a1 & 0x3FFu);
            std::uint32_t const word1 = a0 << 22 | (code<4095>(p0.y) << 10 & 0x3FFC00u) | (code<1023>(p0.cb) & 0x3FFu);
            element[0] = static_cast<std::int32_t>(word0);
            element[1] = static_cast<std::int32_t>(word1);
        });
    return result;
}

using Vec3b = cv::Vec<unsigned char, 3>;
using Vec4b = cv::Vec<unsigned char, 4>;
using Vec3w = cv::Vec<unsigned short, 3>;
using Vec4w = cv::Vec<unsigned short, 4>;
using Vec3f = cv::Vec<float, 3>;
using Vec4f = cv::Vec<float, 4>;

std::map<ImageRGBtoYCbCr42x::ConversionKey, ImageRGBtoYCbCr42x::Conversion> makeConversionTable()
{
    using F = Vantrel::FullFrameFormat;
    using P = Vantrel::PackedFrameFormat;
    using Row = std::pair<ImageRGBtoYCbCr42x::ConversionKey, ImageRGBtoYCbCr42x::Conversion>;
    Vantrel::FrameFormat const yuyv = P::YCBCR_ITU_T871_YUYV_422_U8();
    Vantrel::FrameFormat const vn422 = P::YCBCR_ITU_T871_9VN_422_U10();
    Vantrel::FrameFormat const vn420 = P::YCBCR_ITU_T871_9VN_420_U8();
    Vantrel::FrameFormat const hybrid = P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12();

    std::map<ImageRGBtoYCbCr42x::ConversionKey, ImageRGBtoYCbCr42x::Conversion> table;
    // Of a repeated key the first row would stand.
    for (Row const& row : std::initializer_list<Row>{
             {{F::RGB_U8(), yuyv}, &convertRgbToYcc422<Vec3b, Yuyv422, 2, 1, 0, 255>},
             {{F::RGB_U8(), vn420}, &convertRgbToYcc420<Vec3b, 2, 1, 0, 255>},
             {{F::RGB_U15plus1(), vn422}, &convertRgbToYcc422<Vec3w, Vn422, 2, 1, 0, 32768>},
             {{F::BGR_U8(), yuyv}, &convertRgbToYcc422<Vec3b, Yuyv422, 0, 1, 2, 255>},
             {{F::BGR_U8(), vn420}, &convertRgbToYcc420<Vec3b, 0, 1, 2, 255>},
             {{F::BGR_U16(), yuyv}, &convertRgbToYcc422<Vec3w, Yuyv422, 0, 1, 2, 65535>},
             {{F::BGR_U16(), vn422}, &convertRgbToYcc422<Vec3w, Vn422, 0, 1, 2, 65535>},
             {{F::BGR_U16(), vn420}, &convertRgbToYcc420<Vec3w, 0, 1, 2, 65535>},
             {{F::BGR_F32(), yuyv}, &convertRgbToYcc422<Vec3f, Yuyv422, 0, 1, 2, 1>},
             {{F::BGR_F32(), vn422}, &convertRgbToYcc422<Vec3f, Vn422, 0, 1, 2, 1>},
             {{F::BGR_F32(), vn420}, &convertRgbToYcc420<Vec3f, 0, 1, 2, 1>},
             {{F::BGRA_U8(), yuyv}, &convertRgbToYcc422<Vec4b, Yuyv422, 0, 1, 2, 255>},
             {{F::BGRA_U8(), vn422}, &convertRgbToYcc422<Vec4b, Vn422, 0, 1, 2, 255>},
             {{F::BGRA_U8(), vn420}, &convertRgbToYcc420<Vec4b, 0, 1, 2, 255>},
             {{F::BGRA_U16(), yuyv}, &convertRgbToYcc422<Vec4w, Yuyv422, 0, 1, 2, 65535>},
             {{F::BGRA_U16(), vn422}, &convertRgbToYcc422<Vec4w, Vn422, 0, 1, 2, 65535>},
             {{F::BGRA_U16(), vn420}, &convertRgbToYcc420<Vec4w, 0, 1, 2, 65535>},
             {{F::BGRA_F32(), yuyv}, &convertRgbToYcc422<Vec4f, Yuyv422, 0, 1, 2, 1>},
             {{F::BGRA_F32(), vn422}, &convertRgbToYcc422<Vec4f, Vn422, 0, 1, 2, 1>},
             {{F::BGRA_F32(), hybrid}, &convertRgbaToYcca4224<Vec4f, 0, 1, 2, 3, 1>},
             {{F::BGRA_F32(), vn420}, &convertRgbToYcc420<Vec4f, 0, 1, 2, 1>},
             {{F::ARGB_U8(), yuyv}, &convertRgbToYcc422<Vec4b, Yuyv422, 3, 2, 1, 255>},
             {{F::ARGB_U8(), vn422}, &convertRgbToYcc422<Vec4b, Vn422, 3, 2, 1, 255>},
             {{F::ARGB_U15plus1(), yuyv}, &convertRgbToYcc422<Vec4w, Yuyv422, 3, 2, 1, 32768>},
             {{F::ARGB_U15plus1(), vn422}, &convertRgbToYcc422<Vec4w, Vn422, 3, 2, 1, 32768>},
         })
    {
        table.emplace(row.first, row.second);
    }
    return table;
}

} // namespace

std::map<ImageRGBtoYCbCr42x::ConversionKey, ImageRGBtoYCbCr42x::Conversion> const ImageRGBtoYCbCr42x::yccConversion =
    makeConversionTable();

ImageRGBtoYCbCr42x::ImageRGBtoYCbCr42x(Vantrel::FrameFormat const& destination) : m_destination(destination) {}

ImageRGBtoYCbCr42x::~ImageRGBtoYCbCr42x() = default;

std::unique_ptr<Vantrel::IFrame> ImageRGBtoYCbCr42x::onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame)
{
    auto const* fullFrame = dynamic_cast<Vantrel::FullFrame const*>(frame.get());
    if (fullFrame == nullptr)
    {
        throw std::runtime_error("Can only convert FullFrame images");
    }
    return std::make_unique<Vantrel::PackedFrame>(convert(*fullFrame));
}

Vantrel::PackedFrame ImageRGBtoYCbCr42x::convert(Vantrel::FullFrame const& frame) const
{
    // The lookup comes first: an unsupported pair is reported even without pixels.
    Conversion const conversion = selectConversion(frame.format(), m_destination);
    // empty() also catches a matrix over raw bytes that holds no elements.
    if (frame.image().empty())
    {
        throw std::runtime_error("no image data in frame");
    }
    return conversion(frame, m_destination);
}

ImageRGBtoYCbCr42x::Conversion ImageRGBtoYCbCr42x::selectConversion(Vantrel::FrameFormat const& source,
                                                                    Vantrel::FrameFormat const& destination)
{
    auto const found = yccConversion.find(ConversionKey{source, destination});
    if (found == yccConversion.end())
    {
        throw std::runtime_error("YCbCr 4:2:2 conversion is not supported from " +
                                 Vantrel::FrameFormat::toString(source) + " to " +
                                 Vantrel::FrameFormat::toString(destination));
    }
    return found->second;
}

} // namespace Kalvio
