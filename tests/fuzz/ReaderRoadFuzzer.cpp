// Any bytes as a media file, through the reader's road: headers, checks, the
// first frame and its conversion to float BGRA. A clean error is fine; a
// crash, a sanitizer report, a hang or an allocation beyond what the file
// backs is a finding.

#include "ReaderRoad.h"

#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/ImageFrame.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // The pool the plug-ins install, so its buffers are checked as they are there.
    static bool const pool = [] {
        Vantrel::ImageFrame::setMemoryPool(std::make_shared<SelfPruningMemoryPool<HostMemoryResource, true>>());
        return true;
    }();
    (void)pool;
    try
    {
        vnttest::readThroughReaderRoad(data, size);
    }
    catch (std::exception const&)
    {
        // A clean refusal.
    }
    return 0;
}
