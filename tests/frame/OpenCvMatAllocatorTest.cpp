/*
 * Checks an OpenCV `MatAllocator` that takes buffers from an `IMemoryPool` it shares through a
 * `shared_ptr`. `allocate` computes continuous steps and the total byte size, asks the pool for
 * that total, and records the buffer. `deallocate` refuses records that are still referenced, and
 * otherwise gives the buffer back. Data supplied by the caller keeps its steps and never reaches
 * the pool. `ImageFrame::setMemoryPool` installs such an allocator as OpenCV's default, so every
 * `cv::Mat` goes through the pool; passing null restores OpenCV's standard allocator.
 * `RecordingPool` lets the tests see each size asked for and whether an idle buffer is left.
 */
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/RuzavEzorivor/OpenCvMatAllocator.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

using Vantrel::ImageFrame;
using Vantrel::OpenCvMatAllocator;
using Pool = SelfPruningMemoryPool<HostMemoryResource, true>;

namespace
{

// A step entry holding this value is replaced by the computed step, as the caller-data test shows
// for `steps[1]`.
constexpr size_t autoStep = 0x7fffffff;

// A pool that records the sizes it is asked for.
class RecordingPool : public IMemoryPool
{
public:
    IMemoryResource* acquire(unsigned long size) override
    {
        requests.push_back(size);
        return pool.acquire(size);
    }
    void release(IMemoryResource* resource) override { pool.release(resource); }
    unsigned long count() const override { return pool.count(); }

    // True when a request of any size is served by an idle buffer.
    bool hasIdleBuffer()
    {
        // `acquire(0)` takes any idle buffer whatever its size, so an unchanged count means one
        // was reused rather than made. The probe is itself a request and counts toward pruning
        // other idle buffers.
        unsigned long const before = pool.count();
        IMemoryResource* const probe = pool.acquire(0);
        bool const idle = pool.count() == before;
        pool.release(probe);
        return idle;
    }

    Pool pool;
    std::vector<unsigned long> requests;
};

struct AllocatorOverPool
{
    std::shared_ptr<RecordingPool> pool = std::make_shared<RecordingPool>();
    OpenCvMatAllocator allocator{pool};
};

// Returns the `cv::Exception` the call throws so its fields can be checked; without one it records
// a failure and returns a default exception.
cv::Exception assertionOf(std::function<void()> const& call)
{
    try
    {
        call();
    }
    catch (cv::Exception const& error)
    {
        return error;
    }
    ADD_FAILURE() << "no cv::Exception";
    return cv::Exception();
}

// Each test that installs a pool leaves OpenCV with its standard allocator.
class InstalledPool : public ::testing::Test
{
protected:
    // Resetting after each test keeps later tests on OpenCV's standard allocator.
    void TearDown() override { ImageFrame::setMemoryPool(nullptr); }
};

} // namespace

TEST(OpenCvMatAllocator, WritesContinuousStepsAndAsksThePoolForTheTotal)
{
    AllocatorOverPool set;
    int const sizes[] = {4, 5};
    size_t steps[] = {0, 0};
    // For a 4×5 `CV_32FC4` matrix the element is 16 bytes, so `step[1]` = 16, `step[0]` = 5 × 16 =
    // 80, and the total is 4 × 80 = 320.
    cv::UMatData* record =
        set.allocator.allocate(2, sizes, CV_32FC4, nullptr, steps, cv::ACCESS_RW, cv::USAGE_DEFAULT);
    EXPECT_EQ(steps[0], 80u);
    EXPECT_EQ(steps[1], 16u);
    EXPECT_EQ(set.pool->requests, std::vector<unsigned long>{320});
    EXPECT_EQ(record->size, 320u);
    EXPECT_NE(record->data, nullptr);
    EXPECT_EQ(record->data, record->origdata);
    EXPECT_FALSE(record->flags & cv::UMatData::USER_ALLOCATED);
    // `bufferCount` counts the buffers the allocator has handed out and not yet given back.
    EXPECT_EQ(set.allocator.bufferCount(), 1u);

    set.allocator.deallocate(record);
    EXPECT_EQ(set.allocator.bufferCount(), 0u);
    EXPECT_EQ(set.pool->count(), 1u);
    EXPECT_TRUE(set.pool->hasIdleBuffer());
}

