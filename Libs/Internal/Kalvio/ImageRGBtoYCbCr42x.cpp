#include "Kalvio/ImageRGBtoYCbCr42x.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/RowKernels.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Kalvio
{

namespace
{

// Always inlined, so that the row kernels run them in their vector code.
// Both lumas come from this one equation, so they agree bit for bit.
[[gnu::always_inline]] inline void bgrToY(double b, double g, double r, double& y)
{
    y = (0.299 * r + 0.587 * g) + 0.114 * b;
}

[[gnu::always_inline]] inline void bgrToYuv(double b, double g, double r, double& y, double& cb, double& cr)
{
    bgrToY(b, g, r, y);
    cb = ((0.5 * b - 0.168736 * r) - 0.331264 * g) + 0.5;
    cr = ((0.5 * r - 0.418688 * g) - 0.081312 * b) + 0.5;
}

} // namespace

void BgrToYuv(double b, double g, double r, double& y, double& cb, double& cr)
{
    bgrToYuv(b, g, r, y, cb, cr);
}

void BgrToY(double b, double g, double r, double& y)
{
    bgrToY(b, g, r, y);
}

namespace
{

// Y, Cb and Cr of a run of pixels of one row, side by side: the colour
// equations run over whole arrays, which the compiler turns into vector
// code, and the layouts take their codes from them.
struct YccRun
{
    static constexpr int pixels = 64; // even: runs hold whole pixel pairs

    double y[pixels];
    double cb[pixels];
    double cr[pixels];
};

// Float samples are clamped in single precision, integers are divided by
// their full scale in double.
template <typename Sample>
using NormalisedSample = std::conditional_t<std::is_floating_point_v<Sample>, float, double>;

// A source sample in 0..1. Floats below 0 (-Inf too) give 0, above 1 (+Inf
// too) give 1, and a NaN passes; a U15plus1 sample above full scale counts
// as full scale.
template <int InMax, typename Sample>
inline NormalisedSample<Sample> normalised(Sample x)
{
    if constexpr (std::is_floating_point_v<Sample>)
    {
        float const low = 0.0f > x ? 0.0f : x;
        return 1.0f < low ? 1.0f : low;
    }
    else
    {
        return std::min(x / static_cast<double>(InMax), 1.0);
    }
}

// trunc(v x Max + 0.5): v lies in 0..1 or is NaN, which must give 0. The
// NaN becomes 0 before the conversion to an integer, where it would be
// undefined.
template <int Max>
inline std::uint32_t code(double v)
{
    double const scaled = v * Max + 0.5;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled >= 0.0 ? scaled : 0.0));
}

// Blue, green and red of count float pixels, normalised: four pixels at a
// time with interleaved vector loads. max(0, x) and then min(1, x) let a
// NaN through, as the comparisons of normalised do.
template <typename SrcVec, int iB, int iG, int iR>
inline int normaliseFloatPixels(SrcVec const* pixels, int count, float* b, float* g, float* r)
{
    int i = 0;
#if CV_SIMD128
    float const* samples = pixels[0].val;
    cv::v_float32x4 const zero = cv::v_setzero_f32();
    cv::v_float32x4 const one = cv::v_setall_f32(1.0f);
    for (; i + 4 <= count; i += 4)
    {
        cv::v_float32x4 c[4];
        if constexpr (SrcVec::channels == 4)
        {
            cv::v_load_deinterleave(samples + 4 * i, c[0], c[1], c[2], c[3]);
        }
        else
        {
            cv::v_load_deinterleave(samples + 3 * i, c[0], c[1], c[2]);
        }
        cv::v_store(b + i, cv::v_min(one, cv::v_max(zero, c[iB])));
        cv::v_store(g + i, cv::v_min(one, cv::v_max(zero, c[iG])));
        cv::v_store(r + i, cv::v_min(one, cv::v_max(zero, c[iR])));
    }
#endif
    return i;
}

// Blue, green and red of a run of pixels, normalised into arrays of their
// own: a clamp kept apart from the colour equations stays in vector code of
// the samples' own width.
template <typename SrcVec>
struct NormalisedRun
{
    using Sample = NormalisedSample<typename SrcVec::value_type>;

    Sample b[YccRun::pixels];
    Sample g[YccRun::pixels];
    Sample r[YccRun::pixels];
};

template <typename SrcVec, int iB, int iG, int iR, int InMax>
inline void normaliseRun(SrcVec const* pixels, int count, NormalisedRun<SrcVec>& run)
{
    int i = 0;
    if constexpr (std::is_same_v<typename SrcVec::value_type, float>)
    {
        i = normaliseFloatPixels<SrcVec, iB, iG, iR>(pixels, count, run.b, run.g, run.r);
    }
    for (; i < count; ++i)
    {
        run.b[i] = normalised<InMax>(pixels[i][iB]);
        run.g[i] = normalised<InMax>(pixels[i][iG]);
        run.r[i] = normalised<InMax>(pixels[i][iR]);
    }
}

