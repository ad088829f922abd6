/*
 * Maps raw GL enum values to the facts the rest of the code needs: a channel count for an internal
 * format and a byte size for a component type. Both are computed once, at construction, so an
 * unsupported value fails as soon as the type is built. The pixel-transfer format is stored
 * unchecked, and toString joins the three raw values.
 */
#include "Kalvio/OpenGlType.h"

#include <GL/glcorearb.h>

#include <stdexcept>

// Members initialise in declaration order, so m_format is set before the channel lookup runs.
OpenGlType::InternalFormat::InternalFormat(std::int32_t format) : m_format(format), m_channels(openGlChannels(format))
{
}

std::uint32_t OpenGlType::InternalFormat::openGlChannels(std::int32_t internalFormat)
{
    // A sized format such as GL_RGBA32F counts like its base format, but any other value, sized or
    // not, reaches the throw.
    switch (internalFormat)
    {
    case GL_RGB:
        return 3;
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
        return 1;
    case GL_RGBA:
    case GL_RGBA32F:
        return 4;
    default:
        throw std::runtime_error("Could not determine channel count for OpenGL internal format " +
                                 std::to_string(internalFormat));
    }
}

OpenGlType::DataType::DataType(std::uint32_t type) : m_type(type), m_size(openGlDataTypeSizeOf(type)) {}

std::uint64_t OpenGlType::DataType::openGlDataTypeSizeOf(std::uint32_t dataType)
{
    // Sizes are bytes per component, and GL_FIXED counts 4 like GL_INT.
    switch (dataType)
    {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_FIXED:
        return 4;
    case GL_DOUBLE:
        return 8;
    default:
        throw std::runtime_error("Could not determine size of OpenGL data type " + std::to_string(dataType));
    }
}

OpenGlType::OpenGlType(InternalFormat internalFormat, PixelFormat pixelFormat, DataType dataType)
    : m_internalFormat(internalFormat), m_pixelFormat(pixelFormat), m_dataType(dataType)
{
}

std::string OpenGlType::toString(OpenGlType const& type)
{
    return std::to_string(type.m_internalFormat.format()) + "," + std::to_string(type.m_pixelFormat.format()) + "," +
           std::to_string(type.m_dataType.type());
}