TEST(OpenCvMatAllocator, SizesTheRequestAndTheRecord)
{
    struct Case
    {
        char const* name;
        std::vector<int> sizes;
        int type;
        unsigned long expected;
    };
    // `{2,3,4}` of one byte each gives 24 bytes. With no dimensions the size is one element, 16
    // bytes for `CV_32FC4`.
    Case const cases[] = {
        {"three dimensions, no steps", {2, 3, 4}, CV_8UC1, 24},
        {"no dimension: one element", {}, CV_32FC4, 16},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        AllocatorOverPool set;
        cv::UMatData* record = set.allocator.allocate(static_cast<int>(c.sizes.size()), c.sizes.data(), c.type,
                                                      nullptr, nullptr, cv::ACCESS_RW, cv::USAGE_DEFAULT);
        EXPECT_EQ(set.pool->requests, std::vector<unsigned long>{c.expected});
        EXPECT_EQ(record->size, c.expected);
        set.allocator.deallocate(record);
    }

    // A larger idle buffer serves the request; the record keeps the computed size.
    AllocatorOverPool set;
    // A 400-byte idle buffer serves the 320-byte request, so the count stays 1 while
    // `record->size` stays 320.
    set.pool->pool.release(set.pool->pool.acquire(400));
    int const sizes[] = {4, 5};
    cv::UMatData* record =
        set.allocator.allocate(2, sizes, CV_32FC4, nullptr, nullptr, cv::ACCESS_RW, cv::USAGE_DEFAULT);
    EXPECT_EQ(record->size, 320u);
    EXPECT_EQ(set.pool->count(), 1u);
    set.allocator.deallocate(record);
}

TEST(OpenCvMatAllocator, CallerDataKeepsItsStepsAndNeverTouchesThePool)
{
    AllocatorOverPool set;
    std::vector<unsigned char> bytes(400);
    int const sizes[] = {4, 5};
    // `step[0]` of 100 is kept, `step[1]` is filled with 16, and the size becomes 4 × 100 = 400.
    size_t steps[] = {100, autoStep};
    cv::UMatData* record =
        set.allocator.allocate(2, sizes, CV_32FC4, bytes.data(), steps, cv::ACCESS_RW, cv::USAGE_DEFAULT);
    EXPECT_EQ(steps[1], 16u);
    EXPECT_EQ(steps[0], 100u);
    EXPECT_EQ(record->size, 400u);
    EXPECT_EQ(record->data, bytes.data());
    EXPECT_TRUE(record->flags & cv::UMatData::USER_ALLOCATED);
    EXPECT_TRUE(set.pool->requests.empty());
    EXPECT_EQ(set.allocator.bufferCount(), 0u);
    set.allocator.deallocate(record);
    EXPECT_EQ(set.pool->count(), 0u);

    // A row step of 70 is below the 5 × 16 = 80 bytes a row needs, so the allocator's assertion
    // fires.
    size_t tooSmall[] = {70, autoStep};
    cv::Exception const error = assertionOf([&] {
        set.allocator.allocate(2, sizes, CV_32FC4, bytes.data(), tooSmall, cv::ACCESS_RW, cv::USAGE_DEFAULT);
    });
    EXPECT_EQ(error.code, cv::Error::StsAssert);
    EXPECT_EQ(error.err, "total <= step[i]");
    EXPECT_EQ(error.func, "allocate");
    EXPECT_EQ(error.file, "RuzavEzorivor/OpenCvMatAllocator");
    EXPECT_EQ(error.line, 23);
}

TEST(OpenCvMatAllocator, DeallocateRefusesRecordsStillReferenced)
{
    AllocatorOverPool set;
    set.allocator.deallocate(nullptr);
    int const sizes[] = {8};
    cv::UMatData* record = set.allocator.allocate(1, sizes, CV_8UC1, nullptr, nullptr, cv::ACCESS_RW,
                                                  cv::USAGE_DEFAULT);
    // `urefcount` is checked before `refcount`, so with both set the `urefcount` message comes
    // first.
    record->refcount = 1;
    record->urefcount = 1;
    cv::Exception const both = assertionOf([&] { set.allocator.deallocate(record); });
    EXPECT_EQ(both.err, "u->urefcount == 0");
    EXPECT_EQ(both.line, 52);
    record->urefcount = 0;
    cv::Exception const one = assertionOf([&] { set.allocator.deallocate(record); });
    EXPECT_EQ(one.err, "u->refcount == 0");
    EXPECT_EQ(one.func, "deallocate");
    EXPECT_EQ(one.line, 53);
    EXPECT_EQ(set.allocator.bufferCount(), 1u) << "nothing was given back";
    record->refcount = 0;
    set.allocator.deallocate(record);
}

TEST(OpenCvMatAllocator, ReleaseOfAnUnknownAddressLeavesTheLockFree)
{
    AllocatorOverPool set;
    unsigned char stray = 0;
    // The acquire and release that follow show the allocator still serves calls after this throw.
    EXPECT_THROW(set.allocator.release(&stray), std::out_of_range);
    unsigned char* buffer = set.allocator.acquire(10);
    set.allocator.release(buffer);
    EXPECT_TRUE(set.pool->hasIdleBuffer());
}

