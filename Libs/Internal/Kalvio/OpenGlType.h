#pragma once

#include <cstdint>
#include <string>

// The GL description of a texture format: internal format with its channel
// count, the pixel-transfer format, and the component data type with its size.
class OpenGlType
{
public:
    class InternalFormat
    {
    public:
        // The channel count follows from the format; an unknown format throws.
        explicit InternalFormat(std::int32_t format);

        std::int32_t format() const { return m_format; }
        std::uint32_t channels() const { return m_channels; }

        static std::uint32_t openGlChannels(std::int32_t internalFormat);

    private:
        std::int32_t m_format;
        std::uint32_t m_channels;
    };

    class PixelFormat
    {
    public:
        explicit PixelFormat(std::uint32_t format) : m_format(format) {}

        std::uint32_t format() const { return m_format; }

    private:
        std::uint32_t m_format;
    };

    class DataType
    {
    public:
        // The size follows from the type; an unknown type throws.
        explicit DataType(std::uint32_t type);

        std::uint32_t type() const { return m_type; }
        std::uint64_t size() const { return m_size; }

        static std::uint64_t openGlDataTypeSizeOf(std::uint32_t dataType);

    private:
        std::uint32_t m_type;
        std::uint64_t m_size;
    };

    OpenGlType(InternalFormat internalFormat, PixelFormat pixelFormat, DataType dataType);

    InternalFormat internalFormat() const { return m_internalFormat; }
    PixelFormat pixelFormat() const { return m_pixelFormat; }
    DataType dataType() const { return m_dataType; }

    // "internal,pixel,type" in decimal, for example "34836,32993,5126".
    static std::string toString(OpenGlType const& type);

private:
    InternalFormat m_internalFormat;
    PixelFormat m_pixelFormat;
    DataType m_dataType;
};
