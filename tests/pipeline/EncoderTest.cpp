/*
 * Exercises FramePipeline and Encoder through a FrameSinkDestination, which holds the last frame
 * it receives and gives it up through frame(). The pipeline tests check the order of start()'s
 * checks, that filters are linked in the order they are added, and that clear() unlinks every
 * filter and forgets the sink. The Encoder tests check which filter chain a format pair yields,
 * the Idle/Encoding state rules, that a frame of the wrong format is refused, move assignment and
 * failed assignment, and that an encoder can sit inside another chain as an ordinary filter.
 */
#include "PipelineTestSupport.h"

#include "Kalvio/ControllableFilter.h"
#include "Kalvio/Encoder.h"
#include "Kalvio/FramePipeline.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using Kalvio::Encoder;
using Kalvio::FramePipeline;
using PipelineTest::chainOf;
using PipelineTest::messageOf;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// The smallest concrete ControllableFilter: it hands back the frame it gets, so it can be linked
// into a pipeline or put at the head of a chain without altering frames.
class PassFilter : public ControllableFilter<PassFilter>
{
public:
    std::unique_ptr<Vantrel::IFrame> doOnNewFrame(std::unique_ptr<Vantrel::IFrame> frame) { return frame; }
};

// Encoder state errors use the word "Encoder" and the state names Idle and Encoding, unlike the
// plain filter messages in FrameFlowTest.
std::string const encoderNeedsIdle = "Encoder state must be Idle for this operation";
std::string const encoderNeedsEncoding = "Encoder state must be Encoding for this operation";

} // namespace

TEST(FramePipeline, LinksFiltersInOrderAndClearUnlinksThem)
{
    PassFilter a, b, c;
    FrameSinkDestination destination;
    FramePipeline pipeline;
    // A null filter is refused with std::invalid_argument, and the next line pins its message.
    EXPECT_THROW(pipeline.addFilter(nullptr), std::invalid_argument);
    EXPECT_EQ(messageOf([&] { pipeline.addFilter(nullptr); }), "filter is nullptr");
    // start() checks for a sink before it checks for filters, so an empty pipeline with no sink
    // reports the missing sink.
    EXPECT_EQ(messageOf([&] { pipeline.start(); }), "No frameSink connected");
    pipeline.connect(&destination);
    EXPECT_EQ(messageOf([&] { pipeline.start(); }), "Pipeline is empty");

    pipeline.addFilter(&a);
    pipeline.addFilter(&b);
    pipeline.addFilter(&c);
    // addFilter links each filter to the next one, so a already has b as its sink and a null sink
    // does not match.
    EXPECT_EQ(messageOf([&] { a.disconnect(nullptr); }), "frameSink was not connected");
    // Disconnecting and reconnecting b leaves the chain as addFilter built it.
    a.disconnect(&b); // a filter lets go only of its own sink: a was linked to b
    a.connect(&b);

    FrameSinkDestination other;
    EXPECT_EQ(messageOf([&] { pipeline.disconnect(&other); }), "frameSink was not connected");
    EXPECT_EQ(pipeline.sink(), &destination) << "a refused disconnect changes nothing";

    // clear() drops the filters, forgets the sink and unlinks each filter.
    pipeline.clear();
    EXPECT_TRUE(pipeline.filters().empty());
    EXPECT_EQ(pipeline.sink(), nullptr);
    for (PassFilter* filter : {&a, &b, &c})
    {
        // With no sink connected, disconnecting null is accepted, so no throw here shows the
        // filter was unlinked.
        filter->disconnect(nullptr); // every filter is unlinked
    }

    pipeline.connect(&destination);
    pipeline.clear();
    EXPECT_EQ(pipeline.sink(), nullptr) << "clearing an empty pipeline only forgets the sink";
}

TEST(Encoder, EqualFormatsGiveOnePassThroughFilterThatForwardsTheSameFrame)
{
    Encoder encoder(F::BGRA_U8(), F::BGRA_U8());
    // When source and destination formats are equal, the chain is a single ConvertNoOperation.
    EXPECT_EQ(chainOf(encoder.pipeline().filters()), "ConvertNoOperation");

    FrameSinkDestination destination;
    encoder.connect(&destination);
    encoder.start();
    auto frame = Vantrel::FullFrame::create(F::BGRA_U8(), 2, 2);
    // The raw address is kept before the move, so the check below shows that the sink got the very
    // same object and not a copy.
    Vantrel::IFrame* const address = frame.get();
    encoder.encodeFrame(std::move(frame));
    EXPECT_EQ(destination.frame().get(), address);
    encoder.stop();
}

TEST(Encoder, BuildsTheTableRouteOrJoinsTwoThroughFloatBgra)
{
    // This pair has its own table row of two steps; the next pair has no row and is joined as DXT5
    // to float BGRA (two steps) plus float BGRA to DPX (one step).
    EXPECT_EQ(chainOf(Encoder(F::BGRA_F32(), P::YCOCG_DXT5_U8()).pipeline().filters()),
              "ConvertBitDepth + ConvertRGBtoYCoCgDXT5");
    EXPECT_EQ(chainOf(Encoder(P::YCOCG_DXT5_U8(), P::BGR_DPX_FILLED_U10()).pipeline().filters()),
              "ConvertYCoCgDXT5toRGB + ConvertBitDepth + ConvertToPackedFrame");
    // A pair with no row and no join through float BGRA throws while the Encoder is being built,
    // and the message names both formats.
    EXPECT_EQ(messageOf([] { Encoder(F::YCBCR_ITU_T871_YCRCB_U8(), F::RGB_U8()); }),
              "Encoding is not supported from YCbCr_ITU_T871_U8_YCrCb to RGB_U8_RGB");
}