// Y, Cb and Cr of count pixels.
template <typename SrcVec, int iB, int iG, int iR, int InMax>
inline void convertRun(SrcVec const* pixels, int count, YccRun& run)
{
    NormalisedRun<SrcVec> samples;
    normaliseRun<SrcVec, iB, iG, iR, InMax>(pixels, count, samples);
    for (int i = 0; i < count; ++i)
    {
        bgrToYuv(samples.b[i], samples.g[i], samples.r[i], run.y[i], run.cb[i], run.cr[i]);
    }
}

// The layouts below are written a word at a time: the words lie in memory,
// and so in the file, in the machine's byte order, which must be theirs.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the packed layouts' words are little-endian");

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
        // Bytes 0 to 3 as one word, stored least significant byte first.
        std::uint32_t const high = (cb >> 2) | (y0 >> 2) << 8 | (cr >> 2) << 16 | (y1 >> 2) << 24;
        std::memcpy(element.val, &high, 4);
        element[4] = static_cast<unsigned char>((cb & 3) << 6 | (y0 & 3) << 4 | (cr & 3) << 2 | (y1 & 3));
    }
};

// Pixel pairs: each pair keeps its two lumas and the mean of its chroma.
template <typename SrcVec, typename Layout, int iB, int iG, int iR, int InMax>
KALVIO_ROW_KERNEL void encodeRow422(SrcVec const* in, typename Layout::Element* out, int pairs)
{
    YccRun run;
    std::uint32_t y0[YccRun::pixels / 2];
    std::uint32_t cb[YccRun::pixels / 2];
    std::uint32_t y1[YccRun::pixels / 2];
    std::uint32_t cr[YccRun::pixels / 2];
    for (int first = 0; first < pairs; first += YccRun::pixels / 2)
    {
        int const count = std::min(YccRun::pixels / 2, pairs - first);
        convertRun<SrcVec, iB, iG, iR, InMax>(in + 2 * first, 2 * count, run);
        // The codes first, in vector code, then the layout's bytes.
        for (int k = 0; k < count; ++k)
        {
            y0[k] = code<Layout::max>(run.y[2 * k]);
            cb[k] = code<Layout::max>((run.cb[2 * k] + run.cb[2 * k + 1]) * 0.5);
            y1[k] = code<Layout::max>(run.y[2 * k + 1]);
            cr[k] = code<Layout::max>((run.cr[2 * k] + run.cr[2 * k + 1]) * 0.5);
        }
        for (int k = 0; k < count; ++k)
        {
            Layout::write(out[first + k], y0[k], cb[k], y1[k], cr[k]);
        }
    }
}

template <typename SrcVec, typename Layout, int iB, int iG, int iR, int InMax>
Vantrel::PackedFrame convertRgbToYcc422(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::PackedFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    forEachRow(out.rows, [&](int row) {
        encodeRow422<SrcVec, Layout, iB, iG, iR, InMax>(in.ptr<SrcVec>(row), out.ptr<typename Layout::Element>(row),
                                                          out.cols);
    });
    return result;
}

// 2 x 2 blocks: Cb, Cr (the means of the block), then the four lumas row by row.
using Vn420Element = cv::Vec<unsigned char, 6>;

template <typename SrcVec, int iB, int iG, int iR, int InMax>
KALVIO_ROW_KERNEL void encodeRow420(SrcVec const* top, SrcVec const* bottom, Vn420Element* out, int blocks)
{
    YccRun upper;
    YccRun lower;
    for (int first = 0; first < blocks; first += YccRun::pixels / 2)
    {
        int const count = std::min(YccRun::pixels / 2, blocks - first);
        convertRun<SrcVec, iB, iG, iR, InMax>(top + 2 * first, 2 * count, upper);
        convertRun<SrcVec, iB, iG, iR, InMax>(bottom + 2 * first, 2 * count, lower);
        for (int k = 0; k < count; ++k)
        {
            int const left = 2 * k;
            int const right = 2 * k + 1;
            Vn420Element& element = out[first + k];
            element[0] = static_cast<unsigned char>(
                code<255>((((upper.cb[left] + upper.cb[right]) + lower.cb[left]) + lower.cb[right]) * 0.25));
            element[1] = static_cast<unsigned char>(
                code<255>((((upper.cr[left] + upper.cr[right]) + lower.cr[left]) + lower.cr[right]) * 0.25));
            element[2] = static_cast<unsigned char>(code<255>(upper.y[left]));
            element[3] = static_cast<unsigned char>(code<255>(upper.y[right]));
            element[4] = static_cast<unsigned char>(code<255>(lower.y[left]));
            element[5] = static_cast<unsigned char>(code<255>(lower.y[right]));
        }
    }
}

