#pragma once

#include "Kalvio/IFrame.h"
#include "Kalvio/IFrameControl.h"
#include "Kalvio/IFrameFilter.h"
#include "Kalvio/IFrameSource.h"

#include <memory>
#include <vector>

namespace Kalvio
{

// The ordered filters of an encoder, linked to each other and the last one
// to the pipeline's sink. Owns neither the filters nor the sink.
class FramePipeline : public IFrameSource, public IFrameControl
{
public:
    FramePipeline();
    FramePipeline(FramePipeline const&) = default;
    FramePipeline& operator=(FramePipeline const&) = default;
    FramePipeline(FramePipeline&&) noexcept = default;
    FramePipeline& operator=(FramePipeline&&) noexcept = default;
    // Forgets the list; neither disconnects nor destroys the filters.
    ~FramePipeline() override;

    // Links the last filter to sink (null included).
    void connect(IFrameSink* sink) override;
    void disconnect(IFrameSink* sink) override;
    // Starting or stopping the first filter carries through the chain.
    void start() override;
    void stop() override;

    void feed(std::unique_ptr<Vantrel::IFrame> frame);
    // Appends filter behind the current last one and links it to the sink.
    void addFilter(IFrameFilter* filter);
    // Unlinks every filter and the sink; stops at a filter that refuses.
    void clear();

    std::vector<IFrameFilter*> const& filters() const;
    IFrameSink* sink() const;

private:
    // Null when the first filter has nothing to start; throws without a sink or filters.
    IFrameControl* firstFilterControl() const;

    IFrameSink* m_sink = nullptr;
    std::vector<IFrameFilter*> m_filters;
};

} // namespace Kalvio
