#pragma once

#include "Kalvio/PixelPacking.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace Vantrel
{

// Any 32-bit value can be held; values without a name print in their
// out-of-range form.
enum class Colourspace : std::uint32_t
{
    RGB = 0,
    RGBA = 1,
    YCbCr_ITU_T871 = 2,
    YCbCrA_ITU_T871 = 3,
    YCoCg = 4,
    YCoCgA = 5,
};

enum class ChannelType : std::uint32_t
{
    U8 = 0,
    U10 = 1,
    U12 = 2,
    U15plus1 = 3,  // 0 to 32768 inclusive
    U16 = 4,
    F32 = 5,
};

// How the pixels of one frame lie in memory. A plain value: every
// combination can be built, compared, ordered and printed; the tables keyed
// by formats decide what is usable.
struct FrameFormat
{
    Colourspace colourspace;
    ChannelType channelType;
    PixelPacking pixelPacking;
    std::string channelFormat;

    // Table key order: the six numbers first, the channel format text last.
    bool operator<(FrameFormat const& other) const
    {
        if (colourspace != other.colourspace) return colourspace < other.colourspace;
        if (channelType != other.channelType) return channelType < other.channelType;
        if (pixelPacking != other.pixelPacking) return pixelPacking < other.pixelPacking;
        return channelFormat < other.channelFormat;
    }

    bool operator==(FrameFormat const& other) const
    {
        return colourspace == other.colourspace && channelType == other.channelType &&
               pixelPacking == other.pixelPacking && channelFormat == other.channelFormat;
    }
    bool operator!=(FrameFormat const& other) const { return !(*this == other); }

    // Colour space, channel type and channel format joined by "_"; the
    // packing is not printed.
    static std::string toString(FrameFormat format)
    {
        return toString(format.colourspace) + "_" + toString(format.channelType) + "_" + format.channelFormat;
    }

    static std::string toString(Colourspace colourspace)
    {
        static char const* const names[] = {"RGB", "RGBA", "YCbCr_ITU_T871", "YCbCrA_ITU_T871", "YCoCg", "YCoCgA"};
        auto const value = static_cast<std::uint32_t>(colourspace);
        if (value < std::size(names)) return names[value];
        return "(Unknown Colourspace " + std::to_string(value) + ")";
    }

    static std::string toString(ChannelType channelType)
    {
        static char const* const names[] = {"U8", "U10", "U12", "U15plus1", "U16", "F32"};
        auto const value = static_cast<std::uint32_t>(channelType);
        if (value < std::size(names)) return names[value];
        return "(Unknown ChannelType " + std::to_string(value) + ")";
    }
};

} // namespace Vantrel
