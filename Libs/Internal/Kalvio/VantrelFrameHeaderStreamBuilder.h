#pragma once

#include <cstdint>
#include <sstream>

namespace Kalvio
{

// Builds the 8-byte frame header that follows the media header.
class VantrelFrameHeaderStreamBuilder
{
public:
    VantrelFrameHeaderStreamBuilder();

    VantrelFrameHeaderStreamBuilder& width(std::uint16_t pixels);
    VantrelFrameHeaderStreamBuilder& flags(std::uint16_t value);
    VantrelFrameHeaderStreamBuilder& height(std::uint16_t pixels);

    std::stringstream build() const;

private:
    std::uint16_t m_width;
    std::uint16_t m_flags;
    std::uint16_t m_height;
};

} // namespace Kalvio
