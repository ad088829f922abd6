#pragma once

#include "Kalvio/FramePipeline.h"
#include "Kalvio/IFrameControl.h"
#include "Kalvio/IFrameFilter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Kalvio
{

// Turns frames of one format into frames of another through the chain of
// filters of its route, chosen once at construction. Use: connect a sink,
// start, encodeFrame (the result is in the sink when it returns), stop.
// An encoder is itself a filter and can stand in another chain.
class Encoder : public IFrameControl, public IFrameFilter
{
public:
    enum class EncoderState : std::uint32_t
    {
        Idle = 0,
        Encoding = 1,
    };

    // Makes one filter whose output is the given format.
    using FilterFactory = std::function<std::unique_ptr<IFrameFilter>(Vantrel::FrameFormat const&)>;
    using EncodingStep = std::tuple<FilterFactory, Vantrel::FrameFormat>;
    using EncodingSteps = std::vector<EncodingStep>;
    using Route = std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>;

    // (source, destination) -> the steps of the route, first step first.
    static std::map<Route, EncodingSteps> const encodingSteps;

    // Throws when no route joins the two formats; then nothing is made.
    Encoder(Vantrel::FrameFormat input, Vantrel::FrameFormat output);
    Encoder(Encoder&& other) noexcept;
    // Takes the other's route, filters and state; the filters held before are
    // destroyed, first to last, without being stopped. The sink must be
    // connected again afterwards.
    Encoder& operator=(Encoder&& other) noexcept;
    Encoder(Encoder const&) = delete;
    Encoder& operator=(Encoder const&) = delete;
    // Destroys the filters, first to last, in whatever state they are; the
    // sink is left untouched.
    ~Encoder() override;

    static std::string toString(EncoderState state);
    void checkState(EncoderState required) const;

    void start() override;
    void stop() override;
    void encodeFrame(std::unique_ptr<Vantrel::IFrame> frame);
    void onNewFrame(std::unique_ptr<Vantrel::IFrame> frame) override;
    void connect(IFrameSink* sink) override;
    void disconnect(IFrameSink* sink) override;

    EncoderState state() const;
    Vantrel::FrameFormat inputFormat() const;
    Vantrel::FrameFormat outputFormat() const;
    FramePipeline const& pipeline() const;

    // The table's route for the pair, else the one through 32-bit float BGRA.
    static EncodingSteps selectEncodingSteps(Vantrel::FrameFormat const& input, Vantrel::FrameFormat const& output);
    static EncodingSteps selectIndirectEncodingStepsViaBgra32f(Vantrel::FrameFormat const& input,
                                                               Vantrel::FrameFormat const& output);

private:
    void destroyFilters() noexcept;

    Vantrel::FrameFormat m_input;
    Vantrel::FrameFormat m_output;
    FramePipeline m_pipeline;
    std::vector<std::unique_ptr<IFrameFilter>> m_filters;
    EncoderState m_state = EncoderState::Idle;
};

} // namespace Kalvio
