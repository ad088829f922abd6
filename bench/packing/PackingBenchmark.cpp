// The writer's 10-bit and 12-bit RGB outputs and the reader's way back:
// 32-bit float BGRA packed into DPX-filled words and SMPTE ST 2110 pixel
// pairs, and each unpacked to float BGRA again, on all of OpenCV's threads
// and on one, read against one memcpy of the float frame.

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageToFullFrame.h"
#include "Kalvio/ImageToPackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include "MemcpyFloor.h"
#include "PoolBenchmarkMain.h"

#include <opencv2/core.hpp>

#include <string>

namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

using Size = vntbench::FrameSize;

// A host picture: mostly in 0..1, with some samples outside.
Vantrel::FullFrame hostFrame(Size size)
{
    cv::Mat image(size.rows, size.cols, CV_32FC4);
    cv::randu(image, cv::Scalar::all(-0.1), cv::Scalar::all(1.1));
    return Vantrel::FullFrame(F::BGRA_F32(), image, Vantrel::Frame::Origin::TopLeft);
}

std::size_t floatFrameBytes(Size size)
{
    return static_cast<std::size_t>(size.cols) * static_cast<std::size_t>(size.rows) * 16;
}

// OpenCV's thread count for the run of one benchmark.
class Threads
{
public:
    explicit Threads(int count) : m_before(cv::getNumThreads()) { cv::setNumThreads(count); }
    ~Threads() { cv::setNumThreads(m_before); }

private:
    int m_before;
};

void pack(benchmark::State& state, Size size, Vantrel::FrameFormat const& layout, int threads)
{
    Vantrel::FullFrame const frame = hostFrame(size);
    Kalvio::ImageToPackedFrame const packer(layout);
    Threads const running(threads);
    vntbench::runAgainstMemcpy(state, floatFrameBytes(size), [&] {
        Vantrel::PackedFrame packed = packer.convert(frame);
        benchmark::DoNotOptimize(packed.image().data);
    });
}

void unpack(benchmark::State& state, Size size, Vantrel::FrameFormat const& layout, int threads)
{
    Vantrel::PackedFrame const packed = Kalvio::ImageToPackedFrame(layout).convert(hostFrame(size));
    Kalvio::ImageToFullFrame const unpacker(F::BGRA_F32());
    Threads const running(threads);
    vntbench::runAgainstMemcpy(state, floatFrameBytes(size), [&] {
        Vantrel::FullFrame full = unpacker.convert(packed);
        benchmark::DoNotOptimize(full.image().data);
    });
}

void registerBenchmarks()
{
    struct Layout
    {
        char const* name;
        Vantrel::FrameFormat format;
    };
    Layout const layouts[] = {{"RGB_DPX_FILLED_U10", P::RGB_DPX_FILLED_U10()},
                              {"RGB_SMPTE_2110_U12", P::RGB_SMPTE_2110_U12()}};
    int const allThreads = cv::getNumThreads();
    for (Size const size : vntbench::frameSizes)
    {
        for (int const threads : {allThreads, 1})
        {
            std::string const suffix = "/" + size.text() +
                                       "/threads:" + std::to_string(threads);
            for (Layout const& layout : layouts)
            {
                benchmark::RegisterBenchmark(("Pack_BGRA_F32_to_" + std::string(layout.name) + suffix).c_str(), pack,
                                             size, layout.format, threads)
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime();
                benchmark::RegisterBenchmark(("Unpack_" + std::string(layout.name) + "_to_BGRA_F32" + suffix).c_str(),
                                             unpack, size, layout.format, threads)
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
