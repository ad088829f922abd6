#pragma once

class IMemoryResource;

// A pool of buffers: the pool keeps ownership of every buffer it hands out.
class IMemoryPool
{
public:
    virtual ~IMemoryPool() = default;

    // A buffer of at least size bytes, contents not initialised.
    virtual IMemoryResource* acquire(unsigned long size) = 0;
    virtual void release(IMemoryResource* resource) = 0;
    // Buffers held, handed out and idle together.
    virtual unsigned long count() const = 0;
};
