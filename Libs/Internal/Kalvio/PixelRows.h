#pragma once

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Kalvio
{

// The pixels of a matrix as its first byte and its row step, for the
// per-element kernels: they reach a pixel without going back to the
// cv::Mat, whose fields the compiler would otherwise load again after every
// byte written.
template <typename Pixel>
class PixelRows
{
public:
    explicit PixelRows(cv::Mat const& image) : m_data(image.data), m_step(image.step[0]) {}

    Pixel* at(int row, int col) const
    {
        return reinterpret_cast<Pixel*>(m_data + m_step * static_cast<std::size_t>(row)) + col;
    }

    // A loop that takes one pixel at a time asks memory for too little at
    // once to run at memory's speed; asking for the bytes a couple of
    // kilobytes ahead keeps it busy. A prefetch never faults, so one past the
    // end of the matrix is harmless.
    static void prefetchAhead(Pixel const* pixel)
    {
        constexpr int forWriting = std::is_const_v<Pixel> ? 0 : 1;
        __builtin_prefetch(reinterpret_cast<void const*>(reinterpret_cast<std::uintptr_t>(pixel) + 2048), forWriting);
    }

private:
    unsigned char* m_data;
    std::size_t m_step;
};

} // namespace Kalvio
