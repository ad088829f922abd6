/*
 * Support for the media tests: a counting wrapper around a self-pruning host pool, a per-object
 * scratch folder, binary file and hex-text helpers, and noise-filled frames. Each acquire passes
 * through CountingMemoryPool, which counts it and raises the largest size seen before delegating.
 * A test calls resetCounts, does its work, then reads requests and largestRequest. testPool keeps
 * one such pool for the process and reinstalls it as ImageFrame's pool whenever a different one is
 * set.
 */
#include "MediaTestSupport.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/ImageFrame.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace MediaTest
{

CountingMemoryPool::CountingMemoryPool() : m_pool(std::make_unique<SelfPruningMemoryPool<HostMemoryResource, true>>())
{
}

CountingMemoryPool::~CountingMemoryPool() = default;

IMemoryResource* CountingMemoryPool::acquire(unsigned long size)
{
    ++m_requests;
    unsigned long largest = m_largestRequest.load();
    // compare_exchange_weak reloads largest on failure, so the loop ends once the stored maximum
    // is at least size or the swap succeeds; concurrent requests of 100 and 200 leave 200.
    while (size > largest && !m_largestRequest.compare_exchange_weak(largest, size))
    {
    }
    return m_pool->acquire(size);
}

void CountingMemoryPool::release(IMemoryResource* resource)
{
    m_pool->release(resource);
}

unsigned long CountingMemoryPool::count() const
{
    return m_pool->count();
}

void CountingMemoryPool::resetCounts()
{
    // Only the counters reset; the wrapped pool's buffers and its count() are untouched.
    m_largestRequest = 0;
    m_requests = 0;
}

unsigned long CountingMemoryPool::largestRequest() const
{
    return m_largestRequest;
}

unsigned long CountingMemoryPool::requests() const
{
    return m_requests;
}

CountingMemoryPool& testPool()
{
    static std::shared_ptr<CountingMemoryPool> const pool = std::make_shared<CountingMemoryPool>();
    // Compares addresses, so the pool is reinstalled only when none is set or a test has set
    // another.
    if (!Vantrel::ImageFrame::hasMemoryPool() || &Vantrel::ImageFrame::memoryPool() != pool.get())
    {
        Vantrel::ImageFrame::setMemoryPool(pool);
    }
    return *pool;
}

ScratchFolder::ScratchFolder()
{
    // The process id separates concurrent test processes and the counter separates folders within
    // one process.
    static int counter = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("media_tests-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path const& ScratchFolder::path() const
{
    return m_path;
}

std::filesystem::path ScratchFolder::file(std::string const& name) const
{
    return m_path / name;
}

std::vector<std::string> ScratchFolder::entries() const
{
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(m_path))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ByteVector readFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios_base::binary);
    if (!in)
    {
        throw std::runtime_error("test cannot read " + path.string());
    }
    return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(std::filesystem::path const& path, ByteVector const& bytes)
{
    std::ofstream out(path, std::ios_base::binary | std::ios_base::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so both it and a failed write throw here.
    if (!out)
    {
        throw std::runtime_error("test cannot write " + path.string());
    }
}

ByteVector hexBytes(std::string const& text)
{
    ByteVector bytes;
    std::istringstream in(text);
    unsigned value = 0;
    // Reads whitespace-separated hex tokens until the first one that fails to parse; each value
    // keeps only its low byte, so 1FF gives 0xFF.
    while (in >> std::hex >> value)
    {
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

ByteVector concat(std::initializer_list<ByteVector> parts)
{
    ByteVector joined;
    for (ByteVector const& part : parts)
    {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

ByteVector matrixBytes(cv::Mat const& image)
{
    ByteVector bytes;
    // cols times elemSize leaves out any row padding: a three-column, four-channel 8-bit matrix
    // gives 12 bytes per row whatever its step.
    std::size_t const rowBytes = image.cols * image.elemSize();
    for (int row = 0; row < image.rows; ++row)
    {
        unsigned char const* const start = image.ptr<unsigned char>(row);
        bytes.insert(bytes.end(), start, start + rowBytes);
    }
    return bytes;
}

void fillWithNoise(cv::Mat& image, unsigned seed)
{
    std::mt19937 generator(seed);
    std::size_t const rowBytes = image.cols * image.elemSize();
    for (int row = 0; row < image.rows; ++row)
    {
        unsigned char* const start = image.ptr<unsigned char>(row);
        for (std::size_t i = 0; i < rowBytes; ++i)
        {
            // Only the low byte of each generator output is kept; the same seed always gives the
            // same bytes.
            start[i] = static_cast<unsigned char>(generator());
        }
    }
}

std::unique_ptr<Vantrel::ImageFrame> noisyFrame(Vantrel::FrameFormat const& format, int rows, int cols, unsigned seed)
{
    std::unique_ptr<Vantrel::ImageFrame> frame;
    if (Vantrel::FullFrame::is(format))
    {
        frame = Vantrel::FullFrame::create(format, rows, cols);
    }
    else
    {
        frame = Vantrel::PackedFrame::create(format, rows, cols);
    }
    cv::Mat image = frame->image();
    fillWithNoise(image, seed);
    return frame;
}

} // namespace MediaTest
