// The writer's roads that need no codec: the host's float BGRA frame to
// 8-bit RGB, RGBA and BGRA, each encoder built afresh per frame as the
// writer does, read against a memcpy of the source frame.

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"

#include "MemcpyFloor.h"
#include "PoolBenchmarkMain.h"

#include <opencv2/core.hpp>


namespace
{

using F = Vantrel::FullFrameFormat;

using Size = vntbench::FrameSize;

cv::Mat hostImage(Size size)
{
    cv::Mat image(size.rows, size.cols, CV_32FC4);
    cv::randu(image, cv::Scalar::all(-0.1), cv::Scalar::all(1.1));
    return image;
}

std::int64_t bytesOf(cv::Mat const& image)
{
    return static_cast<std::int64_t>(image.total() * image.elemSize());
}

void encodeHostFrame(benchmark::State& state, Size size, Vantrel::FrameFormat const& output)
{
    cv::Mat const source = hostImage(size);
    FrameSinkDestination destination;
    vntbench::runAgainstMemcpy(state, static_cast<std::size_t>(bytesOf(source)), [&] {
        Kalvio::Encoder encoder(F::BGRA_F32(), output);
        encoder.connect(&destination);
        encoder.start();
        // The frame shares the source pixels: no copy before the encoder.
        encoder.encodeFrame(
            std::make_unique<Vantrel::FullFrame>(F::BGRA_F32(), source, Vantrel::Frame::Origin::TopLeft));
        encoder.stop();
        benchmark::DoNotOptimize(destination.frame());
    });
}

// OpenCV's own single-threaded convertTo of the whole frame, for reference.
void openCvConvertTo(benchmark::State& state, Size size)
{
    cv::Mat const source = hostImage(size);
    vntbench::runAgainstMemcpy(state, static_cast<std::size_t>(bytesOf(source)), [&] {
        cv::Mat result;
        source.convertTo(result, CV_8U, 255.0);
        benchmark::DoNotOptimize(result.data);
    });
}

void registerBenchmarks()
{
    struct Output
    {
        char const* name;
        Vantrel::FrameFormat format;
    };
    Output const outputs[] = {{"RGB_U8", F::RGB_U8()}, {"RGBA_U8", F::RGBA_U8()}, {"BGRA_U8", F::BGRA_U8()}};
    for (Size const size : vntbench::frameSizes)
    {
        std::string const suffix = "/" + size.text();
        for (Output const& output : outputs)
        {
            benchmark::RegisterBenchmark(("Encoder_BGRA_F32_to_" + std::string(output.name) + suffix).c_str(),
                                         encodeHostFrame, size, output.format)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
        benchmark::RegisterBenchmark(("OpenCvConvertTo_F32_to_U8" + suffix).c_str(), openCvConvertTo, size)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    return vntbench::runWithPool(argc, argv, registerBenchmarks);
}
