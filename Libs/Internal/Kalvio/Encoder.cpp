/*
 * Builds a filter chain once, at construction. Equal input and output formats get one pass-through
 * filter. Other pairs get the steps of their route table entry, or two entries joined at 32-bit
 * float BGRA. Each step's factory makes one filter; the pipeline is given a raw pointer to it and
 * m_filters owns it. start, stop, connect, disconnect and encodeFrame check the Idle/Encoding
 * state before they hand on to the pipeline.
 */
#include "Kalvio/Encoder.h"

#include "Kalvio/ConvertNoOperation.h"
#include "Kalvio/FullFrameFormat.h"

#include <stdexcept>
#include <utility>

namespace Kalvio
{

Encoder::Encoder(Vantrel::FrameFormat input, Vantrel::FrameFormat output)
    : m_input(std::move(input)), m_output(std::move(output))
{
    // Equal formats never reach the table, which has no row whose source equals its destination.
    EncodingSteps const steps = m_input == m_output
                                    ? EncodingSteps{EncodingStep{&ConvertNoOperation::create, m_output}}
                                    : selectEncodingSteps(m_input, m_output);
    for (auto const& [factory, format] : steps)
    {
        // Filters are made and added in step order, so the pipeline gets them first step first;
        // the raw pointer given to addFilter stays valid while m_filters keeps the object.
        std::unique_ptr<IFrameFilter> filter = factory(format);
        m_pipeline.addFilter(filter.get());
        m_filters.push_back(std::move(filter));
    }
}

Encoder::Encoder(Encoder&& other) noexcept
    : m_input(std::move(other.m_input)),
      m_output(std::move(other.m_output)),
      m_pipeline(std::exchange(other.m_pipeline, FramePipeline())),
      m_filters(std::move(other.m_filters)),
      m_state(std::exchange(other.m_state, EncoderState::Idle))
{
    // A moved-from vector is valid but not surely empty; clearing it leaves the other encoder with
    // no filters for its destructor to destroy.
    other.m_filters.clear();
}

Encoder& Encoder::operator=(Encoder&& other) noexcept
{
    if (this != &other)
    {
        m_input = std::move(other.m_input);
        m_output = std::move(other.m_output);
        // The pipeline is taken over before destroyFilters runs, so the old filters are destroyed
        // after the pipeline that held them has been replaced.
        m_pipeline = std::exchange(other.m_pipeline, FramePipeline());
        destroyFilters();
        m_filters = std::move(other.m_filters);
        other.m_filters.clear();
        m_state = std::exchange(other.m_state, EncoderState::Idle);
    }
    return *this;
}

Encoder::~Encoder()
{
    destroyFilters();
}

void Encoder::destroyFilters() noexcept
{
    // The loop fixes the destruction order, which the vector's own destruction does not promise;
    // clear then drops the empty pointers.
    for (auto& filter : m_filters)
    {
        filter.reset();
    }
    m_filters.clear();
}

std::string Encoder::toString(EncoderState state)
{
    switch (state)
    {
    case EncoderState::Idle:
        return "Idle";
    case EncoderState::Encoding:
        return "Encoding";
    }
    // Reached only for a value outside the enum; 2 gives "Unknown EncoderState 2".
    return "Unknown EncoderState " + std::to_string(static_cast<std::uint32_t>(state));
}

void Encoder::checkState(EncoderState required) const
{
    if (m_state != required)
    {
        throw std::runtime_error("Encoder state must be " + toString(required) + " for this operation");
    }
}

// The state changes only once the pipeline's call has returned.
void Encoder::start()
{
    checkState(EncoderState::Idle);
    m_pipeline.start();
    m_state = EncoderState::Encoding;
}

void Encoder::stop()
{
    checkState(EncoderState::Encoding);
    // If the pipeline's stop throws, the encoder stays in Encoding.
    m_pipeline.stop();
    m_state = EncoderState::Idle;
}

void Encoder::encodeFrame(std::unique_ptr<Vantrel::IFrame> frame)
{
    checkState(EncoderState::Encoding);
    if (!frame)
    {
        throw std::runtime_error("no frame data");
    }
    // The format must equal the input format exactly, so a BGR_U8 frame sent to an encoder built
    // for RGB_U8 throws.
    if (frame->format() != m_input)
    {
        throw std::runtime_error("input format must be " + Vantrel::FrameFormat::toString(m_input));
    }
    m_pipeline.feed(std::move(frame));
}

void Encoder::onNewFrame(std::unique_ptr<Vantrel::IFrame> frame)
{
    // Gives a frame that arrives from an upstream filter the same checks as a direct call.
    encodeFrame(std::move(frame));
}

void Encoder::connect(IFrameSink* sink)
{
    checkState(EncoderState::Idle);
    m_pipeline.connect(sink);
}

void Encoder::disconnect(IFrameSink* sink)
{
    checkState(EncoderState::Idle);
    m_pipeline.disconnect(sink);
}

Encoder::EncoderState Encoder::state() const
{
    return m_state;
}

Vantrel::FrameFormat Encoder::inputFormat() const
{
    return m_input;
}

Vantrel::FrameFormat Encoder::outputFormat() const
{
    return m_output;
}

FramePipeline const& Encoder::pipeline() const
{
    return m_pipeline;
}

Encoder::EncodingSteps Encoder::selectEncodingSteps(Vantrel::FrameFormat const& input,
                                                    Vantrel::FrameFormat const& output)
{
    // A direct entry wins even when a route through BGRA_F32 also exists; the steps are returned
    // as a copy.
    auto const found = encodingSteps.find(Route{input, output});
    if (found != encodingSteps.end())
    {
        return found->second;
    }
    return selectIndirectEncodingStepsViaBgra32f(input, output);
}

// Joins two routes of the table through the format both plug-ins exchange
// with the host; never recurses.
Encoder::EncodingSteps Encoder::selectIndirectEncodingStepsViaBgra32f(Vantrel::FrameFormat const& input,
                                                                      Vantrel::FrameFormat const& output)
{
    // For YCOCG_DXT5_U8 to BGR_DPX_FILLED_U10 the two halves give three steps: fromDxt to BGRA_U8,
    // bitDepth to BGRA_F32, then pack. If the input or output is BGRA_F32 itself, one half would
    // need a BGRA_F32 to BGRA_F32 row, which the table lacks, so the call throws. RGB_U10 to
    // BGR_U8 also throws, because RGB_U10 has no row to BGRA_F32.
    Vantrel::FrameFormat const bgraF32 = Vantrel::FullFrameFormat::BGRA_F32();
    auto const toBgraF32 = encodingSteps.find(Route{input, bgraF32});
    auto const fromBgraF32 = encodingSteps.find(Route{bgraF32, output});
    if (toBgraF32 == encodingSteps.end() || fromBgraF32 == encodingSteps.end())
    {
        throw std::runtime_error("Encoding is not supported from " + Vantrel::FrameFormat::toString(input) + " to " +
                                 Vantrel::FrameFormat::toString(output));
    }
    EncodingSteps steps = toBgraF32->second;
    // The second half follows the first, joined where the first ends in BGRA_F32. Each half has at
    // most two steps, so a joined route has at most four.
    steps.insert(steps.end(), fromBgraF32->second.begin(), fromBgraF32->second.end());
    return steps;
}

} // namespace Kalvio
