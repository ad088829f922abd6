#include "Kalvio/ImageYCbCr42xToRGB.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Kalvio
{

void YuvToBgr(double y, double cb, double cr, double& b, double& g, double& r)
{
    double const cbOffset = cb - 0.5;
    double const crOffset = cr - 0.5;
    b = 1.772 * cbOffset + y;
    g = (y - 0.34414 * cbOffset) - 0.71414 * crOffset;
    r = 1.402 * crOffset + y;
}

namespace
{

// One decoded value into a destination channel, clamped to its range:
// integers round half up from v x OutMax, floats take v rounded to single
// precision. v is always finite here: it comes from integer codes.
template <typename Channel, int OutMax>
inline Channel quantised(double v)
{
    if constexpr (std::is_floating_point_v<Channel>)
    {
        if (0 > v)
        {
            return 0.0f;
        }
        if (v > 1.0)
        {
            return 1.0f;
        }
        return static_cast<float>(v);
    }
    else
    {
        double const x = v * OutMax;
        if (0 > x)
        {
            return 0;
        }
        if (x > OutMax)
        {
            return OutMax;
        }
        return static_cast<Channel>(static_cast<std::int32_t>(x + 0.5));
    }
}

// Writes the colour of one decoded pixel; a fourth channel, the one none of
// the colour indices names, is alpha and gets full scale (decoded frames
// of these layouts are opaque).
template <typename DstVec, int iB, int iG, int iR, int OutMax>
inline void store(DstVec& pixel, double y, double cb, double cr)
{
    using Channel = typename DstVec::value_type;
    double b = 0;
    double g = 0;
    double r = 0;
    YuvToBgr(y, cb, cr, b, g, r);
    pixel[iB] = quantised<Channel, OutMax>(b);
    pixel[iG] = quantised<Channel, OutMax>(g);
    pixel[iR] = quantised<Channel, OutMax>(r);
    if constexpr (DstVec::channels == 4)
    {
        pixel[6 - iB - iG - iR] = static_cast<Channel>(OutMax);
    }
}

struct PairCodes
{
    int y0;
    int cb;
    int y1;
    int cr;
};

// The sample readers of the pixel pair layouts, each with the divisor of its codes.
struct Yuyv422
{
    using Element = cv::Vec<unsigned char, 4>;
    static constexpr int max = 255;

    static PairCodes read(Element const& e) { return {e[0], e[1], e[2], e[3]}; }
};

struct Vn422
{
    using Element = cv::Vec<unsigned char, 5>;
    static constexpr int max = 1023;

    static PairCodes read(Element const& e)
    {
        return {e[1] * 4 + ((e[4] >> 4) & 3), e[0] * 4 + (e[4] >> 6), e[3] * 4 + (e[4] & 3),
                e[2] * 4 + ((e[4] >> 2) & 3)};
    }
};

// For 8-bit destinations: the high eight bits of each code, as 8-bit codes.
struct Vn422HighBytes
{
    using Element = cv::Vec<unsigned char, 5>;
    static constexpr int max = 255;

    static PairCodes read(Element const& e) { return {e[1], e[0], e[3], e[2]}; }
};

template <typename Layout, typename DstVec, int iB, int iG, int iR, int OutMax>
Vantrel::FullFrame convertYcc422ToRgb(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::FullFrame result(destination, source.rows(), source.cols());
    cv::Mat out = result.image();
    source.image().forEach<typename Layout::Element>(
        [&out](typename Layout::Element const& element, int const* position)
        {
            PairCodes const codes = Layout::read(element);
            double const cb = codes.cb / static_cast<double>(Layout::max);
            double const cr = codes.cr / static_cast<double>(Layout::max);
            DstVec* pair = out.ptr<DstVec>(position[0]) + 2 * position[1];
            store<DstVec, iB, iG, iR, OutMax>(pair[0], codes.y0 / static_cast<double>(Layout::max), cb, cr);
            store<DstVec, iB, iG, iR, OutMax>(pair[1], codes.y1 / static_cast<double>(Layout::max), cb, cr);
        });
    return result;
}

// 2 x 2 blocks of bytes Cb, Cr, then the four lumas row by row.
template <typename DstVec, int iB, int iG, int iR, int OutMax>
Vantrel::FullFrame convertYcc420ToRgb(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    using Element = cv::Vec<unsigned char, 6>;
    Vantrel::FullFrame result(destination, source.rows(), source.cols());
    cv::Mat out = result.image();
    source.image().forEach<Element>(
        [&out](Element const& element, int const* position)
        {
            double const cb = element[0] / 255.0;
            double const cr = element[1] / 255.0;
            DstVec* top = out.ptr<DstVec>(2 * position[0]) + 2 * position[1];
            DstVec* bottom = out.ptr<DstVec>(2 * position[0] + 1) + 2 * position[1];
            store<DstVec, iB, iG, iR, OutMax>(top[0], element[2] / 255.0, cb, cr);
            store<DstVec, iB, iG, iR, OutMax>(top[1], element[3] / 255.0, cb, cr);
            store<DstVec, iB, iG, iR, OutMax>(bottom[0], element[4] / 255.0, cb, cr);
            store<DstVec, iB, iG, iR, OutMax>(bottom[1], element[5] / 255.0, cb, cr);
        });
    return result;
}

// Pixel pairs with alpha in two 32-bit words, read as unsigned bit fields:
// word 0 = Cr << 22 | Y1 << 10 | A1, word 1 = A0 << 22 | Y0 << 10 | Cb.
template <typename DstVec, int iB, int iG, int iR, int iA, int OutMax>
Vantrel::FullFrame convertYcca4224ToRgba(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    using Element = cv::Vec<std::int32_t, 2>;
    using Channel = typename DstVec::value_type;
    Vantrel::FullFrame result(destination, source.rows(), source.cols());
    cv::Mat out = result.image();
    source.image().forEach<Element>(
        [&out](Element const& element, int const* position)
        {
            auto const word0 = static_cast<std::uint32_t>(element[0]);
            auto const word1 = static_cast<std::uint32_t>(element[1]);
            double const cb = (word1 & 0x3FFu) / 1023.0;
            double const cr = (word0 >> 22) / 1023.0;
            DstVec* pair = out.ptr<DstVec>(position[0]) + 2 * position[1];
            DstVec& p0 = pair[0];
            DstVec& p1 = pair[1];
            double b = 0;
            double g = 0;
            double r = 0;
            YuvToBgr((word1 >> 10 & 0xFFFu) / 4095.0, cb, cr, b, g, r);
            p0[iB] = quantised<Channel, OutMax>(b);
            p0[iG] = quantised<Channel, OutMax>(g);
            p0[iR] = quantised<Channel, OutMax>(r);
            p0[iA] = quantised<Channel, OutMax>((word1 >> 22) / 1023.0);
            YuvToBgr((word0 >> 10 & 0xFFFu) / 4095.0, cb, cr, b, g, r);
            p1[iB] = quantised<Channel, OutMax>(b);
            p1[iG] = quantised<Channel, OutMax>(g);
            p1[iR] = quantised<Channel, OutMax>(r);
            p1[iA] = quantised<Channel, OutMax>((word0 & 0x3FFu) / 1023.0);
        });
    return result;
}

using Vec3b = cv::Vec<unsigned char, 3>;
using Vec4b = cv::Vec<unsigned char, 4>;
using Vec3w = cv::Vec<unsigned short, 3>;
using Vec4w = cv::Vec<unsigned short, 4>;
using Vec4f = cv::Vec<float, 4>;

std::map<ImageYCbCr42xToRGB::ConversionKey, ImageYCbCr42xToRGB::Conversion> makeConversionTable()
{
    using F = Vantrel::FullFrameFormat;
    using P = Vantrel::PackedFrameFormat;
    using Row = std::pair<ImageYCbCr42xToRGB::ConversionKey, ImageYCbCr42xToRGB::Conversion>;
    Vantrel::FrameFormat const yuyv = P::YCBCR_ITU_T871_YUYV_422_U8();
    Vantrel::FrameFormat const vn422 = P::YCBCR_ITU_T871_9VN_422_U10();
    Vantrel::FrameFormat const vn420 = P::YCBCR_ITU_T871_9VN_420_U8();
    Vantrel::FrameFormat const hybrid = P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12();

    std::map<ImageYCbCr42xToRGB::ConversionKey, ImageYCbCr42xToRGB::Conversion> table;
    // Of a repeated key the first row would stand.
    for (Row const& row : std::initializer_list<Row>{
             {{yuyv, F::RGB_U8()}, &convertYcc422ToRgb<Yuyv422, Vec3b, 2, 1, 0, 255>},
             {{yuyv, F::BGR_U8()}, &convertYcc422ToRgb<Yuyv422, Vec3b, 0, 1, 2, 255>},
             {{yuyv, F::BGRA_U8()}, &convertYcc422ToRgb<Yuyv422, Vec4b, 0, 1, 2, 255>},
             {{yuyv, F::BGRA_U16()}, &convertYcc422ToRgb<Yuyv422, Vec4w, 0, 1, 2, 65535>},
             {{yuyv, F::ARGB_U8()}, &convertYcc422ToRgb<Yuyv422, Vec4b, 3, 2, 1, 255>},
             {{yuyv, F::ARGB_U15plus1()}, &convertYcc422ToRgb<Yuyv422, Vec4w, 3, 2, 1, 32768>},
             {{yuyv, F::BGRA_F32()}, &convertYcc422ToRgb<Yuyv422, Vec4f, 0, 1, 2, 1>},
             {{vn422, F::RGB_U8()}, &convertYcc422ToRgb<Vn422HighBytes, Vec3b, 2, 1, 0, 255>},
             {{vn422, F::BGR_U8()}, &convertYcc422ToRgb<Vn422HighBytes, Vec3b, 0, 1, 2, 255>},
             {{vn422, F::RGB_U16()}, &convertYcc422ToRgb<Vn422, Vec3w, 2, 1, 0, 65535>},
             {{vn422, F::RGB_U15plus1()}, &convertYcc422ToRgb<Vn422, Vec3w, 2, 1, 0, 32768>},
             {{vn422, F::ARGB_U8()}, &convertYcc422ToRgb<Vn422HighBytes, Vec4b, 3, 2, 1, 255>},
             {{vn422, F::ARGB_U15plus1()}, &convertYcc422ToRgb<Vn422, Vec4w, 3, 2, 1, 32768>},
             {{vn422, F::BGRA_U16()}, &convertYcc422ToRgb<Vn422, Vec4w, 0, 1, 2, 65535>},
             {{vn422, F::BGRA_U8()}, &convertYcc422ToRgb<Vn422HighBytes, Vec4b, 0, 1, 2, 255>},
             {{vn422, F::BGRA_F32()}, &convertYcc422ToRgb<Vn422, Vec4f, 0, 1, 2, 1>},
             {{hybrid, F::BGRA_F32()}, &convertYcca4224ToRgba<Vec4f, 0, 1, 2, 3, 1>},
             {{vn420, F::RGB_U8()}, &convertYcc420ToRgb<Vec3b, 2, 1, 0, 255>},
             {{vn420, F::BGR_U8()}, &convertYcc420ToRgb<Vec3b, 0, 1, 2, 255>},
             {{vn420, F::BGRA_U8()}, &convertYcc420ToRgb<Vec4b, 0, 1, 2, 255>},
             {{vn420, F::BGRA_U16()}, &convertYcc420ToRgb<Vec4w, 0, 1, 2, 65535>},
             {{vn420, F::BGRA_F32()}, &convertYcc420ToRgb<Vec4f, 0, 1, 2, 1>},
         })
    {
        table.emplace(row.first, row.second);
    }
    return table;
}

} // namespace

std::map<ImageYCbCr42xToRGB::ConversionKey, ImageYCbCr42xToRGB::Conversion> const ImageYCbCr42xToRGB::rgbConversion =
    makeConversionTable();

ImageYCbCr42xToRGB::ImageYCbCr42xToRGB(Vantrel::FrameFormat const& destination) : m_destination(destination) {}

ImageYCbCr42xToRGB::~ImageYCbCr42xToRGB() = default;

std::unique_ptr<Vantrel::IFrame> ImageYCbCr42xToRGB::onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame)
{
    auto const* packedFrame = dynamic_cast<Vantrel::PackedFrame const*>(frame.get());
    if (packedFrame == nullptr)
    {
        throw std::runtime_error("Can only convert PackedFrame images");
    }
    return std::make_unique<Vantrel::FullFrame>(convert(*packedFrame));
}

Vantrel::FullFrame ImageYCbCr42xToRGB::convert(Vantrel::PackedFrame const& frame) const
{
    // The lookup comes first: an unsupported pair is reported even without pixels.
    Conversion const conversion = selectConversion(frame.format(), m_destination);
    // empty() also catches a matrix over raw bytes that holds no elements,
    // which the per-element iteration could not divide into rows.
    if (frame.image().empty())
    {
        throw std::runtime_error("no image data in frame");
    }
    return conversion(frame, m_destination);
}

ImageYCbCr42xToRGB::Conversion ImageYCbCr42xToRGB::selectConversion(Vantrel::FrameFormat const& source,
                                                                    Vantrel::FrameFormat const& destination)
{
    auto const found = rgbConversion.find(ConversionKey{source, destination});
    if (found == rgbConversion.end())
    {
        throw std::runtime_error("RGB conversion is not supported from " + Vantrel::FrameFormat::toString(source) +
                                 " to " + Vantrel::FrameFormat::toString(destination));
    }
    return found->second;
}

} // namespace Kalvio
