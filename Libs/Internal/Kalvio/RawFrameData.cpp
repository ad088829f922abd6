/*
 * Holds a frame's pool memory and validates the offset and end that mark its pixel bytes. The end
 * is stored as given. An end of 0 is kept as 0 and turned into the data size each time the pixel
 * size is asked for. The pointer and size accessors derive their results from these fields and the
 * memory's own size.
 */
#include "Kalvio/RawFrameData.h"

#include <stdexcept>
#include <string>

RawFrameData::RawFrameData(std::unique_ptr<MemoryAccess> data, Offset offset, End end)
    : m_data(std::move(data)), m_pixelDataOffset(offset.value), m_pixelDataEnd(end.value)
{
    if (!m_data)
    {
        throw std::runtime_error("Null data");
    }
    unsigned long const dataSize = m_data->dataSize();
    if (dataSize < m_pixelDataOffset)
    {
        throw std::runtime_error("Pixel data offset (" + std::to_string(m_pixelDataOffset) + ") exceeds data size (" +
                                 std::to_string(dataSize) + ")");
    }
    // An end of 0 skips both end checks. For example, size 4096, offset 64 and end 0 passes.
    if (m_pixelDataEnd != 0)
    {
        if (m_pixelDataOffset > m_pixelDataEnd)
        {
            throw std::runtime_error("Pixel data end (" + std::to_string(m_pixelDataEnd) +
                                     ") is before pixel data offset (" + std::to_string(m_pixelDataOffset) + ")");
        }
        if (dataSize < m_pixelDataEnd)
        {
            throw std::runtime_error("Pixel data end (" + std::to_string(m_pixelDataEnd) + ") exceeds data size (" +
                                     std::to_string(dataSize) + ")");
        }
    }
}

RawFrameData::RawFrameData(RawFrameData&& other) noexcept
    : m_data(std::move(other.m_data)), m_pixelDataOffset(other.m_pixelDataOffset), m_pixelDataEnd(other.m_pixelDataEnd)
{
}

RawFrameData& RawFrameData::operator=(RawFrameData&& other) noexcept
{
    // Without this test, a self move would reset the only owner and leave it null.
    if (this != &other)
    {
        // The block already held is freed before the other object's block is taken.
        m_data.reset();
        m_data = std::move(other.m_data);
        m_pixelDataOffset = other.m_pixelDataOffset;
        m_pixelDataEnd = other.m_pixelDataEnd;
    }
    return *this;
}

MemoryAccess const& RawFrameData::rawData() const
{
    return *m_data;
}

unsigned long RawFrameData::pixelDataOffset() const
{
    return m_pixelDataOffset;
}

unsigned long RawFrameData::pixelDataEnd() const
{
    return m_pixelDataEnd;
}

unsigned char* RawFrameData::pixelData() const
{
    return m_data->data() + m_pixelDataOffset;
}

unsigned long RawFrameData::pixelDataSize() const
{
    // For example, size 4096 and offset 64 give 4032 bytes with end 0, or 1024 bytes with end
    // 1088.
    unsigned long const end = m_pixelDataEnd != 0 ? m_pixelDataEnd : m_data->dataSize();
    return end - m_pixelDataOffset;
}
