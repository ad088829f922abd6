#pragma once

class IMemoryPool;
class IMemoryResource;

// Holds one pool buffer for its owner and gives it back when destroyed.
// The size asked for may be less than the buffer's own size.
class MemoryAccess
{
public:
    MemoryAccess(IMemoryPool& pool, unsigned long size);
    // A new buffer of the same requested size from the same pool, with the
    // bytes copied.
    MemoryAccess(MemoryAccess const& other);
    MemoryAccess(MemoryAccess&& other) noexcept;
    MemoryAccess& operator=(MemoryAccess&& other) noexcept;
    MemoryAccess& operator=(MemoryAccess const&) = delete;
    ~MemoryAccess();

    unsigned char* data() const;
    unsigned long dataSize() const;

private:
    void giveBack() noexcept;

    IMemoryPool* m_pool;
    IMemoryResource* m_resource;
    unsigned long m_size;
};
