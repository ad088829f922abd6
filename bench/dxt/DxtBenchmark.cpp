// The DXT codec's kernels at HD and 4K, on one thread and on all, in
// megapixels per second and read against a memcpy of the 8-bit frame; with
// stb_dxt's block compressor on the same picture, on one thread, as the peer.

#include "MemcpyFloor.h"
#include "PoolBenchmarkMain.h"
#include "StbDxtPeer.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageRGBtoYCoCgDXT5.h"
#include "Kalvio/ImageYCoCgDXT5toRGB.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include <opencv2/core.hpp>

#include <functional>
#include <string>

namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

using Size = vntbench::FrameSize;

// What a block encoder meets in a photograph: smooth ramps under fine
// noise, the same picture in BGRA and RGBA order.
cv::Mat picture(Size size, bool bgra)
{
    cv::Mat image(size.rows, size.cols, CV_8UC4);
    for (int y = 0; y < size.rows; ++y)
    {
        for (int x = 0; x < size.cols; ++x)
        {
            int const r = 255 * x / size.cols;
            int const g = 255 * y / size.rows;
            int const b = 255 - (r + g) / 2;
            image.at<cv::Vec4b>(y, x) = bgra ? cv::Vec4b(b, g, r, 255) : cv::Vec4b(r, g, b, 255);
        }
    }
    cv::Mat noise(image.size(), CV_8UC4);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar(12, 12, 12, 1));
    cv::add(image, noise, image);
    return image;
}

std::size_t frameBytes(Size size)
{
    return static_cast<std::size_t>(size.cols) * static_cast<std::size_t>(size.rows) * 4;
}

// OpenCV's worker threads for one benchmark: 1, or -1 for all.
class Threads
{
public:
    explicit Threads(int threads) : m_previous(cv::getNumThreads()) { cv::setNumThreads(threads); }
    ~Threads() { cv::setNumThreads(m_previous); }

private:
    int m_previous;
};

// Times convert on the picture against a memcpy of the 8-bit frame and adds
// the rate in megapixels per second.
void measure(benchmark::State& state, Size size, int threads, std::function<void()> const& convert)
{
    Threads const use(threads);
    vntbench::runAgainstMemcpy(state, frameBytes(size), convert);
    double const seconds = state.counters["x_memcpy"] * state.counters["memcpy_ms"] * 1e-3;
    state.counters["MPix/s"] = static_cast<double>(size.cols) * size.rows / seconds / 1e6;
}

// A picture in an 8-bit RGBA or BGRA format.
Vantrel::FullFrame frameOf(Vantrel::FrameFormat const& format, Size size)
{
    return Vantrel::FullFrame(format, picture(size, format == F::BGRA_U8()), Vantrel::Frame::Origin::TopLeft);
}

void encode(benchmark::State& state, Size size, int threads, Vantrel::FrameFormat const& source,
            Vantrel::FrameFormat const& blocks)
{
    Vantrel::FullFrame const frame = frameOf(source, size);
    Kalvio::ImageRGBtoYCoCgDXT5 const encoder(blocks);
    measure(state, size, threads, [&] { benchmark::DoNotOptimize(encoder.convert(frame).image().data); });
}

// Decodes to BGRA_U8 what the encoder made of the picture in source format.
void decode(benchmark::State& state, Size size, int threads, Vantrel::FrameFormat const& source,
            Vantrel::FrameFormat const& blocks)
{
    Vantrel::PackedFrame const encoded = Kalvio::ImageRGBtoYCoCgDXT5(blocks).convert(frameOf(source, size));
    Kalvio::ImageYCoCgDXT5toRGB const decoder(F::BGRA_U8());
    measure(state, size, threads, [&] { benchmark::DoNotOptimize(decoder.convert(encoded).image().data); });
}

// stb_dxt on one thread, whatever the threads asked.
void stb(benchmark::State& state, Size size, int, Vantrel::FrameFormat const&, Vantrel::FrameFormat const& blocks)
{
    cv::Mat const rgba = picture(size, false);
    bool const bc3 = blocks == P::YCOCG_DXT5_U8();
    cv::Mat compressed(size.rows / 4, size.cols / 4, bc3 ? CV_8UC(16) : CV_8UC(8));
    measure(state, size, 1, [&] {
        bc3 ? vntbench::stbCompressBc3(rgba, compressed) : vntbench::stbCompressBc1(rgba, compressed);
        benchmark::ClobberMemory();
    });
}

void registerBenchmarks()
{
    using Run = void (*)(benchmark::State&, Size, int, Vantrel::FrameFormat const&, Vantrel::FrameFormat const&);
    struct Kernel
    {
        char const* name;
        Run run;
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat blocks;
        bool allThreads;
    };
    Kernel const kernels[] = {
        {"YCoCgDxt5_encode_BGRA_U8", encode, F::BGRA_U8(), P::YCOCG_DXT5_U8(), true},
        {"StbDxt_BC3_RGBA_U8", stb, F::RGBA_U8(), P::YCOCG_DXT5_U8(), false},
        {"YCoCgDxt5_decode_to_BGRA_U8", decode, F::BGRA_U8(), P::YCOCG_DXT5_U8(), true},
        {"Dxt1_encode_RGBA_U8", encode, F::RGBA_U8(), P::RGB_DXT1_U8(), true},
        {"StbDxt_BC1_RGBA_U8", stb, F::RGBA_U8(), P::RGB_DXT1_U8(), false},
        {"Dxt1_decode_to_BGRA_U8", decode, F::RGBA_U8(), P::RGB_DXT1_U8(), true},
    };
    for (Size const size : vntbench::frameSizes)
    {
        std::string const suffix = "/" + size.text();
        for (Kernel const& kernel : kernels)
        {
            for (int threads : {1, -1})
            {
                if (threads == -1 && !kernel.allThreads)
                {
                    continue;
                }
                std::string const name = kernel.name + suffix + (threads == 1 ? "/threads:1" : "/threads:all");
                benchmark::RegisterBenchmark(name.c_str(), kernel.run, size, threads, kernel.source, kernel.blocks)
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime();
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return vntbench::runWithPool(argc, argv, registerBenchmarks);
}
