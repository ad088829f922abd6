/*
 * Checks the pool's rules for reuse, pruning and membership, then the two wrappers built on it.
 * The pool hands out the first idle buffer that fits; for an empty pool or no fit it makes a new
 * buffer. A buffer left idle through three requests is freed, while handed-out buffers stay.
 * `MemoryAccess` takes a buffer of the requested size and gives it back when its last owner goes.
 * `RawFrameData` takes such an access and checks a pixel range against the requested size, not the
 * buffer's. Under AddressSanitizer, the bytes past a request and all of an idle buffer are
 * poisoned.
 */
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/MemoryAccess.h"
#include "Kalvio/RawFrameData.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include "ExceptionText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

using Pool = SelfPruningMemoryPool<HostMemoryResource, true>;

using vnttest::messageOf;

TEST(SelfPruningMemoryPool, ReusesAFittingIdleBufferAndPrunesAfterThreeRequests)
{
    Pool pool;
    IMemoryResource* const a = pool.acquire(100);
    EXPECT_EQ(a->bufferSize(), 100u);
    EXPECT_EQ(&a->parentPool(), &pool);
    EXPECT_EQ(pool.count(), 1u);

    pool.release(a);
    EXPECT_EQ(pool.acquire(50), a) << "an idle buffer that fits is handed out whole";
    EXPECT_EQ(a->bufferSize(), 100u);
    EXPECT_EQ(pool.count(), 1u);

    pool.release(a);
    // Walk: `a` is idle. The first 200-byte request finds no fit and makes a buffer (2). The
    // second makes another (3), since the first is still handed out. The third frees `a`, now idle
    // through three requests, and makes one more, so the count stays 3.
    unsigned long const counts[] = {2, 3, 3};
    for (unsigned long expected : counts)
    {
        IMemoryResource* const bigger = pool.acquire(200);
        EXPECT_NE(bigger, a);
        EXPECT_EQ(bigger->bufferSize(), 200u);
        EXPECT_EQ(pool.count(), expected);
    }
    EXPECT_THROW(pool.release(a), std::runtime_error) << "the idle buffer was freed by the third request";
}

TEST(SelfPruningMemoryPool, FirstFitIsByAddressAndHandedOutBuffersAreNeverPruned)
{
    Pool pool;
    IMemoryResource* const first = pool.acquire(64);
    IMemoryResource* const second = pool.acquire(64);
    IMemoryResource* const held = pool.acquire(8);
    // Which of the two 64-byte buffers lies lower in memory is up to the allocator, so the test
    // finds out before it checks the first-fit order.
    IMemoryResource* const lower = std::min(first, second, std::less<IMemoryResource*>());
    IMemoryResource* const higher = lower == first ? second : first;
    pool.release(first);
    pool.release(second);

    EXPECT_EQ(pool.acquire(0), lower) << "acquire(0) takes the first idle buffer whatever its size";
    pool.release(lower);
    pool.release(lower); // releasing an idle buffer again is no error
    EXPECT_EQ(pool.acquire(10), lower);

    // The higher buffer has now stayed idle through two requests; one more frees it.
    pool.acquire(1000);
    // The release throws because a freed buffer is no longer a member of the pool.
    EXPECT_THROW(pool.release(higher), std::runtime_error);
    // None of these buffers is given back, so the pool only grows while `held` stays handed out.
    for (int i = 0; i < 5; ++i)
    {
        pool.acquire(1000);
    }
    EXPECT_NO_THROW(pool.release(held)) << "a handed-out buffer survives any number of requests";
}

TEST(SelfPruningMemoryPool, IdleCountRestartsWhenABufferIsHandedOutAgain)
{
    Pool pool;
    IMemoryResource* const a = pool.acquire(16);
    pool.release(a);
    pool.acquire(32);
    // `a` has been idle through two requests; being handed out below restarts its count, so two
    // more passes still leave it alive.
    pool.acquire(32); // a idle through two requests
    EXPECT_EQ(pool.acquire(16), a);
    pool.release(a);
    pool.acquire(32);
    pool.acquire(32);
    EXPECT_EQ(pool.acquire(16), a) << "two more passes are not yet three";
}

TEST(SelfPruningMemoryPool, RefusesToReleaseForeignBuffers)
{
    Pool pool;
    Pool other;
    IMemoryResource* const foreign = other.acquire(4);
    pool.acquire(4);
    // A null pointer and a buffer from another pool are refused with the same message, and neither
    // changes the member count.
    for (IMemoryResource* resource : {static_cast<IMemoryResource*>(nullptr), foreign})
    {
        EXPECT_EQ(messageOf([&] { pool.release(resource); }),
                  "Cannot release memory resource that is not a member of this memory pool");
    }
    EXPECT_EQ(pool.count(), 1u);
}

TEST(MemoryAccess, GivesItsBufferBackExactlyOnce)
{
    Pool pool;
    {
        MemoryAccess access(pool, 100);
        // After the move only `moved` owns the buffer, so the scope's end releases it once; a
        // second release would show up as a second idle buffer or a throw.
        MemoryAccess moved(std::move(access));
        EXPECT_EQ(moved.dataSize(), 100u);
    }
    // The buffer is idle: the next request of its size gets it back.
    IMemoryResource* const again = pool.acquire(100);
    EXPECT_EQ(pool.count(), 1u);
    pool.release(again);

    // `target` gets the idle 100-byte buffer; `source` finds nothing idle and makes a 20-byte one.
    MemoryAccess target(pool, 10);
    MemoryAccess source(pool, 20);
    target = std::move(source);
    EXPECT_EQ(target.dataSize(), 20u);
    EXPECT_EQ(pool.acquire(10)->bufferSize(), 100u) << "the target's old buffer was given back";
}

