// Memory running out at any point of a writer's or a reader's road: the
// pool fails its Nth request, for every N the road makes, through one format
// of each codec family. Each failure ends in an error with a message (the
// plug-ins hand its text to the host), leaves the file on disk as it was,
// leaks nothing (the sanitizer build checks), and the next frame is served
// as if nothing had happened.

#include "MediaTestSupport.h"

#include "ReaderRoad.h"

#include "Kalvio/Encoder.h"
#include "Kalvio/FileStreamFactory.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/SelfPruningMemoryPool.h"
#include "Kalvio/VantrelMediaFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

using namespace MediaTest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// A pool that refuses its Nth request (counted from 0) once armed.
class FailingPool : public IMemoryPool
{
public:
    IMemoryResource* acquire(unsigned long size) override
    {
        if (m_countdown >= 0 && m_countdown-- == 0)
        {
            m_failed = true;
            throw std::bad_alloc();
        }
        return m_pool.acquire(size);
    }
    void release(IMemoryResource* resource) override { m_pool.release(resource); }
    unsigned long count() const override { return m_pool.count(); }

    void failRequest(long n)
    {
        m_countdown = n;
        m_failed = false;
    }
    void disarm() { m_countdown = -1; }
    bool failed() const { return m_failed; }

private:
    SelfPruningMemoryPool<HostMemoryResource, true> m_pool;
    long m_countdown = -1;
    bool m_failed = false;
};

// The writer's road: a float picture through the encoder, then to a file.
void writeRoad(Vantrel::FrameFormat const& format, std::filesystem::path const& path)
{
    Kalvio::Encoder encoder(F::BGRA_F32(), format);
    FrameSinkDestination sink;
    encoder.connect(&sink);
    encoder.start();
    try
    {
        encoder.encodeFrame(noisyFrame(F::BGRA_F32(), 8, 8, 11));
    }
    catch (...)
    {
        encoder.stop();
        throw;
    }
    encoder.stop();
    FileStreamFactory const streams;
    Kalvio::VantrelMediaFileWriter(streams).writeFrame(path, sink.frame());
}

// Runs road with the Nth request failing for N = 0, 1, ... until a run makes
// fewer requests than N; returns how many failures were walked.
int walkFailures(FailingPool& pool, std::function<void()> const& road, std::function<void()> const& afterFailure)
{
    int failures = 0;
    for (long n = 0;; ++n)
    {
        pool.failRequest(n);
        std::string message;
        try
        {
            road();
        }
        catch (std::exception const& error)
        {
            message = error.what();
        }
        pool.disarm();
        if (!pool.failed())
        {
            EXPECT_EQ(message, "") << "a road that met no failure failed";
            return failures;
        }
        ++failures;
        EXPECT_NE(message, "") << "request " << n << " failed without an error that says so";
        afterFailure();
    }
}

} // namespace

TEST(AllocationFailure, EveryFailingRequestEndsInAnErrorAndTheNextFrameIsServed)
{
    auto const pool = std::make_shared<FailingPool>();
    Vantrel::ImageFrame::setMemoryPool(pool);
    ScratchFolder folder;
    std::filesystem::path const target = folder.file("frame.vnt");
    for (Vantrel::FrameFormat const& format :
         {F::RGBA_U8(), P::RGB_SMPTE_2110_U12(), P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), P::YCOCG_DXT5_U8()})
    {
        SCOPED_TRACE(Vantrel::FrameFormat::toString(format));
        writeRoad(format, target);
        ByteVector const good = readFile(target);

        int const writeFailures = walkFailures(*pool, [&] { writeRoad(format, target); }, [&] {
            EXPECT_EQ(readFile(target), good) << "the file on disk stays as it was";
            EXPECT_EQ(folder.entries(), std::vector<std::string>{"frame.vnt"});
        });
        EXPECT_GT(writeFailures, 0);

        ByteVector decoded;
        auto const read = [&] {
            std::unique_ptr<Vantrel::IFrame> frame = vnttest::readThroughReaderRoad(good.data(), good.size());
            decoded = matrixBytes(dynamic_cast<Vantrel::IImageFrame const&>(*frame).image());
        };
        read();
        ByteVector const expected = decoded;
        int const readFailures = walkFailures(*pool, read, [&] {
            read();
            EXPECT_EQ(decoded, expected) << "the next frame reads as before";
        });
        EXPECT_GT(readFailures, 0);
    }
    testPool();
}
