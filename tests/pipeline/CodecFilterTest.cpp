/*
 * Tests the codec filters built on Kalvio::FrameDispatch, which hold one image processor and one
 * texture processor. A processor whose constructor throws a std::exception is replaced by a
 * stand-by NullImageProcessor or NullTextureProcessor; the stand-by fails every frame and reports
 * the recorded reason. heldBy creates a filter and names the processors it holds, and Started
 * gives a connected, started filter whose failures come back as messages. ProbeFilter pairs the
 * dispatch with test processors that throw from their constructors, and liveImageProcessors shows
 * whether anything half-built was freed. Other tests check that frames without pixels are refused,
 * that each frame kind reaches its own processor, and that the input frame is destroyed before the
 * result is forwarded.
 */
#include "PipelineTestSupport.h"

#include "Kalvio/ConvertColourspace.h"
#include "Kalvio/ConvertRGBtoYCbCr42x.h"
#include "Kalvio/ConvertRGBtoYCoCgDXT5.h"
#include "Kalvio/ConvertToFullFrame.h"
#include "Kalvio/ConvertToPackedFrame.h"
#include "Kalvio/ConvertYCbCr42xToRGB.h"
#include "Kalvio/ConvertYCoCgDXT5toRGB.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/ImageColourspace.h"
#include "Kalvio/ImageToFullFrame.h"
#include "Kalvio/ImageToPackedFrame.h"
#include "Kalvio/ImageRGBtoYCoCgDXT5.h"
#include "Kalvio/ImageYCoCgDXT5toRGB.h"
#include "Kalvio/ImageRGBtoYCbCr42x.h"
#include "Kalvio/ImageYCbCr42xToRGB.h"
#include "Kalvio/MemoryAccess.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/RawFrameData.h"

#include <gtest/gtest.h>

using PipelineTest::FakeTextureFrame;
using PipelineTest::messageOf;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// The image field is the class name of the filter's image processor, and textureReason is the
// stand-by's reason, or "(not the stand-by)" when the texture processor is something else.
struct HeldProcessors
{
    std::string image;
    std::string textureReason;
};

// The casts are tried in the order written and the first one that succeeds names the image
// processor; "other" means none matched. Only a NullTextureProcessor has its reason read.
template <typename Filter>
HeldProcessors heldBy(Vantrel::FrameFormat const& destination)
{
    std::unique_ptr<Filter> filter = Filter::create(destination);
    IImageProcessor& image = filter->imageProcessor();
    auto* standBy = dynamic_cast<Kalvio::NullTextureProcessor*>(&filter->textureProcessor());
    return {dynamic_cast<Kalvio::ImageColourspace*>(&image)      ? "ImageColourspace"
            : dynamic_cast<Kalvio::ImageToPackedFrame*>(&image)  ? "ImageToPackedFrame"
            : dynamic_cast<Kalvio::ImageToFullFrame*>(&image)    ? "ImageToFullFrame"
            : dynamic_cast<Kalvio::ImageRGBtoYCoCgDXT5*>(&image) ? "ImageRGBtoYCoCgDXT5"
            : dynamic_cast<Kalvio::ImageYCoCgDXT5toRGB*>(&image) ? "ImageYCoCgDXT5toRGB"
            : dynamic_cast<Kalvio::ImageRGBtoYCbCr42x*>(&image)  ? "ImageRGBtoYCbCr42x"
            : dynamic_cast<Kalvio::ImageYCbCr42xToRGB*>(&image)  ? "ImageYCbCr42xToRGB"
            : dynamic_cast<Kalvio::NullImageProcessor*>(&image)  ? "NullImageProcessor"
                                                                  : "other",
            standBy != nullptr ? standBy->underlyingReasonForNullTextureProcessor() : "(not the stand-by)"};
}

// A started filter connected to a sink.
template <typename Filter>
struct Started
{
    // Each Started holds its own sink, so onNewFrame can be called right after construction and
    // sink.frame() shows what came out.
    explicit Started(Vantrel::FrameFormat const& destination) : filter(Filter::create(destination))
    {
        filter->connect(&sink);
        filter->start();
    }
    // The frame is captured by reference and moved into the filter inside the lambda, so messageOf
    // sees whatever exception onNewFrame throws.
    std::string fail(std::unique_ptr<Vantrel::IFrame> frame)
    {
        return messageOf([&] { filter->onNewFrame(std::move(frame)); });
    }
    // The sink is declared before the filter, so C++ destroys the filter first and the filter
    // never outlives the sink it is connected to.
    FrameSinkDestination sink;
    std::unique_ptr<Filter> filter;
};