template <typename SrcVec, int iB, int iG, int iR, int InMax>
Vantrel::PackedFrame convertRgbToYcc420(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::PackedFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    forEachRow(out.rows, [&](int row) {
        encodeRow420<SrcVec, iB, iG, iR, InMax>(in.ptr<SrcVec>(2 * row), in.ptr<SrcVec>(2 * row + 1),
                                                out.ptr<Vn420Element>(row), out.cols);
    });
    return result;
}

// Pixel pairs with alpha: 12-bit lumas, 10-bit alphas and the 10-bit chroma
// of the first pixel, in two little-endian 32-bit words:
// word 0 = Cr << 22 | Y1 << 10 | A1, word 1 = A0 << 22 | Y0 << 10 | Cb.
using HybridElement = cv::Vec<std::int32_t, 2>;

// A run of pixel pairs: the first pixel's Y, Cb and Cr, the second's Y
// alone, since its chroma is never stored.
struct HybridRun
{
    static constexpr int pairs = YccRun::pixels / 2;

    double y0[pairs];
    double cb[pairs];
    double cr[pairs];
    double y1[pairs];
};

template <typename SrcVec, int iB, int iG, int iR, int InMax>
inline void convertHybridRun(SrcVec const* pixels, int pairs, HybridRun& run)
{
    NormalisedRun<SrcVec> samples;
    normaliseRun<SrcVec, iB, iG, iR, InMax>(pixels, 2 * pairs, samples);
    for (int k = 0; k < pairs; ++k)
    {
        bgrToYuv(samples.b[2 * k], samples.g[2 * k], samples.r[2 * k], run.y0[k], run.cb[k], run.cr[k]);
        bgrToY(samples.b[2 * k + 1], samples.g[2 * k + 1], samples.r[2 * k + 1], run.y1[k]);
    }
}

template <typename SrcVec, int iB, int iG, int iR, int iA, int InMax>
KALVIO_ROW_KERNEL void encodeRow4224(SrcVec const* in, HybridElement* out, int pairs)
{
    HybridRun run;
    std::uint32_t alpha[YccRun::pixels];
    for (int first = 0; first < pairs; first += HybridRun::pairs)
    {
        int const count = std::min(HybridRun::pairs, pairs - first);
        SrcVec const* pixels = in + 2 * first;
        convertHybridRun<SrcVec, iB, iG, iR, InMax>(pixels, count, run);
        for (int i = 0; i < 2 * count; ++i)
        {
            alpha[i] = code<1023>(normalised<InMax>(pixels[i][iA]));
        }
        for (int k = 0; k < count; ++k)
        {
            std::uint32_t const word0 =
                code<1023>(run.cr[k]) << 22 | (code<4095>(run.y1[k]) << 10 & 0x3FFC00u) | (alpha[2 * k + 1] & 0x3FFu);
            std::uint32_t const word1 =
                alpha[2 * k] << 22 | (code<4095>(run.y0[k]) << 10 & 0x3FFC00u) | (code<1023>(run.cb[k]) & 0x3FFu);
            out[first + k][0] = static_cast<std::int32_t>(word0);
            out[first + k][1] = static_cast<std::int32_t>(word1);
        }
    }
}

template <typename SrcVec, int iB, int iG, int iR, int iA, int InMax>
Vantrel::PackedFrame convertRgbaToYcca4224(Vantrel::FullFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::PackedFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    forEachRow(out.rows, [&](int row) {
        encodeRow4224<SrcVec, iB, iG, iR, iA, InMax>(in.ptr<SrcVec>(row), out.ptr<HybridElement>(row), out.cols);
    });
    return result;
}

// OpenCV's own names of the pixel types.
using cv::Vec3b, cv::Vec4b, cv::Vec3w, cv::Vec4w, cv::Vec3f, cv::Vec4f;

ImageRGBtoYCbCr42x::ConversionTable makeConversionTable()
{
    using F = Vantrel::FullFrameFormat;
    using P = Vantrel::PackedFrameFormat;
    Vantrel::FrameFormat const yuyv = P::YCBCR_ITU_T871_YUYV_422_U8();
    Vantrel::FrameFormat const vn422 = P::YCBCR_ITU_T871_9VN_422_U10();
    Vantrel::FrameFormat const vn420 = P::YCBCR_ITU_T871_9VN_420_U8();
    Vantrel::FrameFormat const hybrid = P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12();

    return ImageRGBtoYCbCr42x::tableOf({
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
    });
}

} // namespace

ImageRGBtoYCbCr42x::ConversionTable const ImageRGBtoYCbCr42x::yccConversion =
    makeConversionTable();

} // namespace Kalvio
