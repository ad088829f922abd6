#pragma once

#include "Kalvio/IFrameControl.h"
#include "Kalvio/IFrameFilter.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// Base of every conversion filter T: one downstream sink, the Idle/Active
// life cycle, start and stop carried down the chain, and the hand-over of
// each frame to T's own conversion step, T::doOnNewFrame, which is called
// directly (no virtual call per frame).
template <typename T>
class ControllableFilter : public IFrameFilter, public IFrameControl
{
public:
    enum class State : std::uint32_t
    {
        Idle = 0,
        Active = 1,
    };

    ControllableFilter() = default;
    ControllableFilter(ControllableFilter const&) = delete;
    ControllableFilter& operator=(ControllableFilter const&) = delete;
    // The sink is not owned; a filter may be destroyed in any state.
    ~ControllableFilter() override = default;

    static std::string toString(State state)
    {
        switch (state)
        {
        case State::Idle:
            return "Idle";
        case State::Active:
            return "Active";
        }
        return "Unknown State " + std::to_string(static_cast<std::uint32_t>(state));
    }

    State state() const { return m_state; }

    void connect(IFrameSink* sink) override
    {
        checkState(State::Idle);
        m_sink = sink;
    }

    void disconnect(IFrameSink* sink) override
    {
        checkState(State::Idle);
        if (sink != m_sink)
        {
            throw std::runtime_error("frameSink was not connected");
        }
        m_sink = nullptr;
    }

    // Active first, then the rest of the chain: a sink that fails to start
    // leaves this filter Active.
    void start() override
    {
        checkState(State::Idle);
        m_state = State::Active;
        if (auto* control = downstreamControl())
        {
            control->start();
        }
    }

    // The rest of the chain first, so filters go Idle from the last to the first.
    void stop() override
    {
        checkState(State::Active);
        if (auto* control = downstreamControl())
        {
            control->stop();
        }
        m_state = State::Idle;
    }

    void onNewFrame(std::unique_ptr<Vantrel::IFrame> frame) override
    {
        checkState(State::Active);
        if (!frame)
        {
            throw std::runtime_error("no frame data");
        }
        if (m_sink == nullptr)
        {
            throw std::runtime_error("no frame sink connected");
        }
        // A separate statement, so the input frame is gone before the result travels on.
        std::unique_ptr<Vantrel::IFrame> result = static_cast<T*>(this)->doOnNewFrame(std::move(frame));
        m_sink->onNewFrame(std::move(result));
    }

private:
    void checkState(State required) const
    {
        if (m_state != required)
        {
            throw std::runtime_error("State must be " + toString(required) + " for this operation");
        }
    }

    IFrameControl* downstreamControl() const
    {
        return m_sink != nullptr ? dynamic_cast<IFrameControl*>(m_sink) : nullptr;
    }

    IFrameSink* m_sink = nullptr;
    State m_state = State::Idle;
};