// Processors for a filter built here, to show how the dispatch treats
// processors that cannot be made.
int liveImageProcessors = 0;

// Counts live instances in liveImageProcessors, up in the constructor and down in the destructor,
// and hands each frame back unchanged. The tests expect the count to be 0 whenever no filter using
// it is alive.
class CountedImageProcessor : public IImageProcessor
{
public:
    explicit CountedImageProcessor(Vantrel::FrameFormat const&) { ++liveImageProcessors; }
    ~CountedImageProcessor() override { --liveImageProcessors; }
    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override
    {
        return frame;
    }
};

// The base constructor finishes and raises the count before this constructor throws. C++ then
// destroys the finished base subobject, so the count drops back and the net effect is zero.
class RefusingImageProcessor : public CountedImageProcessor
{
public:
    explicit RefusingImageProcessor(Vantrel::FrameFormat const& f) : CountedImageProcessor(f)
    {
        throw std::runtime_error("no image processor here");
    }
};

// Its std::runtime_error text "no GPU here" is expected to reappear as the stand-by texture
// processor's reason.
class RefusingTextureProcessor : public ITextureProcessor
{
public:
    explicit RefusingTextureProcessor(Vantrel::FrameFormat const&) { throw std::runtime_error("no GPU here"); }
    std::unique_ptr<Vantrel::IFrame> onNewTexture(std::unique_ptr<Vantrel::ITextureFrame> frame) override
    {
        return frame;
    }
};

// The function-try-block catches the base's std::runtime_error and throws the int 42 in its place,
// an exception that is not a std::exception.
class ExoticallyFailingTextureProcessor : public RefusingTextureProcessor
{
public:
    explicit ExoticallyFailingTextureProcessor(Vantrel::FrameFormat const& f) try : RefusingTextureProcessor(f)
    {
    }
    catch (...)
    {
        throw 42; // not a std::exception
    }
};

// A minimal filter that plugs chosen processor types into FrameDispatch, so the dispatch's
// handling of processors that cannot be made can be observed. create has the same shape as the
// real filters' create, so Started and heldBy-style use work unchanged.
template <typename ImageProcessor, typename TextureProcessor>
class ProbeFilter : public ControllableFilter<ProbeFilter<ImageProcessor, TextureProcessor>>,
                    public Kalvio::FrameDispatch<ProbeFilter<ImageProcessor, TextureProcessor>, ImageProcessor,
                                                 TextureProcessor>
{
public:
    explicit ProbeFilter(Vantrel::FrameFormat const& destination)
        : Kalvio::FrameDispatch<ProbeFilter, ImageProcessor, TextureProcessor>(destination)
    {
    }
    static std::unique_ptr<ProbeFilter> create(Vantrel::FrameFormat const& destination)
    {
        return std::make_unique<ProbeFilter>(destination);
    }
};

// A full frame that reports its own destruction.
class WitnessedFullFrame : public Vantrel::FullFrame
{
public:
    // A 2x2 BGRA_U8 frame whose destructor sets the caller's flag. The bool is held by reference
    // and must outlive the frame.
    WitnessedFullFrame(bool& destroyed) : FullFrame(F::BGRA_U8(), 2, 2), m_destroyed(destroyed) {}
    ~WitnessedFullFrame() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

class SinkCheckingInputGone : public IFrameSink
{
public:
    explicit SinkCheckingInputGone(bool const& inputDestroyed) : m_inputDestroyed(inputDestroyed) {}
    // The flag is read at the moment the result arrives, not after the filter returns.
    void onNewFrame(std::unique_ptr<Vantrel::IFrame>) override { inputGoneOnArrival = m_inputDestroyed; }
    bool inputGoneOnArrival = false;

private:
    bool const& m_inputDestroyed;
};

// The reason these filters' stand-by texture processors are expected to report.
std::string const noOpenGl = "Not built with OpenGL support";

} // namespace

