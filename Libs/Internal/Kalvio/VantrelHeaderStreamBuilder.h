#pragma once

#include <array>
#include <cstdint>
#include <sstream>

namespace Kalvio
{

// Builds the media header of a media file: 20 bytes, or 40 when the major
// version is 2 or more.
class VantrelHeaderStreamBuilder
{
public:
    VantrelHeaderStreamBuilder();

    VantrelHeaderStreamBuilder& magicBytes(std::array<unsigned char, 4> const& magic);
    VantrelHeaderStreamBuilder& frameCount(std::uint8_t count);
    VantrelHeaderStreamBuilder& targetFrameCount(std::uint8_t count);
    VantrelHeaderStreamBuilder& majorVersion(std::uint8_t version);
    VantrelHeaderStreamBuilder& minorVersion(std::uint8_t version);
    VantrelHeaderStreamBuilder& mediaFormat(std::uint32_t code);
    VantrelHeaderStreamBuilder& width(std::uint16_t pixels);
    VantrelHeaderStreamBuilder& height(std::uint16_t pixels);

    std::stringstream build() const;

    // The header of a file of one frame as the writer makes it: magic "9vn ",
    // one frame of one, version 1.0, the format's code and the frame's size.
    static VantrelHeaderStreamBuilder oneFrame(std::uint32_t code, std::uint16_t width, std::uint16_t height);

    // A 4096 x 2160 YUYV 4:2:2 header.
    static std::stringstream modelYuv4kMediaHeader();

private:
    std::array<unsigned char, 4> m_magicBytes;
    std::uint8_t m_frameCount;
    std::uint8_t m_targetFrameCount;
    std::uint8_t m_majorVersion;
    std::uint8_t m_minorVersion;
    std::uint32_t m_mediaFormat;
    std::uint16_t m_width;
    std::uint16_t m_height;
};

} // namespace Kalvio
