/*
 * Fluent builder for the media header, the bytes readMediaHeader parses after the magic check.
 * Each setter stores one field and returns the builder. build serialises the fields in file order
 * into a binary stringstream. oneFrame presets the fields for a single-frame file, and
 * modelYuv4kMediaHeader builds one such header.
 */
#include "Kalvio/VantrelHeaderStreamBuilder.h"

#include "Kalvio/LittleEndian.h"

namespace Kalvio
{

VantrelHeaderStreamBuilder::VantrelHeaderStreamBuilder()
    : m_magicBytes{0, 0, 0, 0},
      m_frameCount(0),
      m_targetFrameCount(0),
      m_majorVersion(0),
      m_minorVersion(0),
      m_mediaFormat(0),
      m_width(0),
      m_height(0)
{
}

VantrelHeaderStreamBuilder& VantrelHeaderStreamBuilder::magicBytes(std::array<unsigned char, 4> const& magic)
{
    m_magicBytes = magic;
    return *this;
}

VantrelHeaderStreamBuilder& VantrelHeaderStreamBuilder::frameCount(std::uint8_t count)
{
    m_frameCount = count;
    return *this;
}

VantrelHeaderStreamBuilder& VantrelHeaderStreamBuilder::targetFrameCount(std::uint8_t count)
{
    m_targetFrameCount = count;
    return *this;
}

VantrelHeaderStreamBuilder& VantrelHeaderStreamBuilder::majorVersion(std::uint8_t version)
{
    m_majorVersion = version;
    return *this;
}

VantrelHeaderStreamBuilder& VantrelHeaderStreamBuilder::minorVersion(std::uint8_t version)
{
    m_minorVersion = version;
    return *this;
}

VantrelHeaderStreamBuilder& VantrelHeaderStreamBuilder::mediaFormat(std::uint32_t code)
{
    m_mediaFormat = code;
    return *this;
}

VantrelHeaderStreamBuilder& VantrelHeaderStreamBuilder::width(std::uint16_t pixels)
{
    m_width = pixels;
    return *this;
}

VantrelHeaderStreamBuilder& VantrelHeaderStreamBuilder::height(std::uint16_t pixels)
{
    m_height = pixels;
    return *this;
}

// Layout: 4 magic bytes, four one-byte counts and versions, a 4-byte format code, a 2-byte width,
// 2 zero bytes, a 2-byte height and 2 zero bytes, 20 bytes in all. A major version above 1 appends
// 20 more zero bytes, making 40. The stream is opened for both input and output, so the returned
// stream can be read from its start.
std::stringstream VantrelHeaderStreamBuilder::build() const
{
    std::stringstream header(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    for (unsigned char const byte : m_magicBytes)
    {
        header.put(static_cast<char>(byte));
    }
    LittleEndian::write(header, m_frameCount);
    LittleEndian::write(header, m_targetFrameCount);
    LittleEndian::write(header, m_majorVersion);
    LittleEndian::write(header, m_minorVersion);
    LittleEndian::write(header, m_mediaFormat);
    LittleEndian::write(header, m_width);
    LittleEndian::writeZeros(header, 2);
    LittleEndian::write(header, m_height);
    LittleEndian::writeZeros(header, 2);
    if (m_majorVersion > 1)
    {
        // The extension of later versions: a 4-byte and a 16-byte reserved field.
        LittleEndian::writeZeros(header, 4);
        LittleEndian::writeZeros(header, 16);
    }
    return header;
}

// Returning the builder rather than the stream lets a caller change a field, such as the major
// version, before calling build.
VantrelHeaderStreamBuilder VantrelHeaderStreamBuilder::oneFrame(std::uint32_t code, std::uint16_t width,
                                                                 std::uint16_t height)
{
    VantrelHeaderStreamBuilder builder;
    builder.magicBytes({'9', 'v', 'n', ' '})
        .frameCount(1)
        .targetFrameCount(1)
        .majorVersion(1)
        .minorVersion(0)
        .mediaFormat(code)
        .width(width)
        .height(height);
    return builder;
}

// Code 0x8 is the entry the reader's table maps to YCBCR_ITU_T871_YUYV_422_U8.
std::stringstream VantrelHeaderStreamBuilder::modelYuv4kMediaHeader()
{
    return oneFrame(0x8, 4096, 2160).build();
}

} // namespace Kalvio
