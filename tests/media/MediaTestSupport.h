#pragma once

#include "ExceptionText.h"

#include "Kalvio/IMemoryPool.h"
#include "Kalvio/ImageFrame.h"
#include <opencv2/core/mat.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace MediaTest
{

using ByteVector = std::vector<unsigned char>;

// The process pool of these tests: a self-pruning pool that also records the
// largest buffer asked of it, so a test can tell what a read took.
class CountingMemoryPool : public IMemoryPool
{
public:
    CountingMemoryPool();
    ~CountingMemoryPool() override;

    IMemoryResource* acquire(unsigned long size) override;
    void release(IMemoryResource* resource) override;
    unsigned long count() const override;

    void resetCounts();
    unsigned long largestRequest() const;
    unsigned long requests() const;

private:
    std::unique_ptr<IMemoryPool> m_pool;
    std::atomic<unsigned long> m_largestRequest{0};
    std::atomic<unsigned long> m_requests{0};
};

// Installs the counting pool as the frames' pool, on first use and whenever
// a test has installed another since.
CountingMemoryPool& testPool();

// A folder of its own for each test, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    std::filesystem::path const& path() const;
    std::filesystem::path file(std::string const& name) const;
    // Names of everything in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path m_path;
};

ByteVector readFile(std::filesystem::path const& path);
void writeFile(std::filesystem::path const& path, ByteVector const& bytes);
// "39 76 6E 20" to its bytes.
ByteVector hexBytes(std::string const& text);
ByteVector concat(std::initializer_list<ByteVector> parts);
// ByteVector of a continuous or non-continuous matrix, row after row.
ByteVector matrixBytes(cv::Mat const& image);
// Fills every byte of the frame's matrix from a fixed-seed generator.
void fillWithNoise(cv::Mat& image, unsigned seed);
// A full or packed frame of the format, filled by fillWithNoise.
std::unique_ptr<Vantrel::ImageFrame> noisyFrame(Vantrel::FrameFormat const& format, int rows, int cols, unsigned seed);

using vnttest::messageOf;

} // namespace MediaTest
