// The pool, its OpenCV allocator and the parallel conversions used from
// several threads at once, as a host with many reader and writer nodes does.
// It checks results here; the thread sanitizer build checks the accesses.

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/IMemoryResource.h"
#include "Kalvio/ImageFrame.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using F = Vantrel::FullFrameFormat;

// A float picture through the encoder to 8-bit RGBA (a parallel bit-depth
// step and a channel swap); true when every pixel came out as expected.
bool convertOnce(int seed)
{
    int const rows = 48 + seed % 5;
    int const cols = 64;
    auto frame = std::make_unique<Vantrel::FullFrame>(F::BGRA_F32(), rows, cols);
    cv::Mat pixels = frame->image();
    pixels.setTo(cv::Scalar(0.0, 1.0, static_cast<double>(seed % 256) / 255.0, 1.0));
    Kalvio::Encoder encoder(F::BGRA_F32(), F::RGBA_U8());
    FrameSinkDestination sink;
    encoder.connect(&sink);
    encoder.start();
    encoder.encodeFrame(std::move(frame));
    encoder.stop();
    std::unique_ptr<Vantrel::IFrame> result = sink.frame();
    auto const* image = dynamic_cast<Vantrel::IImageFrame const*>(result.get());
    if (image == nullptr || image->image().rows != rows)
    {
        return false;
    }
    cv::Vec4b const expected(static_cast<unsigned char>(seed % 256), 255, 0, 255);
    for (int y = 0; y < rows; ++y)
    {
        for (int x = 0; x < cols; ++x)
        {
            if (image->image().at<cv::Vec4b>(y, x) != expected)
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(Concurrency, PoolAllocatorAndConversionsServeManyThreadsAtOnce)
{
    auto const pool = std::make_shared<SelfPruningMemoryPool<HostMemoryResource, true>>();
    Vantrel::ImageFrame::setMemoryPool(pool);
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    // A thread that only counts the buffers while the others change them:
    // what it sees depends on timing, how it reads is for the thread
    // sanitizer to judge.
    std::thread counter([&pool, &done] {
        while (!done)
        {
            pool->count();
        }
    });
    std::vector<std::thread> threads;
    // Threads that take and return buffers of many sizes and count them.
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back([&pool, &failures, t] {
            for (int i = 0; i < 300; ++i)
            {
                unsigned long const size = 64 + static_cast<unsigned long>((i * 37 + t * 11) % 97) * 64;
                IMemoryResource* const buffer = pool->acquire(size);
                buffer->buffer()[0] = static_cast<unsigned char>(i);
                buffer->buffer()[size - 1] = static_cast<unsigned char>(t);
                if (buffer->buffer()[0] != static_cast<unsigned char>(i) || pool->count() == 0)
                {
                    ++failures;
                }
                pool->release(buffer);
            }
        });
    }
    // Threads that make and drop matrices through the process's allocator.
    threads.emplace_back([&failures] {
        for (int i = 0; i < 200; ++i)
        {
            cv::Mat matrix(8 + i % 13, 16, CV_32FC4, cv::Scalar::all(i));
            if (matrix.at<cv::Vec4f>(0, 0)[0] != static_cast<float>(i))
            {
                ++failures;
            }
        }
    });
    // Threads that convert frames with parallel kernels.
    for (int t = 0; t < 2; ++t)
    {
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 15; ++i)
            {
                failures += convertOnce(t * 100 + i) ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    done = true;
    counter.join();
    EXPECT_EQ(failures.load(), 0);
    Vantrel::ImageFrame::setMemoryPool(nullptr);
}
