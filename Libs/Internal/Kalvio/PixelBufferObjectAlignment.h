#pragma once

#include "Kalvio/PixelDataPosition.h"

#include <cstdint>

// The pixel bytes inside one OpenGL pixel buffer object: the buffer's name
// and the byte range that holds the pixels, checked against the size that
// OpenGL reports for the buffer. Owns nothing.
class PixelBufferObjectAlignment
{
public:
    // An end of 0 stands for the end of the buffer and is resolved here.
    PixelBufferObjectAlignment(unsigned int pboId, Offset offset, End end);

    unsigned int pboId() const { return m_pboId; }
    std::uint64_t pixelDataOffset() const { return m_pixelDataOffset; }
    std::uint64_t pixelDataEnd() const { return m_pixelDataEnd; }

private:
    unsigned int m_pboId;
    std::uint64_t m_pixelDataOffset;
    std::uint64_t m_pixelDataEnd;
};
