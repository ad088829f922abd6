/*
 * Keeps an ordered list of filters it does not own, each linked to the next, with the last linked
 * to the sink. addFilter links the old last filter to the new one, then moves the sink onto the
 * new last filter through connect. feed hands frames to the front filter. start and stop reach
 * only the front filter and need both a sink and at least one filter. clear unlinks the sink
 * first, then each adjacent pair from the front.
 */
#include "Kalvio/FramePipeline.h"

#include <stdexcept>

namespace Kalvio
{

FramePipeline::FramePipeline() = default;

FramePipeline::~FramePipeline() = default;

// The pipeline names the new sink even when the last filter then refuses it.
void FramePipeline::connect(IFrameSink* sink)
{
    m_sink = sink;
    if (!m_filters.empty())
    {
        m_filters.back()->connect(sink);
    }
}

// The pipeline keeps its sink when the last filter refuses to let go.
void FramePipeline::disconnect(IFrameSink* sink)
{
    if (sink != m_sink)
    {
        throw std::runtime_error("frameSink was not connected");
    }
    if (!m_filters.empty())
    {
        m_filters.back()->disconnect(m_sink);
    }
    m_sink = nullptr;
}

void FramePipeline::start()
{
    if (IFrameControl* const control = firstFilterControl())
    {
        control->start();
    }
}

void FramePipeline::stop()
{
    if (IFrameControl* const control = firstFilterControl())
    {
        control->stop();
    }
}

void FramePipeline::feed(std::unique_ptr<Vantrel::IFrame> frame)
{
    if (m_filters.empty())
    {
        throw std::runtime_error("Pipeline is empty");
    }
    IFrameSink* const first = m_filters.front();
    // The front filter takes ownership of the frame.
    first->onNewFrame(std::move(frame));
}

void FramePipeline::addFilter(IFrameFilter* filter)
{
    if (filter == nullptr)
    {
        throw std::invalid_argument("filter is nullptr");
    }
    if (!m_filters.empty())
    {
        m_filters.back()->connect(filter);
    }
    m_filters.push_back(filter);
    // Links the new last filter to the current sink, null included.
    connect(m_sink);
}

void FramePipeline::clear()
{
    // Passing m_sink always gets past the check in disconnect, even when it is null.
    disconnect(m_sink);
    // Erasing the front each time makes indices 0 and 1 the next adjacent pair. For three filters
    // A, B and C, A is unlinked from B, then B from C.
    while (m_filters.size() >= 2)
    {
        m_filters[0]->disconnect(m_filters[1]);
        m_filters.erase(m_filters.begin());
    }
    // Drops the single remaining filter, whose link to the sink was already removed.
    m_filters.clear();
}

std::vector<IFrameFilter*> const& FramePipeline::filters() const
{
    return m_filters;
}

IFrameSink* FramePipeline::sink() const
{
    return m_sink;
}

IFrameControl* FramePipeline::firstFilterControl() const
{
    if (m_sink == nullptr)
    {
        throw std::runtime_error("No frameSink connected");
    }
    if (m_filters.empty())
    {
        throw std::runtime_error("Pipeline is empty");
    }
    // Null when the front filter does not implement IFrameControl.
    return dynamic_cast<IFrameControl*>(m_filters.front());
}

} // namespace Kalvio
