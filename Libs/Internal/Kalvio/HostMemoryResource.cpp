#include "Kalvio/HostMemoryResource.h"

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

HostMemoryResource::~HostMemoryResource() = default;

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
