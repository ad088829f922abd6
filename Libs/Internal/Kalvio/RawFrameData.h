#pragma once

#include "Kalvio/MemoryAccess.h"
#include "Kalvio/PixelDataPosition.h"

#include <memory>

// The bytes of one frame as read from a file: pool memory with the pixel
// section marked by an offset and an end.
class RawFrameData
{
public:
    // Takes data first, so a failed check gives its buffer back.
    RawFrameData(std::unique_ptr<MemoryAccess> data, Offset offset, End end);
    RawFrameData(RawFrameData&& other) noexcept;
    RawFrameData& operator=(RawFrameData&& other) noexcept;

    MemoryAccess const& rawData() const;
    unsigned long pixelDataOffset() const;
    unsigned long pixelDataEnd() const;
    unsigned char* pixelData() const;
    unsigned long pixelDataSize() const;

private:
    std::unique_ptr<MemoryAccess> m_data;
    unsigned long m_pixelDataOffset;
    unsigned long m_pixelDataEnd;
};
