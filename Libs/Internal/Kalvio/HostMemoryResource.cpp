#include "Kalvio/HostMemoryResource.h"

#include <sanitizer/asan_interface.h>

// Frame buffers are large and always written before they are read, so the
// bytes are deliberately left uninitialised.
HostMemoryResource::HostMemoryResource(IMemoryPool& parent, unsigned long size)
    : m_parent(&parent), m_buffer(new unsigned char[size]), m_bufferSize(size)
{
}

HostMemoryResource::HostMemoryResource(HostMemoryResource&& other) noexcept
    : m_parent(other.m_parent), m_buffer(std::move(other.m_buffer)), m_bufferSize(other.m_bufferSize)
{
}

HostMemoryResource& HostMemoryResource::operator=(HostMemoryResource&& other) noexcept
{
    if (this != &other)
    {
        m_buffer = std::move(other.m_buffer);
        m_bufferSize = other.m_bufferSize;
        m_parent = other.m_parent;
    }
    return *this;
}

// A pool poisons the buffers it holds idle (see SelfPruningMemoryPool); the
// heap takes them back whole.
HostMemoryResource::~HostMemoryResource()
{
    if (m_buffer)
    {
        ASAN_UNPOISON_MEMORY_REGION(m_buffer.get(), m_bufferSize);
    }
}

unsigned char* HostMemoryResource::buffer()
{
    return m_buffer.get();
}

unsigned long HostMemoryResource::bufferSize()
{
    return m_bufferSize;
}

IMemoryPool& HostMemoryResource::parentPool()
{
    return *m_parent;
}