TEST(OpenCvMatAllocator, DestroyingTheAllocatorLeavesRecordedBuffersInUse)
{
    auto pool = std::make_shared<RecordingPool>();
    {
        // Destroying the allocator does not give its buffers back; the pool still counts the
        // 64-byte buffer as handed out.
        OpenCvMatAllocator allocator(pool);
        allocator.acquire(64);
    }
    EXPECT_EQ(pool->count(), 1u);
    EXPECT_FALSE(pool->hasIdleBuffer());
}

TEST(OpenCvMatAllocator, PoolThatGivesNothingFailsTheAllocation)
{
    struct EmptyPool : IMemoryPool
    {
        IMemoryResource* acquire(unsigned long) override { return nullptr; }
        void release(IMemoryResource*) override {}
        unsigned long count() const override { return 0; }
    };
    OpenCvMatAllocator allocator(std::make_shared<EmptyPool>());
    int const sizes[] = {8};
    // A null buffer from the pool becomes `std::bad_alloc`, and nothing is recorded.
    EXPECT_THROW(allocator.allocate(1, sizes, CV_8UC1, nullptr, nullptr, cv::ACCESS_RW, cv::USAGE_DEFAULT),
                 std::bad_alloc);
    EXPECT_EQ(allocator.bufferCount(), 0u);
}

TEST_F(InstalledPool, EveryMatrixGoesThroughTheInstalledPool)
{
    EXPECT_FALSE(ImageFrame::hasMemoryPool());
    try
    {
        ImageFrame::memoryPool();
        ADD_FAILURE() << "no exception";
    }
    catch (std::runtime_error const& error)
    {
        EXPECT_STREQ(error.what(), "ImageFrame has no memory pool - did you forget to set it?");
    }

    auto pool = std::make_shared<RecordingPool>();
    ImageFrame::setMemoryPool(pool);
    EXPECT_TRUE(ImageFrame::hasMemoryPool());
    EXPECT_EQ(&ImageFrame::memoryPool(), pool.get());
    {
        cv::Mat anywhere(3, 4, CV_32FC4);
        // 3 × 4 elements of 16 bytes make 192 bytes; the `RGB_U8` 2×2 frame then asks for 2 × 2 ×
        // 3 = 12.
        EXPECT_EQ(pool->requests, std::vector<unsigned long>{3 * 4 * 16});
        Vantrel::FullFrame frame(Vantrel::FullFrameFormat::RGB_U8(), 2, 2);
        EXPECT_EQ(pool->requests.back(), 12u);
        EXPECT_EQ(pool->count(), 2u);
    }
    EXPECT_TRUE(pool->hasIdleBuffer());
    cv::Mat reused(3, 4, CV_32FC4);
    // The 12-byte idle buffer cannot hold 192 bytes, so the idle 192-byte buffer is reused and no
    // third buffer is made.
    EXPECT_EQ(pool->count(), 2u) << "a matrix of a recurring size reuses its buffer";
}

TEST_F(InstalledPool, TearingDownLeavesOpenCvUsableAndLiveMatricesReturnHome)
{
    auto first = std::make_shared<RecordingPool>();
    ImageFrame::setMemoryPool(first);
    cv::Mat fromFirst(16, 16, CV_8UC3, cv::Scalar::all(7));

    // Replacing the pool keeps the allocator that fromFirst still needs.
    auto second = std::make_shared<RecordingPool>();
    // `fromFirst` still releases through the first allocator after the switch, as the checks at
    // the end show.
    ImageFrame::setMemoryPool(second);
    cv::Mat fromSecond(8, 8, CV_8UC1);
    EXPECT_EQ(second->requests, std::vector<unsigned long>{64});

    // An empty pool gives OpenCV back its standard allocator.
    ImageFrame::setMemoryPool(nullptr);
    EXPECT_FALSE(ImageFrame::hasMemoryPool());
    EXPECT_EQ(cv::Mat::getDefaultAllocator(), cv::Mat::getStdAllocator());
    cv::Mat standard(32, 32, CV_8UC1, cv::Scalar::all(1));
    // 32 × 32 samples of 1 sum to 1024.
    EXPECT_EQ(cv::sum(standard)[0], 1024.0);

    // Matrices made before still free through the allocators that made them.
    EXPECT_EQ(fromFirst.at<cv::Vec3b>(15, 15), cv::Vec3b(7, 7, 7));
    fromFirst.release();
    EXPECT_TRUE(first->hasIdleBuffer());
    fromSecond.release();
    EXPECT_TRUE(second->hasIdleBuffer());
}
