/*
 * Holds a media header's decoded values as plain public fields. The constructor takes them in
 * field order, and equality compares all seven.
 */
#pragma once

#include <cstdint>

namespace Kalvio
{

// The media header's values as read from a file; reserved fields and the
// header's extension are not kept.
struct VantrelMediaHeader
{
    // Arguments map to fields in order: frames to frameCount, targetFrames to targetFrameCount,
    // and then through to columns to width and rows to height.
    VantrelMediaHeader(std::uint8_t frames, std::uint8_t targetFrames, std::uint8_t major, std::uint8_t minor,
                       std::uint32_t format, std::uint16_t columns, std::uint16_t rows)
        : frameCount(frames),
          targetFrameCount(targetFrames),
          majorVersion(major),
          minorVersion(minor),
          mediaFormat(format),
          width(columns),
          height(rows)
    {
    }

    bool operator==(VantrelMediaHeader const& other) const
    {
        // Every field takes part, so two headers that differ only in their version numbers compare
        // unequal.
        return frameCount == other.frameCount && targetFrameCount == other.targetFrameCount &&
               majorVersion == other.majorVersion && minorVersion == other.minorVersion &&
               mediaFormat == other.mediaFormat && width == other.width && height == other.height;
    }
    bool operator!=(VantrelMediaHeader const& other) const { return !(*this == other); }

    std::uint8_t frameCount;
    std::uint8_t targetFrameCount;
    std::uint8_t majorVersion;
    std::uint8_t minorVersion;
    // The code that the reader's mediaHeaderToFrameFormat turns into a frame format.
    std::uint32_t mediaFormat;
    std::uint16_t width;
    std::uint16_t height;
};

} // namespace Kalvio
