/*
 * Provides a cv::MatAllocator whose matrix buffers come from a memory pool. A map from each buffer
 * address to its pool resource lets a freed buffer find its way back. allocate works out steps and
 * the total byte size, takes a pool buffer unless the caller gave data, and wraps it in a UMatData
 * record that names this allocator. deallocate gives pool buffers back and leaves user memory
 * alone. A mutex guards the map; acquire calls the pool before locking, and release calls it while
 * locked.
 */
#include "Kalvio/RuzavEzorivor/OpenCvMatAllocator.h"

#include "Kalvio/IMemoryPool.h"
#include "Kalvio/IMemoryResource.h"

#include <cstdint>
#include <new>

namespace Vantrel
{
namespace
{

// OpenCV's CV_AUTOSTEP: a caller step to be computed from the inner sizes.
constexpr size_t autoStep = 0x7fffffff;

// OpenCV's assertion report, with the source position that names the check.
[[noreturn]] void failAssertion(char const* expression, char const* function, int line)
{
    // Raises cv::Exception with StsAssert, as OpenCV's own assertions do.
    cv::error(cv::Error::StsAssert, expression, function, "RuzavEzorivor/OpenCvMatAllocator", line);
}

std::uint64_t checkedProduct(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    // A byte size that overflows 64 bits is reported as a failed allocation.
    if (__builtin_mul_overflow(a, b, &product))
    {
        throw std::bad_alloc();
    }
    return product;
}

} // namespace

OpenCvMatAllocator::OpenCvMatAllocator(std::shared_ptr<IMemoryPool> const& pool) : m_pool(pool) {}

OpenCvMatAllocator::~OpenCvMatAllocator() = default;

cv::UMatData* OpenCvMatAllocator::allocate(int dims, int const* sizes, int type, void* data, size_t* step,
                                           cv::AccessFlag, cv::UMatUsageFlags) const
{
    // Dimensions are walked innermost first, with each step being the bytes of everything inside
    // it. For example, 480x640 with 3 bytes per element and no user data gives step[1]=3,
    // step[0]=1920 and total 921600.
    std::uint64_t total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; --i)
    {
        if (step != nullptr)
        {
            // A step given with user data must cover the inner bytes, and it replaces the computed
            // size. Otherwise the computed step is written back to the caller.
            if (data != nullptr && step[i] != autoStep)
            {
                if (step[i] < total)
                {
                    failAssertion("total <= step[i]", "allocate", 23);
                }
                total = step[i];
            }
            else
            {
                step[i] = total;
            }
        }
        total = checkedProduct(total, static_cast<std::uint64_t>(sizes[i]));
    }

    // User data is wrapped as given, and no pool buffer is taken for it.
    unsigned char* const buffer = data != nullptr ? static_cast<unsigned char*>(data) : acquire(total);
    cv::UMatData* record = nullptr;
    try
    {
        record = new cv::UMatData(this);
    }
    catch (...)
    {
        // A pool buffer is returned here so a failed record does not leave it recorded and lost.
        if (data == nullptr)
        {
            release(buffer);
        }
        throw;
    }
    record->data = record->origdata = buffer;
    record->size = total;
    if (data != nullptr)
    {
        // This flag keeps deallocate from handing user memory to the pool.
        record->flags |= cv::UMatData::USER_ALLOCATED;
    }
    return record;
}

bool OpenCvMatAllocator::allocate(cv::UMatData* data, cv::AccessFlag, cv::UMatUsageFlags) const
{
    // This allocator has no separate device copy to prepare, so any existing record succeeds.
    return data != nullptr;
}

void OpenCvMatAllocator::deallocate(cv::UMatData* data) const
{
    if (data == nullptr)
    {
        return;
    }
    if (data->urefcount != 0)
    {
        failAssertion("u->urefcount == 0", "deallocate", 52);
    }
    if (data->refcount != 0)
    {
        failAssertion("u->refcount == 0", "deallocate", 53);
    }
    if (!(data->flags & cv::UMatData::USER_ALLOCATED))
    {
        // origdata is the address that acquire recorded, so it finds the pool resource.
        release(data->origdata);
        data->origdata = nullptr;
    }
    delete data;
}

// The pool's own work runs outside the allocator's lock; a pool that gives
// no buffer is a failed allocation, never a matrix without pixels.
unsigned char* OpenCvMatAllocator::acquire(unsigned long size) const
{
    IMemoryResource* const resource = m_pool->acquire(size);
    if (resource == nullptr)
    {
        throw std::bad_alloc();
    }
    unsigned char* const buffer = resource->buffer();
    std::lock_guard<std::mutex> lock(m_mutex);
    try
    {
        // If the map cannot grow, the resource goes back to the pool before the error propagates.
        m_resources[buffer] = resource;
    }
    catch (...)
    {
        m_pool->release(resource);
        throw;
    }
    return buffer;
}

// Lock order is always allocator first, pool second.
void OpenCvMatAllocator::release(unsigned char* buffer) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // at throws std::out_of_range for an address that this allocator did not hand out.
    IMemoryResource* const resource = m_resources.at(buffer);
    m_resources.erase(buffer);
    m_pool->release(resource);
}

std::size_t OpenCvMatAllocator::bufferCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each acquire adds one entry and each release removes one.
    return m_resources.size();
}

} // namespace Vantrel
