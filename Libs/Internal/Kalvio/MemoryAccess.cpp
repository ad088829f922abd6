/*
 * Keeps one buffer acquired from an IMemoryPool for the object's lifetime and returns it through
 * giveBack, at most once per acquisition. Construction acquires or throws. Copying acquires a
 * fresh buffer of the same requested size and copies the bytes. Moving passes the resource pointer
 * on and nulls it in the source, so only one object ever releases a given resource.
 */
#include "Kalvio/MemoryAccess.h"

#include "Kalvio/IMemoryPool.h"
#include "Kalvio/IMemoryResource.h"

#include <cstring>
#include <stdexcept>
#include <string>

MemoryAccess::MemoryAccess(IMemoryPool& pool, unsigned long size)
    : m_pool(&pool), m_resource(pool.acquire(size)), m_size(size)
{
    if (m_resource == nullptr)
    {
        throw std::runtime_error("Could not acquire memory resource of size " + std::to_string(size));
    }
}

MemoryAccess::MemoryAccess(MemoryAccess const& other) : MemoryAccess(*other.m_pool, other.m_size)
{
    if (m_size > 0)
    {
        std::memcpy(data(), other.data(), m_size);
    }
}

MemoryAccess::MemoryAccess(MemoryAccess&& other) noexcept
    : m_pool(other.m_pool), m_resource(other.m_resource), m_size(other.m_size)
{
    // A null resource makes the moved-from object's destructor skip the release.
    other.m_resource = nullptr;
}

MemoryAccess& MemoryAccess::operator=(MemoryAccess&& other) noexcept
{
    if (this != &other)
    {
        giveBack();
        m_pool = other.m_pool;
        m_resource = other.m_resource;
        m_size = other.m_size;
        other.m_resource = nullptr;
    }
    return *this;
}

MemoryAccess::~MemoryAccess()
{
    giveBack();
}

unsigned char* MemoryAccess::data() const
{
    return m_resource->buffer();
}

unsigned long MemoryAccess::dataSize() const
{
    return m_size;
}

// The resource came from this pool, so release cannot refuse it.
void MemoryAccess::giveBack() noexcept
{
    if (m_resource != nullptr)
    {
        m_pool->release(m_resource);
        m_resource = nullptr;
    }
}
