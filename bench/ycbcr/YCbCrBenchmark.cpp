// The YCbCr codec on the writer's and the reader's frame: 32-bit float BGRA
// into each packed layout and back, on all threads and on one, read against
// a memcpy of the float frame and against OpenCV's 8-bit BGR <-> I420
// cvtColor of the same picture on one thread. On a shared machine run it
// with --benchmark_repetitions=5 and read the _min rows.

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageRGBtoYCbCr42x.h"
#include "Kalvio/ImageYCbCr42xToRGB.h"
#include "Kalvio/PackedFrameFormat.h"

#include "MemcpyFloor.h"
#include "PoolBenchmarkMain.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

using Size = vntbench::FrameSize;

struct Layout
{
    char const* name;
    Vantrel::FrameFormat format;
};

Layout const layouts[] = {
    {"YUYV-422", P::YCBCR_ITU_T871_YUYV_422_U8()},
    {"9VN-422", P::YCBCR_ITU_T871_9VN_422_U10()},
    {"9VN-420", P::YCBCR_ITU_T871_9VN_420_U8()},
    {"9VN-4224-HYBRID", P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12()},
};

// A smooth picture with noise on top and a few samples out of range, as
// host frames carry them.
cv::Mat hostImage(Size size)
{
    cv::Mat image(size.rows, size.cols, CV_32FC4);
    cv::randu(image, cv::Scalar::all(-0.05), cv::Scalar::all(1.05));
    return image;
}

std::size_t floatFrameBytes(Size size)
{
    return static_cast<std::size_t>(size.cols) * static_cast<std::size_t>(size.rows) * 16;
}

// OpenCV's own threads: all of them (0 there means one).
class Threads
{
public:
    explicit Threads(bool one) : m_before(cv::getNumThreads()) { cv::setNumThreads(one ? 1 : -1); }
    ~Threads() { cv::setNumThreads(m_before); }

private:
    int m_before;
};

// The peer: the same picture as 8-bit BGR, and its I420 planes.
struct PeerPictures
{
    explicit PeerPictures(Size size)
    {
        hostImage(size).convertTo(bgr, CV_8U, 255.0);
        cv::cvtColor(bgr, bgr, cv::COLOR_BGRA2BGR);
        cv::cvtColor(bgr, i420, cv::COLOR_BGR2YUV_I420);
    }

    // One cvtColor of the peer, encoding (BGR to I420) or decoding.
    void convert(bool encoding) const
    {
        cv::Mat result;
        cv::cvtColor(encoding ? bgr : i420, result, encoding ? cv::COLOR_BGR2YUV_I420 : cv::COLOR_YUV2BGR_I420);
        benchmark::DoNotOptimize(result.data);
    }

    cv::Mat bgr;
    cv::Mat i420;
};

// Seconds of the peer's cvtColor on one thread, best of a few.
double openCvSeconds(Size size, bool encoding)
{
    Threads const one(true);
    PeerPictures const peer(size);
    double best = 1e30;
    for (int run = 0; run < 7; ++run)
    {
        auto const start = std::chrono::steady_clock::now();
        peer.convert(encoding);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void reportPeer(benchmark::State& state, double peerSeconds)
{
    state.counters["x_opencv"] = state.counters["x_memcpy"] * state.counters["memcpy_ms"] / 1e3 / peerSeconds;
}

void encode(benchmark::State& state, Size size, Vantrel::FrameFormat const& layout, bool oneThread)
{
    double const peer = openCvSeconds(size, true);
    Threads const threads(oneThread);
    Vantrel::FullFrame const source(F::BGRA_F32(), hostImage(size), Vantrel::Frame::Origin::TopLeft);
    Kalvio::ImageRGBtoYCbCr42x const encoder(layout);
    vntbench::runAgainstMemcpy(state, floatFrameBytes(size), [&] {
        Vantrel::PackedFrame const packed = encoder.convert(source);
        benchmark::DoNotOptimize(packed.image().data);
    });
    reportPeer(state, peer);
}

void decode(benchmark::State& state, Size size, Vantrel::FrameFormat const& layout, bool oneThread)
{
    double const peer = openCvSeconds(size, false);
    Threads const threads(oneThread);
    Vantrel::FullFrame const picture(F::BGRA_F32(), hostImage(size), Vantrel::Frame::Origin::TopLeft);
    Vantrel::PackedFrame const source = Kalvio::ImageRGBtoYCbCr42x(layout).convert(picture);
    Kalvio::ImageYCbCr42xToRGB const decoder(F::BGRA_F32());
    vntbench::runAgainstMemcpy(state, floatFrameBytes(size), [&] {
        Vantrel::FullFrame const full = decoder.convert(source);
        benchmark::DoNotOptimize(full.image().data);
    });
    reportPeer(state, peer);
}

// The peer itself, timed like the conversions.
void openCv(benchmark::State& state, Size size, bool encoding)
{
    Threads const one(true);
    PeerPictures const peer(size);
    vntbench::runAgainstMemcpy(state, floatFrameBytes(size), [&] { peer.convert(encoding); });
}

// Timed in milliseconds by the body; with repetitions, the least of them
// too, the figure least disturbed by whatever else the machine runs.
void configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->ComputeStatistics("min", [](std::vector<double> const& runs) {
            return *std::min_element(runs.begin(), runs.end());
        });
}

void registerBenchmarks()
{
    for (Size const size : vntbench::frameSizes)
    {
        std::string const suffix = "/" + size.text();
        for (bool const oneThread : {false, true})
        {
            std::string const threads = oneThread ? "/1thread" : "/allthreads";
            for (Layout const& layout : layouts)
            {
                std::string const name = layout.name;
                configure(benchmark::RegisterBenchmark(("Encode_BGRA_F32_to_" + name + suffix + threads).c_str(),
                                                       encode, size, layout.format, oneThread));
                configure(benchmark::RegisterBenchmark(("Decode_" + name + "_to_BGRA_F32" + suffix + threads).c_str(),
                                                       decode, size, layout.format, oneThread));
            }
        }
        configure(benchmark::RegisterBenchmark(("OpenCvCvtColor_BGR_U8_to_I420" + suffix + "/1thread").c_str(), openCv,
                                               size, true));
        configure(benchmark::RegisterBenchmark(("OpenCvCvtColor_I420_to_BGR_U8" + suffix + "/1thread").c_str(), openCv,
                                               size, false));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return vntbench::runWithPool(argc, argv, registerBenchmarks);
}