// Each real filter is expected to hold its own Image* processor and the stand-by texture
// processor. The two DXT5 filters report "not implemented" and the rest report noOpenGl.
TEST(CodecFilters, EveryFilterConstructsWithItsProcessorsOrTheStandByOnes)
{
    struct Case
    {
        std::string filter;
        HeldProcessors held;
        HeldProcessors expected;
    };
    Case const cases[] = {
        {"ConvertColourspace", heldBy<Kalvio::ConvertColourspace>(F::BGR_U8()), {"ImageColourspace", noOpenGl}},
        {"ConvertRGBtoYCbCr42x", heldBy<Kalvio::ConvertRGBtoYCbCr42x>(P::YCBCR_ITU_T871_YUYV_422_U8()),
         {"ImageRGBtoYCbCr42x", noOpenGl}},
        {"ConvertYCbCr42xToRGB", heldBy<Kalvio::ConvertYCbCr42xToRGB>(F::BGRA_F32()), {"ImageYCbCr42xToRGB", noOpenGl}},
        {"ConvertToPackedFrame", heldBy<Kalvio::ConvertToPackedFrame>(P::RGB_DPX_FILLED_U10()),
         {"ImageToPackedFrame", noOpenGl}},
        {"ConvertToFullFrame", heldBy<Kalvio::ConvertToFullFrame>(F::BGRA_F32()), {"ImageToFullFrame", noOpenGl}},
        {"ConvertRGBtoYCoCgDXT5", heldBy<Kalvio::ConvertRGBtoYCoCgDXT5>(P::YCOCG_DXT5_U8()),
         {"ImageRGBtoYCoCgDXT5", "not implemented"}},
        {"ConvertYCoCgDXT5toRGB", heldBy<Kalvio::ConvertYCoCgDXT5toRGB>(F::BGRA_U8()),
         {"ImageYCoCgDXT5toRGB", "not implemented"}},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.held.image, c.expected.image) << c.filter;
        EXPECT_EQ(c.held.textureReason, c.expected.textureReason) << c.filter;
    }
}

// Two pixel-less frames are refused and the filter stays Active: a 0x0 frame, and a raw frame of 5
// rows and 0 columns. Then an RGB frame still comes out as BGR_U8.
TEST(CodecFilters, FramesWithoutPixelsAreRefusedBeforeAnyProcessorAndTheFilterCarriesOn)
{
    Started<Kalvio::ConvertColourspace> started(F::BGR_U8());
    EXPECT_EQ(started.fail(Vantrel::FullFrame::create(F::RGB_U8(), 0, 0)), "no image data in frame");

    // Raw file bytes with no columns: the matrix has a data pointer but no elements.
    auto data = std::make_unique<MemoryAccess>(Vantrel::ImageFrame::memoryPool(), 16);
    auto raw = std::make_unique<RawFrameData>(std::move(data), Offset(16), End(0));
    auto frame = Vantrel::FullFrame::createRaw(F::RGB_U8(), 5, 0, std::move(raw));
    // The data pointer is not null here, so the refusal that follows must come from the element
    // count and not from a null check.
    ASSERT_NE(frame->image().data, nullptr);
    EXPECT_EQ(started.fail(std::move(frame)), "no image data in frame");

    EXPECT_EQ(started.filter->state(), Kalvio::ConvertColourspace::State::Active);
    started.filter->onNewFrame(PipelineTest::uniformFrame(F::RGB_U8(), 1, 1, {1, 2, 3}));
    auto result = started.sink.frame();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->format(), F::BGR_U8());
}

// A frame that is neither kind is refused by the dispatch itself. A texture frame reaches the
// stand-by, whose message is the class and method followed by the reason. A 4x4 BGRA image frame
// is encoded to YCOCG_DXT5_U8.
TEST(CodecFilters, FramesReachTheProcessorOfTheirKind)
{
    Started<Kalvio::ConvertColourspace> colourspace(F::BGR_U8());
    EXPECT_EQ(colourspace.fail(std::make_unique<PipelineTest::PlainFrame>(F::RGB_U8())),
              "frame is not an IImageFrame or ITextureFrame");
    EXPECT_EQ(colourspace.fail(std::make_unique<FakeTextureFrame>(F::RGB_U8())),
              "NullTextureProcessor::onNewTexture " + noOpenGl);

    Started<Kalvio::ConvertRGBtoYCoCgDXT5> dxt(P::YCOCG_DXT5_U8());
    EXPECT_EQ(dxt.fail(std::make_unique<FakeTextureFrame>(F::BGRA_U8())),
              "NullTextureProcessor::onNewTexture not implemented");
    dxt.filter->onNewFrame(PipelineTest::uniformFrame(F::BGRA_U8(), 4, 4, {1, 2, 3, 4}));
    auto const encoded = dxt.sink.frame();
    ASSERT_NE(encoded, nullptr);
    EXPECT_EQ(encoded->format(), P::YCOCG_DXT5_U8());
}

