/*
 * Tests ControllableFilter, the Idle/Active state machine that each filter inherits, and
 * FrameSinkDestination, the end of a chain. start() and stop() go down a chain of connected
 * filters, and onNewFrame carries a frame through the whole chain before it returns. The tests pin
 * the order of checks (state, then frame, then sink), that a sink can only be changed while Idle,
 * that a refused frame is destroyed, and that the destination keeps only the latest frame and
 * hands it out once.
 */
#include "PipelineTestSupport.h"

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrameFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using PipelineTest::messageOf;
using PipelineTest::PlainFrame;

namespace
{

// Counts each frame that passes and hands the same frame on.
class CountingFilter : public ControllableFilter<CountingFilter>
{
public:
    // Counts by incrementing the frame's own counter, so only PlainFrame objects, or objects
    // derived from it, may be sent through this filter.
    std::unique_ptr<Vantrel::IFrame> doOnNewFrame(std::unique_ptr<Vantrel::IFrame> frame)
    {
        ++static_cast<PlainFrame&>(*frame).conversions;
        return frame;
    }
};

// Records whether the frame it is given was destroyed.
class DestructionWitness : public PlainFrame
{
public:
    // Keeps a reference to the caller's flag, so the bool must outlive the frame.
    explicit DestructionWitness(bool& destroyed)
        : PlainFrame(Vantrel::FullFrameFormat::RGB_U8()), m_destroyed(destroyed)
    {
    }
    ~DestructionWitness() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

// Returns an RGB_U8 PlainFrame whose conversions counter starts at 0.
std::unique_ptr<Vantrel::IFrame> plainFrame()
{
    return std::make_unique<PlainFrame>(Vantrel::FullFrameFormat::RGB_U8());
}

using State = CountingFilter::State;

std::string const needsIdle = "State must be Idle for this operation";
std::string const needsActive = "State must be Active for this operation";

} // namespace

TEST(ControllableFilter, ChainOfThreeStartsStopsAndCarriesAFrameThroughBeforeReturning)
{
    CountingFilter first, second, third;
    FrameSinkDestination destination;
    first.connect(&second);
    second.connect(&third);
    third.connect(&destination);

    // Starting only the first filter makes all three Active.
    first.start();
    EXPECT_EQ(first.state(), State::Active);
    EXPECT_EQ(second.state(), State::Active);
    EXPECT_EQ(third.state(), State::Active);

    first.onNewFrame(plainFrame());
    std::unique_ptr<Vantrel::IFrame> result = destination.frame();
    ASSERT_NE(result, nullptr);
    // The count is already 3 when onNewFrame returns, so each filter handled the frame on the same
    // call.
    EXPECT_EQ(static_cast<PlainFrame&>(*result).conversions, 3);

    first.stop();
    EXPECT_EQ(first.state(), State::Idle);
    EXPECT_EQ(second.state(), State::Idle);
    EXPECT_EQ(third.state(), State::Idle);
}

TEST(ControllableFilter, RefusesOperationsInTheWrongStateAndKeepsItsSink)
{
    CountingFilter filter;
    FrameSinkDestination destination, other;
    // stop() needs Active, so it fails on a new Idle filter.
    EXPECT_EQ(messageOf([&] { filter.stop(); }), needsActive);

    bool destroyed = false;
    EXPECT_EQ(messageOf([&] { filter.onNewFrame(std::make_unique<DestructionWitness>(destroyed)); }), needsActive);
    // onNewFrame takes ownership, so even a frame refused for the wrong state is freed before the
    // exception reaches the caller.
    EXPECT_TRUE(destroyed) << "a refused frame is destroyed";

    filter.connect(&destination);
    filter.start();
    EXPECT_EQ(messageOf([&] { filter.start(); }), needsIdle);
    EXPECT_EQ(messageOf([&] { filter.connect(&other); }), needsIdle);
    // While Active the sink can be neither changed nor removed.
    EXPECT_EQ(messageOf([&] { filter.disconnect(&destination); }), needsIdle);

    filter.onNewFrame(plainFrame());
    EXPECT_NE(destination.frame(), nullptr) << "the sink connected before start is still the sink";
    EXPECT_EQ(other.frame(), nullptr);
}

TEST(ControllableFilter, FrameAndSinkChecksComeInTheirOrder)
{
    CountingFilter filter;
    // Connecting null is allowed and leaves the filter with no sink, yet start() still succeeds.
    filter.connect(nullptr);
    filter.start(); // nothing downstream to start
    // The null frame is reported before the missing sink, and neither failure leaves Active.
    EXPECT_EQ(messageOf([&] { filter.onNewFrame(nullptr); }), "no frame data") << "null frame before missing sink";
    EXPECT_EQ(messageOf([&] { filter.onNewFrame(plainFrame()); }), "no frame sink connected");
    EXPECT_EQ(filter.state(), State::Active);
}

TEST(ControllableFilter, DisconnectOnlyFromTheConnectedSink)
{
    CountingFilter filter;
    FrameSinkDestination destination;
    // disconnect accepts only the pointer that is connected now, and with no sink that pointer is
    // null.
    filter.disconnect(nullptr); // no sink: disconnecting null is fine
    filter.connect(&destination);
    filter.disconnect(&destination);
    // After a disconnect, the same sink no longer matches.
    EXPECT_EQ(messageOf([&] { filter.disconnect(&destination); }), "frameSink was not connected");
}

TEST(ControllableFilter, StateNames)
{
    EXPECT_EQ(CountingFilter::toString(State::Idle), "Idle");
    EXPECT_EQ(CountingFilter::toString(State::Active), "Active");
    EXPECT_EQ(CountingFilter::toString(static_cast<State>(7)), "Unknown State 7");
}

TEST(FrameSinkDestination, KeepsOnlyTheLastFrameAndHandsItOutOnce)
{
    FrameSinkDestination destination;
    bool firstDestroyed = false;
    // The second frame replaces the first, which is destroyed at that point.
    destination.onNewFrame(std::make_unique<DestructionWitness>(firstDestroyed));
    auto second = plainFrame();
    Vantrel::IFrame* const secondAddress = second.get();
    destination.onNewFrame(std::move(second));
    EXPECT_TRUE(firstDestroyed);

    // A null frame is refused and the held frame is kept.
    EXPECT_EQ(messageOf([&] { destination.onNewFrame(nullptr); }), "no frame data");
    std::unique_ptr<Vantrel::IFrame> held = destination.frame();
    EXPECT_EQ(held.get(), secondAddress) << "a refused null frame leaves the held one";
    // frame() moves the held frame out, so a second call returns null.
    EXPECT_EQ(destination.frame(), nullptr);
}
