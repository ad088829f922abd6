#pragma once

#include <opencv2/core/mat.hpp>

#include <map>
#include <memory>
#include <mutex>

class IMemoryPool;
class IMemoryResource;

namespace Vantrel
{

// The cv::Mat allocator that serves matrix buffers from a memory pool and
// gives them back when OpenCV frees them.
class OpenCvMatAllocator : public cv::MatAllocator
{
public:
    explicit OpenCvMatAllocator(std::shared_ptr<IMemoryPool> const& pool);
    ~OpenCvMatAllocator() override;

    cv::UMatData* allocate(int dims, int const* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usageFlags) const override;
    bool allocate(cv::UMatData* data, cv::AccessFlag accessFlags, cv::UMatUsageFlags usageFlags) const override;
    void deallocate(cv::UMatData* data) const override;

    // A pool buffer of at least size bytes, recorded until release.
    unsigned char* acquire(unsigned long size) const;
    void release(unsigned char* buffer) const;
    // Buffers handed out and not yet given back.
    std::size_t bufferCount() const;

private:
    std::shared_ptr<IMemoryPool> m_pool;
    mutable std::map<unsigned char*, IMemoryResource*> m_resources;
    mutable std::mutex m_mutex;
};

} // namespace Vantrel
