/*
 * Fluent builder for the 8-byte frame header. Each setter returns the builder for chaining. build
 * writes width, flags and height as little-endian 16-bit values followed by two zero bytes, the
 * order readFrameHeader reads back.
 */
#include "Kalvio/VantrelFrameHeaderStreamBuilder.h"

#include "Kalvio/LittleEndian.h"

namespace Kalvio
{

// Flags default to 1. Width and height default to 0, which the reader rejects as an empty frame.
VantrelFrameHeaderStreamBuilder::VantrelFrameHeaderStreamBuilder() : m_width(0), m_flags(1), m_height(0) {}

VantrelFrameHeaderStreamBuilder& VantrelFrameHeaderStreamBuilder::width(std::uint16_t pixels)
{
    m_width = pixels;
    return *this;
}

VantrelFrameHeaderStreamBuilder& VantrelFrameHeaderStreamBuilder::flags(std::uint16_t value)
{
    m_flags = value;
    return *this;
}

VantrelFrameHeaderStreamBuilder& VantrelFrameHeaderStreamBuilder::height(std::uint16_t pixels)
{
    m_height = pixels;
    return *this;
}

std::stringstream VantrelFrameHeaderStreamBuilder::build() const
{
    std::stringstream header(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    LittleEndian::write(header, m_width);
    LittleEndian::write(header, m_flags);
    LittleEndian::write(header, m_height);
    LittleEndian::writeZeros(header, 2);
    return header;
}

} // namespace Kalvio
