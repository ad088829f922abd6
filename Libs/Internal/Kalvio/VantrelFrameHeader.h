#pragma once

#include <cstdint>

namespace Kalvio
{

// The frame header's values as read from a file; the reserved field is not kept.
struct VantrelFrameHeader
{
    VantrelFrameHeader(std::uint16_t columns, std::uint16_t flagBits, std::uint16_t rows)
        : width(columns), flags(flagBits), height(rows)
    {
    }

    bool operator==(VantrelFrameHeader const& other) const
    {
        return width == other.width && flags == other.flags && height == other.height;
    }
    bool operator!=(VantrelFrameHeader const& other) const { return !(*this == other); }

    std::uint16_t width;
    std::uint16_t flags;
    std::uint16_t height;
};

} // namespace Kalvio