// A null frame gives "invalid frame" before any reason is consulted.
// underlyingReasonForNullTextureProcessor reads the reason with no argument and replaces it with
// one, and the next failure message carries the new reason.
TEST(CodecFilters, StandByProcessorsFailEveryFrame)
{
    Kalvio::NullImageProcessor image(F::RGB_U8());
    Kalvio::NullTextureProcessor texture(F::RGB_U8());
    EXPECT_EQ(messageOf([&] { image.onNewImage(nullptr); }), "invalid frame");
    EXPECT_EQ(messageOf([&] { image.onNewImage(PipelineTest::uniformFrame(F::RGB_U8(), 2, 2, {1, 2, 3})); }),
              "NullImageProcessor::onNewImage not implemented");
    EXPECT_EQ(messageOf([&] { texture.onNewTexture(nullptr); }), "invalid frame");
    EXPECT_EQ(texture.underlyingReasonForNullTextureProcessor(), "not implemented");
    texture.underlyingReasonForNullTextureProcessor("the GPU went away");
    EXPECT_EQ(texture.underlyingReasonForNullTextureProcessor(), "the GPU went away");
    EXPECT_EQ(messageOf([&] { texture.onNewTexture(std::make_unique<FakeTextureFrame>(F::RGB_U8())); }),
              "NullTextureProcessor::onNewTexture the GPU went away");
}

// Both processors throw std::runtime_error, so both are replaced. The texture stand-by carries the
// thrown text, and a count of 0 shows the half-built RefusingImageProcessor was freed.
TEST(CodecFilters, AProcessorThatCannotBeMadeIsReplacedByTheStandByOne)
{
    using Probe = ProbeFilter<RefusingImageProcessor, RefusingTextureProcessor>;
    Started<Probe> started(F::RGB_U8());
    EXPECT_NE(dynamic_cast<Kalvio::NullImageProcessor*>(&started.filter->imageProcessor()), nullptr);
    auto* texture = dynamic_cast<Kalvio::NullTextureProcessor*>(&started.filter->textureProcessor());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->underlyingReasonForNullTextureProcessor(), "no GPU here");
    EXPECT_EQ(liveImageProcessors, 0);

    // The filter was made all the same; it fails only once a frame with pixels reaches it.
    EXPECT_EQ(started.fail(PipelineTest::uniformFrame(F::RGB_U8(), 2, 2, {1, 2, 3})),
              "NullImageProcessor::onNewImage not implemented");
    EXPECT_EQ(started.sink.frame(), nullptr);
}

// A non-std exception is not turned into a stand-by: the int 42 leaves create, and every
// CountedImageProcessor that was made is destroyed, so the count returns to 0.
TEST(CodecFilters, AFailureThatIsNotAStdExceptionLeavesCreateAndFreesWhatWasMade)
{
    using Probe = ProbeFilter<CountedImageProcessor, ExoticallyFailingTextureProcessor>;
    try
    {
        Probe::create(F::RGB_U8());
        ADD_FAILURE() << "create succeeded";
    }
    catch (int thrown)
    {
        EXPECT_EQ(thrown, 42);
    }
    EXPECT_EQ(liveImageProcessors, 0) << "the image processor already made is destroyed";
}

// The BGRA_U8 input is converted to RGBA_U8. When the result reaches the sink the
// WitnessedFullFrame is already destroyed, so the filter releases its input before forwarding.
TEST(CodecFilters, TheInputFrameIsGoneBeforeTheResultTravelsOn)
{
    bool inputDestroyed = false;
    SinkCheckingInputGone sink(inputDestroyed);
    auto filter = Kalvio::ConvertColourspace::create(F::RGBA_U8());
    filter->connect(&sink);
    filter->start();
    filter->onNewFrame(std::make_unique<WitnessedFullFrame>(inputDestroyed));
    EXPECT_TRUE(sink.inputGoneOnArrival);
}