TEST(MemoryAccess, CopiesTheRequestedSizeNotTheBufferSize)
{
    Pool pool;
    pool.release(pool.acquire(200));
    MemoryAccess access(pool, 100); // served by the 200-byte buffer
    EXPECT_EQ(access.dataSize(), 100u);
    for (int i = 0; i < 100; ++i)
    {
        access.data()[i] = static_cast<unsigned char>(i);
    }
    // The copy asks the pool for 100 bytes. The only buffer is handed out, so a second buffer is
    // made, and only the 100 requested bytes are compared.
    MemoryAccess copy(access);
    EXPECT_NE(copy.data(), access.data());
    EXPECT_EQ(copy.dataSize(), 100u);
    EXPECT_EQ(std::memcmp(copy.data(), access.data(), 100), 0);
    EXPECT_EQ(pool.count(), 2u);
}

TEST(MemoryAccess, ReportsAPoolThatHandsOutNothing)
{
    struct EmptyPool : IMemoryPool
    {
        IMemoryResource* acquire(unsigned long) override { return nullptr; }
        void release(IMemoryResource*) override {}
        unsigned long count() const override { return 0; }
    } empty;
    // A pool that returns null makes the `MemoryAccess` constructor throw, with the requested size
    // in the message.
    EXPECT_EQ(messageOf([&] { MemoryAccess access(empty, 4096); }), "Could not acquire memory resource of size 4096");
}

TEST(RawFrameData, ChecksOffsetAndEndAgainstTheRequestedSize)
{
    struct Case
    {
        unsigned long offset;
        unsigned long end;
        char const* error; // null: accepted
        unsigned long pixelDataSize;
    };
    // An end of 0 means "to the data end", so offset 10 with end 0 gives 100 − 10 = 90 pixel
    // bytes. The offset is checked first, so 200/100 reports the offset, not the end.
    Case const cases[] = {
        {100, 0, nullptr, 0},
        {101, 0, "Pixel data offset (101) exceeds data size (100)", 0},
        {10, 10, nullptr, 0},
        {10, 9, "Pixel data end (9) is before pixel data offset (10)", 0},
        {0, 100, nullptr, 100},
        {0, 101, "Pixel data end (101) exceeds data size (100)", 0},
        {200, 100, "Pixel data offset (200) exceeds data size (100)", 0},
        {10, 0, nullptr, 90},
        {0, 150, "Pixel data end (150) exceeds data size (100)", 0},
    };
    Pool pool;
    pool.release(pool.acquire(200)); // the requested size, not the buffer's, is the data size
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset) + "/" + std::to_string(c.end));
        auto access = std::make_unique<MemoryAccess>(pool, 100);
        unsigned char* const start = access->data();
        if (c.error == nullptr)
        {
            // `pixelDataEnd` returns the end as given, 0 included, not the resolved end.
            RawFrameData data(std::move(access), Offset(c.offset), End(c.end));
            EXPECT_EQ(data.pixelDataSize(), c.pixelDataSize);
            EXPECT_EQ(data.pixelData(), start + c.offset);
            EXPECT_EQ(data.pixelDataEnd(), c.end);
        }
        else
        {
            EXPECT_EQ(messageOf([&] { RawFrameData data(std::move(access), Offset(c.offset), End(c.end)); }),
                      c.error);
            // The access is moved into the constructor even when it throws, so the caller's
            // pointer is null either way.
            EXPECT_EQ(access, nullptr);
        }
        // Whatever happened, the buffer is idle again.
        IMemoryResource* const again = pool.acquire(200);
        EXPECT_EQ(pool.count(), 1u);
        pool.release(again);
    }
    EXPECT_EQ(messageOf([] { RawFrameData data(nullptr, Offset(0), End(0)); }), "Null data");
}

// Under AddressSanitizer the pool shows what a byte past a frame would hide:
// the tail of a larger buffer handed out for a smaller request, and an idle
// buffer, are both out of bounds.
TEST(SelfPruningMemoryPoolDeathTest, OverrunsAndReadsOfIdleBuffersAreCaughtUnderAddressSanitizer)
{
#if defined(__SANITIZE_ADDRESS__)
    // The threadsafe style re-runs the test in the child process, so the pool state is rebuilt
    // there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Pool pool;
    IMemoryResource* const large = pool.acquire(64);
    pool.release(large);
    IMemoryResource* const small = pool.acquire(16);
    ASSERT_EQ(small, large) << "the idle 64-byte buffer serves the 16-byte request";
    small->buffer()[15] = 1;
    // Byte 16 is the first one past the 16-byte request. It lies inside the 64-byte buffer but is
    // poisoned.
    EXPECT_DEATH(static_cast<unsigned char volatile*>(small->buffer())[16] = 1, "use-after-poison");
    pool.release(small);
    // Once released, even the first byte of the buffer is poisoned.
    EXPECT_DEATH(static_cast<void>(*static_cast<unsigned char volatile*>(small->buffer())), "use-after-poison");
#else
    GTEST_SKIP() << "needs AddressSanitizer";
#endif
}