TEST(Encoder, StateChecks)
{
    Encoder encoder(F::BGRA_F32(), F::BGRA_U8());
    FrameSinkDestination destination;
    // In Idle, start() without a sink fails. encodeFrame and stop report the state even for a null
    // frame, so the state is checked before the frame.
    EXPECT_EQ(messageOf([&] { encoder.start(); }), "No frameSink connected");
    EXPECT_EQ(encoder.state(), Encoder::EncoderState::Idle);
    EXPECT_EQ(messageOf([&] { encoder.encodeFrame(nullptr); }), encoderNeedsEncoding);
    EXPECT_EQ(messageOf([&] { encoder.stop(); }), encoderNeedsEncoding);

    encoder.connect(&destination);
    encoder.start();
    EXPECT_EQ(encoder.state(), Encoder::EncoderState::Encoding);
    // While Encoding, connect and start are refused. A null frame now gets the frame error,
    // because the state check passes.
    EXPECT_EQ(messageOf([&] { encoder.connect(&destination); }), encoderNeedsIdle);
    EXPECT_EQ(messageOf([&] { encoder.start(); }), encoderNeedsIdle);
    EXPECT_EQ(messageOf([&] { encoder.encodeFrame(nullptr); }), "no frame data");

    EXPECT_EQ(Encoder::toString(Encoder::EncoderState::Encoding), "Encoding");
    // An out-of-range state value is printed with its number instead of throwing.
    EXPECT_EQ(Encoder::toString(static_cast<Encoder::EncoderState>(9)), "Unknown EncoderState 9");
}

TEST(Encoder, RefusesAFrameOfAnotherFormatAndStaysEncoding)
{
    Encoder encoder(F::BGR_F32(), F::BGRA_F32());
    FrameSinkDestination destination;
    encoder.connect(&destination);
    encoder.start();
    // Differs only in the channel order name.
    EXPECT_EQ(messageOf([&] { encoder.encodeFrame(Vantrel::FullFrame::create(F::RGB_F32(), 2, 2)); }),
              "input format must be RGB_F32_BGR");
    // The refused frame reaches no sink, and the encoder keeps Encoding, so it can take the next
    // frame.
    EXPECT_EQ(destination.frame(), nullptr);
    EXPECT_EQ(encoder.state(), Encoder::EncoderState::Encoding);

    // A frame in the input format goes through, and the BGR to BGRA route yields a float BGRA
    // frame.
    encoder.encodeFrame(PipelineTest::uniformFrame(F::BGR_F32(), 2, 2, {0.25, 0.5, 0.75}));
    auto result = destination.frame();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->format(), F::BGRA_F32());
    encoder.stop();
}

TEST(Encoder, MoveAssignmentReplacesAnEncoderLeftEncodingByAnIdleOneWithTheNewRoute)
{
    FrameSinkDestination destination;
    Encoder encoder(F::BGRA_F32(), P::YCOCG_DXT5_U8());
    encoder.connect(&destination);
    encoder.start();
    // A width that is not whole blocks fails the frame and the encoder stays Encoding.
    EXPECT_THROW(encoder.encodeFrame(PipelineTest::uniformFrame(F::BGRA_F32(), 4, 6, {0, 0, 0, 1})),
                 std::runtime_error);
    // A failing frame does not stop the encoder.
    EXPECT_EQ(encoder.state(), Encoder::EncoderState::Encoding);

    // Move assignment replaces the whole encoder: its state, its route and its sink.
    encoder = Encoder(F::BGRA_F32(), F::RGBA_U8());
    EXPECT_EQ(encoder.state(), Encoder::EncoderState::Idle);
    EXPECT_EQ(encoder.outputFormat(), F::RGBA_U8());
    EXPECT_EQ(chainOf(encoder.pipeline().filters()), "ConvertBitDepth + ConvertColourspace");
    // The sink of the replaced encoder is not carried over.
    EXPECT_EQ(messageOf([&] { encoder.start(); }), "No frameSink connected") << "the sink must be connected again";

    encoder.connect(&destination);
    encoder.start();
    encoder.encodeFrame(PipelineTest::uniformFrame(F::BGRA_F32(), 4, 4, {0, 0, 0, 1}));
    EXPECT_EQ(destination.frame()->format(), F::RGBA_U8());
    encoder.stop();
}

TEST(Encoder, AFailedConstructionLeavesTheAssignedEncoderAsItWas)
{
    Encoder encoder(F::BGRA_F32(), F::RGB_U8());
    // The temporary throws while it is being built, before any assignment happens, so the
    // left-hand encoder keeps its old route.
    EXPECT_THROW(encoder = Encoder(F::BGRA_F32(), F::RGB_U12()), std::runtime_error);
    EXPECT_EQ(encoder.outputFormat(), F::RGB_U8());
    EXPECT_EQ(chainOf(encoder.pipeline().filters()), "ConvertBitDepth + ConvertColourspace");
}

TEST(Encoder, StandsInAnotherChainAsAFilter)
{
    PassFilter head;
    Encoder encoder(F::BGRA_U8(), F::BGRA_F32());
    FrameSinkDestination destination;
    // The encoder is head's sink, just as a filter would be.
    head.connect(&encoder);
    encoder.connect(&destination);
    head.start();
    // start() goes down the chain from head into the encoder, and stop() at the end does the same.
    EXPECT_EQ(encoder.state(), Encoder::EncoderState::Encoding) << "starting the head starts the encoder";
    head.onNewFrame(PipelineTest::uniformFrame(F::BGRA_U8(), 1, 1, {0, 0, 255, 255}));
    EXPECT_EQ(destination.frame()->format(), F::BGRA_F32());
    head.stop();
    EXPECT_EQ(encoder.state(), Encoder::EncoderState::Idle);
}
