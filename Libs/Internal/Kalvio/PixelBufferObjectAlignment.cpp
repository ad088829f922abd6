/*
 * Checks the pixel byte range of an OpenGL buffer against the size the driver reports for it, and
 * stores it. An end of 0 is resolved to that size. Any range that does not fit throws
 * std::runtime_error with both numbers.
 */
#include "Kalvio/PixelBufferObjectAlignment.h"

#include "Kalvio/OpenGlEntryPoints.h"

#include <stdexcept>
#include <string>

using namespace Vantrel;

PixelBufferObjectAlignment::PixelBufferObjectAlignment(unsigned int pboId, Offset offset, End end)
    : m_pboId(pboId), m_pixelDataOffset(offset.value), m_pixelDataEnd(end.value)
{
    GLint reportedSize = 0;
    // The buffer is bound only for the size query, and the unpack binding is set back to 0
    // afterwards.
    ogl::glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pboId);
    ogl::glGetBufferParameteriv(GL_PIXEL_UNPACK_BUFFER, GL_BUFFER_SIZE, &reportedSize);
    ogl::glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // Widened with its sign, then compared as unsigned.
    auto const size = static_cast<std::uint64_t>(static_cast<std::int64_t>(reportedSize));

    // For example, with offset 16, end 0 and size 1024, end becomes 1024 and only the offset check
    // below runs.
    bool const toTheEnd = m_pixelDataEnd == 0;
    if (toTheEnd)
    {
        m_pixelDataEnd = size;
    }
    if (size < m_pixelDataOffset)
    {
        throw std::runtime_error("Pixel data offset (" + std::to_string(m_pixelDataOffset) + ") exceeds data size (" +
                                 std::to_string(size) + ")");
    }
    if (toTheEnd)
    {
        return;
    }
    // For example, offset 100 with end 50 fails here, before the end is compared with the size.
    if (m_pixelDataEnd < m_pixelDataOffset)
    {
        throw std::runtime_error("Pixel data end (" + std::to_string(m_pixelDataEnd) +
                                 ") is before pixel data offset (" + std::to_string(m_pixelDataOffset) + ")");
    }
    if (size < m_pixelDataEnd)
    {
        throw std::runtime_error("Pixel data end (" + std::to_string(m_pixelDataEnd) + ") exceeds data size (" +
                                 std::to_string(size) + ")");
    }
}
