#pragma once

class IMemoryPool;

// One buffer of a memory pool.
class IMemoryResource
{
public:
    virtual ~IMemoryResource() = default;

    virtual unsigned char* buffer() = 0;
    virtual unsigned long bufferSize() = 0;
    virtual IMemoryPool& parentPool() = 0;
};
