#pragma once

#include <cstdint>
#include <string>

// A byte count, kept apart from a sample count so the two cannot be swapped.
struct Bytes
{
    explicit constexpr Bytes(std::uint32_t count) : value(count) {}
    std::uint32_t value;
};

struct Samples
{
    explicit constexpr Samples(std::uint32_t count) : value(count) {}
    std::uint32_t value;
};

// Image pixels covered by one matrix element.
struct Pixels
{
    std::uint32_t rows;
    std::uint32_t cols;
};

// What one matrix element of a frame format holds: its size in bytes, the
// samples it carries and the pixel group it covers.
class PixelPacking
{
public:
    constexpr PixelPacking(Bytes bytes, Samples samples, Pixels pixels)
        : m_bytes(bytes.value), m_samples(samples.value), m_pixels(pixels)
    {
    }

    constexpr std::uint32_t bytes() const { return m_bytes; }
    constexpr std::uint32_t samples() const { return m_samples; }
    constexpr Pixels pixels() const { return m_pixels; }

    constexpr bool operator<(PixelPacking const& other) const
    {
        if (m_bytes != other.m_bytes) return m_bytes < other.m_bytes;
        if (m_samples != other.m_samples) return m_samples < other.m_samples;
        if (m_pixels.rows != other.m_pixels.rows) return m_pixels.rows < other.m_pixels.rows;
        return m_pixels.cols < other.m_pixels.cols;
    }

    constexpr bool operator==(PixelPacking const& other) const
    {
        return m_bytes == other.m_bytes && m_samples == other.m_samples &&
               m_pixels.rows == other.m_pixels.rows && m_pixels.cols == other.m_pixels.cols;
    }
    constexpr bool operator!=(PixelPacking const& other) const { return !(*this == other); }

    // "bytes,samples,rowsxcols", for example "9,6,1x2".
    static std::string toString(PixelPacking const& packing);

private:
    std::uint32_t m_bytes;
    std::uint32_t m_samples;
    Pixels m_pixels;
};
