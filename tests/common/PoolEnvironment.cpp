// Linked into a test binary, makes every matrix of its tests come from the
// plug-ins' kind of pool, installed before the first test.

#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/ImageFrame.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class PoolEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Vantrel::ImageFrame::setMemoryPool(std::make_shared<SelfPruningMemoryPool<HostMemoryResource, true>>());
    }
};

::testing::Environment* const poolEnvironment = ::testing::AddGlobalTestEnvironment(new PoolEnvironment);

} // namespace
