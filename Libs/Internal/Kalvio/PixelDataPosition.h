#pragma once

#include <cstdint>

// Position of the first pixel byte in a frame's data.
struct Offset
{
    explicit constexpr Offset(std::uint64_t position = 0) : value(position) {}
    std::uint64_t value;
};

// Position just after the last pixel byte; 0 means the end of the data.
struct End
{
    explicit constexpr End(std::uint64_t position = 0) : value(position) {}
    std::uint64_t value;
};
