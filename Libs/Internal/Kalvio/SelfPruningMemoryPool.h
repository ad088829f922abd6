#pragma once

#include "Kalvio/IMemoryPool.h"
#include "Kalvio/IMemoryResource.h"

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

// A pool that hands out idle buffers first fit in address order and frees a
// buffer that stays idle through Prune-threshold later requests. Resource is
// constructed from (pool, size). With Prune false idle buffers are kept until
// the pool dies.
//
// Under AddressSanitizer an idle buffer is poisoned whole, and a buffer handed
// out is poisoned beyond the size asked for: otherwise a read of an idle
// buffer, or a write past a frame into a larger buffer's tail, would go unseen.
template <typename Resource, bool Prune>
class SelfPruningMemoryPool : public IMemoryPool
{
public:
    struct ResourceActivity
    {
        std::uint32_t inUse;
        std::int32_t idleCount;
    };

    SelfPruningMemoryPool() = default;
    ~SelfPruningMemoryPool() override = default;

    IMemoryResource* acquire(unsigned long size) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        IMemoryResource* chosen = takeIdle(size);
        if (chosen == nullptr)
        {
            auto resource = std::make_unique<Resource>(*this, size);
            chosen = resource.get();
            m_resources.emplace(chosen, Entry(std::move(resource), ResourceActivity{1, 0}));
        }
        ASAN_UNPOISON_MEMORY_REGION(chosen->buffer(), size);
        ASAN_POISON_MEMORY_REGION(chosen->buffer() + size, chosen->bufferSize() - size);
        if constexpr (Prune)
        {
            prune();
        }
        return chosen;
    }

    void release(IMemoryResource* resource) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto const found = m_resources.find(resource);
        if (found == m_resources.end())
        {
            throw std::runtime_error("Cannot release memory resource that is not a member of this memory pool");
        }
        found->second.second.inUse = 0;
        ASAN_POISON_MEMORY_REGION(resource->buffer(), resource->bufferSize());
    }

    unsigned long count() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_resources.size();
    }

private:
    using Entry = std::pair<std::unique_ptr<IMemoryResource>, ResourceActivity>;

    IMemoryResource* takeIdle(unsigned long size)
    {
        for (auto& [resource, entry] : m_resources)
        {
            if (entry.second.inUse == 0 && resource->bufferSize() >= size)
            {
                entry.second = ResourceActivity{1, 0};
                return resource;
            }
        }
        return nullptr;
    }

    // Erasing in the same walk allocates nothing, so pruning cannot fail
    // after a buffer has been handed out.
    void prune()
    {
        for (auto it = m_resources.begin(); it != m_resources.end();)
        {
            ResourceActivity& activity = it->second.second;
            if (activity.inUse == 0 && ++activity.idleCount >= m_pruneThreshold)
            {
                it = m_resources.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }

    std::map<IMemoryResource*, Entry> m_resources;
    mutable std::mutex m_mutex;
    std::int32_t m_pruneThreshold = 3;
};
