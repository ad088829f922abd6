/*
 * Owns one uninitialised heap buffer of a fixed size for the pool that asked for it, and remembers
 * that pool so the buffer can be handed back; it can be moved but not copied.
 */
#pragma once

#include "Kalvio/IMemoryResource.h"

#include <memory>

// A pool buffer in plain heap memory.
class HostMemoryResource : public IMemoryResource
{
public:
    HostMemoryResource(IMemoryPool& parent, unsigned long size);
    HostMemoryResource(HostMemoryResource&& other) noexcept;
    HostMemoryResource& operator=(HostMemoryResource&& other) noexcept;
    ~HostMemoryResource() override;

    unsigned char* buffer() override;
    unsigned long bufferSize() override;
    IMemoryPool& parentPool() override;

private:
    IMemoryPool* m_parent;
    std::unique_ptr<unsigned char[]> m_buffer;
    unsigned long m_bufferSize;
};
