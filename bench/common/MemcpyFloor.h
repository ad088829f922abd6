#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace vntbench
{

// Seconds for one memcpy of bytes between two warm buffers, best of a few:
// the floor that every figure here is read against.
inline double memcpyFloorSeconds(std::size_t bytes)
{
    std::vector<unsigned char> from(bytes, 1);
    std::vector<unsigned char> to(bytes, 0);
    double best = 1e30;
    for (int run = 0; run < 7; ++run)
    {
        auto const start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Times body once per iteration (register the benchmark with UseManualTime)
// and reports the mean time as a multiple of a memcpy of the same bytes.
template <typename Body>
void runAgainstMemcpy(benchmark::State& state, std::size_t bytes, Body&& body)
{
    double const floor = memcpyFloorSeconds(bytes);
    double total = 0;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        body();
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["memcpy_ms"] = floor * 1e3;
    state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / floor;
}

} // namespace vntbench
