#include "Kalvio/ImageYCbCr42xToRGB.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/RowKernels.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Kalvio
{

namespace
{

// The inverse colour equation in two steps: the chroma terms, each from one
// chroma value (so a kernel can look them up by code), then their sums with
// the luma, in the equation's order.
struct CbTerms
{
    double blue;  // 1.772 (cb - 0.5)
    double green; // 0.34414 (cb - 0.5)
};

struct CrTerms
{
    double green; // 0.71414 (cr - 0.5)
    double red;   // 1.402 (cr - 0.5)
};

CbTerms cbTerms(double cb)
{
    double const offset = cb - 0.5;
    return {1.772 * offset, 0.34414 * offset};
}

CrTerms crTerms(double cr)
{
    double const offset = cr - 0.5;
    return {0.71414 * offset, 1.402 * offset};
}

// Always inlined, so that the row kernels run it in their vector code.
[[gnu::always_inline]] inline void bgrOf(double y, CbTerms const& cb, CrTerms const& cr, double& b, double& g,
                                         double& r)
{
    b = cb.blue + y;
    g = (y - cb.green) - cr.green;
    r = cr.red + y;
}

} // namespace

void YuvToBgr(double y, double cb, double cr, double& b, double& g, double& r)
{
    bgrOf(y, cbTerms(cb), crTerms(cr), b, g, r);
}

namespace
{

// What the kernels look up by code instead of computing it for every
// sample: code / Max, and the chroma terms of that value. Filled once when
// the library loads.
template <int Max>
struct CodeTables
{
    CodeTables()
    {
        for (int code = 0; code <= Max; ++code)
        {
            value[code] = code / static_cast<double>(Max);
            cb[code] = cbTerms(value[code]);
            cr[code] = crTerms(value[code]);
        }
    }

    double value[Max + 1];
    CbTerms cb[Max + 1];
    CrTerms cr[Max + 1];
};

template <int Max>
CodeTables<Max> const codeTables;

// One decoded value into a destination channel, clamped to its range:
// integers round half up from v x OutMax, floats take v rounded to single
// precision. v is always finite here: it comes from integer codes.
template <typename Channel, int OutMax>
inline Channel quantised(double v)
{
    if constexpr (std::is_floating_point_v<Channel>)
    {
        // Clamped after the rounding to single precision, where vector code
        // is twice as wide: the same float, as rounding keeps the order and 0
        // and 1 are floats. The one value the two orders would clamp apart,
        // -0, never comes: v is a code over its maximum (+0 or more), or the
        // luma plus a term, or the luma minus terms, and a sum is -0 only
        // when both its terms are, a difference only when its first term is.
        float const rounded = static_cast<float>(v);
        float const low = 0.0f >= rounded ? 0.0f : rounded;
        return low > 1.0f ? 1.0f : low;
    }
    else
    {
        double const x = v * OutMax;
        // OutMax is a whole number, so truncating it changes nothing.
        double const rounded = 0 > x ? 0.0 : x > OutMax ? OutMax : x + 0.5;
        return static_cast<Channel>(static_cast<std::int32_t>(rounded));
    }
}

// Pixels of one row as the kernels gather them: the luma and the chroma
// terms of each, the terms repeated for every pixel that shares them so
// that the equations read all their arrays in step.
struct PixelRun
{
    static constexpr int pixels = 64; // even: runs hold whole pixel pairs

    double y[pixels];
    CbTerms cb[pixels];
    CrTerms cr[pixels];
};

// Interleaves count pixels of float channels into four-channel pixels,
// four pixels at a time; returns how many it wrote. Without alpha values
// the pixels are opaque.
template <typename DstVec, int iB, int iG, int iR>
inline int interleaveFloatPixels(float const* b, float const* g, float const* r, float const* alpha, int count,
                                 DstVec* out)
{
    int i = 0;
#if CV_SIMD128
    int constexpr iA = 6 - iB - iG - iR;
    float* samples = out[0].val;
    cv::v_float32x4 c[4];
    c[iA] = cv::v_setall_f32(1.0f);
    for (; i + 4 <= count; i += 4)
    {
        c[iB] = cv::v_load(b + i);
        c[iG] = cv::v_load(g + i);
        c[iR] = cv::v_load(r + i);
        if (alpha != nullptr)
        {
            c[iA] = cv::v_load(alpha + i);
        }
        cv::v_store_interleave(samples + 4 * i, c[0], c[1], c[2], c[3]);
    }
#endif
    return i;
}

// Decodes count pixels into the destination: the equations and the
// quantisation run over arrays, then the channels are interleaved. A fourth
// channel, the one none of the colour indices names, is alpha: it takes the
// alpha values given, else full scale (decoded frames without alpha in
// their layout are opaque).
template <typename DstVec, int iB, int iG, int iR, int OutMax>
inline void storePixels(double const* y, CbTerms const* cb, CrTerms const* cr, double const* alphaValues, int count,
                        DstVec* out)
{
    using Channel = typename DstVec::value_type;
    int constexpr iA = 6 - iB - iG - iR;
    Channel b[PixelRun::pixels];
    Channel g[PixelRun::pixels];
    Channel r[PixelRun::pixels];
    Channel alpha[PixelRun::pixels];
    for (int i = 0; i < count; ++i)
    {
        double bv = 0;
        double gv = 0;
        double rv = 0;
        bgrOf(y[i], cb[i], cr[i], bv, gv, rv);
        b[i] = quantised<Channel, OutMax>(bv);
        g[i] = quantised<Channel, OutMax>(gv);
        r[i] = quantised<Channel, OutMax>(rv);
    }
    for (int i = 0; alphaValues != nullptr && i < count; ++i)
    {
        alpha[i] = quantised<Channel, OutMax>(alphaValues[i]);
    }
    int i = 0;
    if constexpr (std::is_same_v<Channel, float> && DstVec::channels == 4)
    {
        i = interleaveFloatPixels<DstVec, iB, iG, iR>(b, g, r, alphaValues != nullptr ? alpha : nullptr, count, out);
    }
    for (; i < count; ++i)
    {
        out[i][iB] = b[i];
        out[i][iG] = g[i];
        out[i][iR] = r[i];
        if constexpr (DstVec::channels == 4)
        {
            out[i][iA] = alphaValues != nullptr ? alpha[i] : static_cast<Channel>(OutMax);
        }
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

// Both pixels of a pair take its chroma.
template <typename Layout, typename DstVec, int iB, int iG, int iR, int OutMax>
KALVIO_ROW_KERNEL void decodeRow422(typename Layout::Element const* in, DstVec* out, int pairs)
{
    CodeTables<Layout::max> const& tables = codeTables<Layout::max>;
    PixelRun run;
    for (int first = 0; first < pairs; first += PixelRun::pixels / 2)
    {
        int const count = std::min(PixelRun::pixels / 2, pairs - first);
        for (int k = 0; k < count; ++k)
        {
            PairCodes const codes = Layout::read(in[first + k]);
            run.y[2 * k] = tables.value[codes.y0];
            run.y[2 * k + 1] = tables.value[codes.y1];
            run.cb[2 * k] = run.cb[2 * k + 1] = tables.cb[codes.cb];
            run.cr[2 * k] = run.cr[2 * k + 1] = tables.cr[codes.cr];
        }
        storePixels<DstVec, iB, iG, iR, OutMax>(run.y, run.cb, run.cr, nullptr, 2 * count, out + 2 * first);
    }
}

template <typename Layout, typename DstVec, int iB, int iG, int iR, int OutMax>
Vantrel::FullFrame convertYcc422ToRgb(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::FullFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    forEachRow(in.rows, [&](int row) {
        decodeRow422<Layout, DstVec, iB, iG, iR, OutMax>(in.ptr<typename Layout::Element>(row),
                                                         out.ptr<DstVec>(row), in.cols);
    });
    return result;
}

// 2 x 2 blocks of bytes Cb, Cr, then the four lumas row by row; all four
// pixels take the block's chroma.
using Vn420Element = cv::Vec<unsigned char, 6>;

template <typename DstVec, int iB, int iG, int iR, int OutMax>
KALVIO_ROW_KERNEL void decodeRow420(Vn420Element const* in, DstVec* top, DstVec* bottom, int blocks)
{
    CodeTables<255> const& tables = codeTables<255>;
    PixelRun upper;
    double lowerY[PixelRun::pixels];
    for (int first = 0; first < blocks; first += PixelRun::pixels / 2)
    {
        int const count = std::min(PixelRun::pixels / 2, blocks - first);
        for (int k = 0; k < count; ++k)
        {
            Vn420Element const& element = in[first + k];
            upper.cb[2 * k] = upper.cb[2 * k + 1] = tables.cb[element[0]];
            upper.cr[2 * k] = upper.cr[2 * k + 1] = tables.cr[element[1]];
            upper.y[2 * k] = tables.value[element[2]];
            upper.y[2 * k + 1] = tables.value[element[3]];
            lowerY[2 * k] = tables.value[element[4]];
            lowerY[2 * k + 1] = tables.value[element[5]];
        }
        storePixels<DstVec, iB, iG, iR, OutMax>(upper.y, upper.cb, upper.cr, nullptr, 2 * count, top + 2 * first);
        storePixels<DstVec, iB, iG, iR, OutMax>(lowerY, upper.cb, upper.cr, nullptr, 2 * count, bottom + 2 * first);
    }
}

template <typename DstVec, int iB, int iG, int iR, int OutMax>
Vantrel::FullFrame convertYcc420ToRgb(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::FullFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    forEachRow(in.rows, [&](int row) {
        decodeRow420<DstVec, iB, iG, iR, OutMax>(in.ptr<Vn420Element>(row), out.ptr<DstVec>(2 * row),
                                                 out.ptr<DstVec>(2 * row + 1), in.cols);
    });
    return result;
}

// Pixel pairs with alpha in two 32-bit words, read as unsigned bit fields:
// word 0 = Cr << 22 | Y1 << 10 | A1, word 1 = A0 << 22 | Y0 << 10 | Cb.
// Unlike the other layouts, alpha comes from the data.
using HybridElement = cv::Vec<std::int32_t, 2>;
// The words lie in memory, and so in the file, in the machine's byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the hybrid layout's words are little-endian");

template <typename DstVec, int iB, int iG, int iR, int iA, int OutMax>
KALVIO_ROW_KERNEL void decodeRow4224(HybridElement const* in, DstVec* out, int pairs)
{
    static_assert(iA == 6 - iB - iG - iR, "alpha is the channel that no colour index names");
    CodeTables<1023> const& tables10 = codeTables<1023>;
    CodeTables<4095> const& tables12 = codeTables<4095>;
    PixelRun run;
    double alpha[PixelRun::pixels];
    for (int first = 0; first < pairs; first += PixelRun::pixels / 2)
    {
        int const count = std::min(PixelRun::pixels / 2, pairs - first);
        for (int k = 0; k < count; ++k)
        {
            auto const word0 = static_cast<std::uint32_t>(in[first + k][0]);
            auto const word1 = static_cast<std::uint32_t>(in[first + k][1]);
            run.y[2 * k] = tables12.value[word1 >> 10 & 0xFFFu];
            run.y[2 * k + 1] = tables12.value[word0 >> 10 & 0xFFFu];
            run.cb[2 * k] = run.cb[2 * k + 1] = tables10.cb[word1 & 0x3FFu];
            run.cr[2 * k] = run.cr[2 * k + 1] = tables10.cr[word0 >> 22];
            alpha[2 * k] = tables10.value[word1 >> 22];
            alpha[2 * k + 1] = tables10.value[word0 & 0x3FFu];
        }
        storePixels<DstVec, iB, iG, iR, OutMax>(run.y, run.cb, run.cr, alpha, 2 * count, out + 2 * first);
    }
}

template <typename DstVec, int iB, int iG, int iR, int iA, int OutMax>
Vantrel::FullFrame convertYcca4224ToRgba(Vantrel::PackedFrame const& source, Vantrel::FrameFormat const& destination)
{
    Vantrel::FullFrame result(destination, source.rows(), source.cols());
    cv::Mat const& in = source.image();
    cv::Mat out = result.image();
    forEachRow(in.rows, [&](int row) {
        decodeRow4224<DstVec, iB, iG, iR, iA, OutMax>(in.ptr<HybridElement>(row), out.ptr<DstVec>(row), in.cols);
    });
    return result;
}

// OpenCV's own names of the pixel types.
using cv::Vec3b, cv::Vec4b, cv::Vec3w, cv::Vec4w, cv::Vec4f;

ImageYCbCr42xToRGB::ConversionTable makeConversionTable()
{
    using F = Vantrel::FullFrameFormat;
    using P = Vantrel::PackedFrameFormat;
    Vantrel::FrameFormat const yuyv = P::YCBCR_ITU_T871_YUYV_422_U8();
    Vantrel::FrameFormat const vn422 = P::YCBCR_ITU_T871_9VN_422_U10();
    Vantrel::FrameFormat const vn420 = P::YCBCR_ITU_T871_9VN_420_U8();
    Vantrel::FrameFormat const hybrid = P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12();

    return ImageYCbCr42xToRGB::tableOf({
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
    });
}

} // namespace

ImageYCbCr42xToRGB::ConversionTable const ImageYCbCr42xToRGB::rgbConversion =
    makeConversionTable();

} // namespace Kalvio
