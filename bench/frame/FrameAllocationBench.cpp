// What a frame-sized cv::Mat costs through the pool against OpenCV's standard
// allocator: a first allocation (fresh pool) and a reuse (warm pool), each
// written once, as every frame of the writer is.
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/RuzavEzorivor/OpenCvMatAllocator.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include "MemcpyFloor.h"

#include <opencv2/core.hpp>

#include <memory>

namespace
{

using Pool = SelfPruningMemoryPool<HostMemoryResource, true>;

// Writes every pixel once, so the time includes the first touch of freshly allocated memory and
// not only the allocation call.
void allocateAndFill(cv::MatAllocator* allocator, int rows, int cols)
{
    cv::Mat frame;
    // The allocator must be set before create, or create takes OpenCV's default allocator. The
    // frame's release at scope end also goes through this allocator.
    frame.allocator = allocator;
    frame.create(rows, cols, CV_32FC4);
    frame.setTo(cv::Scalar::all(1.0));
    benchmark::DoNotOptimize(frame.data);
}

std::size_t frameBytes(benchmark::State const& state)
{
    // A CV_32FC4 pixel is 16 bytes, so 1920 x 1080 gives 33,177,600 bytes.
    return static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1)) * 16;
}

void StandardAllocator(benchmark::State& state)
{
    // range(0) is the width and range(1) the height, in the order Args lists them.
    int const cols = static_cast<int>(state.range(0));
    int const rows = static_cast<int>(state.range(1));
    vntbench::runAgainstMemcpy(state, frameBytes(state),
                               [&] { allocateAndFill(cv::Mat::getStdAllocator(), rows, cols); });
}

void PoolFirstAllocation(benchmark::State& state)
{
    int const cols = static_cast<int>(state.range(0));
    int const rows = static_cast<int>(state.range(1));
    vntbench::runAgainstMemcpy(state, frameBytes(state), [&] {
        // A new pool and allocator in every iteration make each allocation a first one. Building
        // them is part of the measured body.
        Vantrel::OpenCvMatAllocator allocator(std::make_shared<Pool>());
        allocateAndFill(&allocator, rows, cols);
    });
}

void PoolReuse(benchmark::State& state)
{
    int const cols = static_cast<int>(state.range(0));
    int const rows = static_cast<int>(state.range(1));
    Vantrel::OpenCvMatAllocator allocator(std::make_shared<Pool>());
    // One allocation before the measured loop leaves the pool warm for the timed ones.
    allocateAndFill(&allocator, rows, cols);
    vntbench::runAgainstMemcpy(state, frameBytes(state), [&] { allocateAndFill(&allocator, rows, cols); });
}

void frameSizes(benchmark::internal::Benchmark* benchmark)
{
    // UseManualTime makes the library use the iteration times that the body sets, not the loop's
    // own clock.
    benchmark->Args({1920, 1080})->Args({3840, 2160})->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(StandardAllocator)->Apply(frameSizes);
BENCHMARK(PoolFirstAllocation)->Apply(frameSizes);
BENCHMARK(PoolReuse)->Apply(frameSizes);

BENCHMARK_MAIN();
