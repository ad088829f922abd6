#pragma once

#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/ImageFrame.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace vntbench
{

// The frame sizes every kernel is measured at.
struct FrameSize
{
    int cols;
    int rows;

    std::string text() const { return std::to_string(cols) + "x" + std::to_string(rows); }
};

inline constexpr FrameSize frameSizes[] = {{1920, 1080}, {3840, 2160}};

// A benchmark binary's main: every matrix comes from the pool, as in the
// plug-ins, then the benchmarks registerBenchmarks adds are run.
template <typename Register>
int runWithPool(int argc, char** argv, Register&& registerBenchmarks)
{
    Vantrel::ImageFrame::setMemoryPool(std::make_shared<SelfPruningMemoryPool<HostMemoryResource, true>>());
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vntbench
