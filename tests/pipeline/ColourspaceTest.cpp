/*
 * Tests ImageColourspace, which reorders a full frame's channels and adds or drops alpha at the
 * same depth, using a table of channel-order pairs. convert builds a temporary processor for each
 * call and returns only its result, and imageOf reads a result's pixels. The tests cover every
 * table row at several depths and check that equal formats pass pixels through. Pixels backed by a
 * pooled raw buffer are copied, and pairs with no row, mismatched depths, non-full frames and null
 * are refused with messages.
 */
#include "PipelineTestSupport.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/ImageColourspace.h"
#include "Kalvio/MemoryAccess.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/RawFrameData.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include <gtest/gtest.h>

#include <cstring>

using Kalvio::ImageColourspace;
using PipelineTest::messageOf;
using PipelineTest::pixelAt;
using PipelineTest::uniformFrame;
using F = Vantrel::FullFrameFormat;

namespace
{

// The processor is a temporary, so nothing but the returned frame outlives the call.
std::unique_ptr<Vantrel::IFrame> convert(Vantrel::FrameFormat const& destination,
                                         std::unique_ptr<Vantrel::IImageFrame> frame)
{
    return ImageColourspace(destination).onNewImage(std::move(frame));
}

// A reference dynamic_cast throws std::bad_cast when the result is not an image frame, which fails
// the test instead of dereferencing null.
cv::Mat const& imageOf(Vantrel::IFrame const& frame)
{
    return dynamic_cast<Vantrel::IImageFrame const&>(frame).image();
}

} // namespace

// Channels are listed in storage order: an RGB pixel (10, 20, 30) has red 10.
TEST(ImageColourspace, EveryTableRowReordersChannelsAndAddsOrDropsAlpha)
{
    // Each row fills a 2x3 frame with one pixel value and checks the last pixel (1,2), so a
    // conversion that touched only the start of the frame would fail.
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        std::vector<double> in;
        std::vector<double> out;
    };
    std::vector<double> const rgb = {10, 20, 30};
    std::vector<double> const rgba = {10, 20, 30, 40};
    // ARGB stores alpha first, so (10,20,30,40) has alpha 10: to RGB it gives (20,30,40) and to
    // BGR (40,30,20). The four rows after the U8 block reuse channel-order pairs already listed,
    // which is why 18 rows still match a table of 14.
    Case const cases[] = {
        {F::RGB_U8(), F::BGR_U8(), rgb, {30, 20, 10}},
        {F::RGB_U8(), F::RGBA_U8(), rgb, {10, 20, 30, 255}},
        {F::RGB_U8(), F::BGRA_U8(), rgb, {30, 20, 10, 255}},
        {F::BGR_U8(), F::RGB_U8(), rgb, {30, 20, 10}},
        {F::BGR_U8(), F::RGBA_U8(), rgb, {30, 20, 10, 255}},
        {F::BGR_U8(), F::BGRA_U8(), rgb, {10, 20, 30, 255}},
        {F::RGBA_U8(), F::RGB_U8(), rgba, {10, 20, 30}},
        {F::RGBA_U8(), F::BGR_U8(), rgba, {30, 20, 10}},
        {F::RGBA_U8(), F::BGRA_U8(), rgba, {30, 20, 10, 40}},
        {F::BGRA_U8(), F::RGB_U8(), rgba, {30, 20, 10}},
        {F::BGRA_U8(), F::BGR_U8(), rgba, {10, 20, 30}},
        {F::BGRA_U8(), F::RGBA_U8(), rgba, {30, 20, 10, 40}},
        {F::ARGB_U8(), F::RGB_U8(), rgba, {20, 30, 40}},
        {F::ARGB_U8(), F::BGR_U8(), rgba, {40, 30, 20}},
        // The rows hold for every depth; an added alpha is the depth's maximum.
        {F::RGB_U16(), F::BGR_U16(), {1000, 40000, 65535}, {65535, 40000, 1000}},
        {F::BGR_F32(), F::BGRA_F32(), {0.25, -1.5, 7.0}, {0.25, -1.5, 7.0, 1.0}},
        {F::BGR_U16(), F::BGRA_U16(), {1, 2, 3}, {1, 2, 3, 65535}},
        {F::ARGB_U15plus1(), F::RGB_U15plus1(), {32768, 1, 2, 3}, {1, 2, 3}},
    };
    for (Case const& c : cases)
    {
        std::string const name = Vantrel::FrameFormat::toString(c.source) + " -> " +
                                 Vantrel::FrameFormat::toString(c.destination);
        auto result = convert(c.destination, uniformFrame(c.source, 2, 3, c.in));
        ASSERT_NE(result, nullptr) << name;
        EXPECT_EQ(result->format(), c.destination) << name;
        EXPECT_EQ(result->rows(), 2) << name;
        EXPECT_EQ(result->cols(), 3) << name;
        EXPECT_EQ(pixelAt(imageOf(*result), 1, 2), c.out) << name;
    }
    // The 14 distinct channel-order pairs above, one per table entry.
    EXPECT_EQ(ImageColourspace::openCvConversion.size(), 14u);
}

TEST(ImageColourspace, EqualFormatsShareThePixels)
{
    // Equal formats hand the same pixel buffer on, with no copy.
    auto frame = uniformFrame(F::BGRA_F32(), 2, 2, {0.5, 0.5, 0.5, 1.0});
    uchar const* const pixels = frame->image().data;
    auto result = convert(F::BGRA_F32(), std::move(frame));
    EXPECT_EQ(imageOf(*result).data, pixels);
}

// Pixels over raw file bytes belong to their frame alone: a pass-through
// result must carry its own copy, or it would read a buffer the pool has
// handed out again.
TEST(ImageColourspace, EqualFormatsCopyPixelsThatBelongToARawFrame)
{
    // Byte i holds i+1, so pixel (1,3) starts at byte (1*4+3)*3 = 21 and reads 22, 23, 24.
    SelfPruningMemoryPool<HostMemoryResource, false> pool; // holds only this frame's buffer
    int const rows = 2, cols = 4, bytes = rows * cols * 3;
    auto data = std::make_unique<MemoryAccess>(pool, bytes);
    for (int i = 0; i < bytes; ++i)
    {
        data->data()[i] = static_cast<unsigned char>(i + 1);
    }
    auto raw = std::make_unique<RawFrameData>(std::move(data), Offset(0), End(0));
    auto frame = Vantrel::FullFrame::createRaw(F::RGB_U8(), rows, cols, std::move(raw));

    auto result = convert(F::RGB_U8(), std::move(frame)); // the input frame and its buffer are gone
    // The pool holds only one buffer, so this gets the buffer the input frame just released, and
    // 0xEE then overwrites it.
    MemoryAccess reused(pool, bytes);                      // the same buffer, handed out again
    std::memset(reused.data(), 0xEE, bytes);

    cv::Mat const& image = imageOf(*result);
    // A shared result would point at the reused buffer and read 0xEE instead of the original
    // bytes.
    EXPECT_NE(image.data, reused.data());
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(pixelAt(image, 1, 3), (std::vector<double>{22, 23, 24}));
}

// ARGB to RGBA and the YCrCb source have no table row. RGB_U8 to RGBA_F32 has a row, but the
// result stays CV_8UC4 where the float format needs CV_32FC4. A packed frame and a null frame give
// the same FullFrame message.
TEST(ImageColourspace, RefusesPairsWithoutARowAndFramesItCannotTake)
{
    EXPECT_EQ(messageOf([] { convert(F::RGBA_U8(), uniformFrame(F::ARGB_U8(), 1, 1, {1, 2, 3, 4})); }),
              "Colourspace conversion is not supported from RGBA_U8_ARGB to RGBA_U8_RGBA");
    EXPECT_EQ(messageOf([] { convert(F::RGB_U8(), uniformFrame(F::YCBCR_ITU_T871_YCRCB_U8(), 1, 1, {1, 2, 3})); }),
              "Colourspace conversion is not supported from YCbCr_ITU_T871_U8_YCrCb to RGB_U8_RGB");
    // The row exists, but the result keeps 8-bit samples, which the float format refuses.
    EXPECT_EQ(messageOf([] { convert(F::RGBA_F32(), uniformFrame(F::RGB_U8(), 1, 1, {1, 2, 3})); }),
              "Frame format RGBA_F32_RGBA needs OpenCV type " + std::to_string(CV_32FC4) +
                  " and is incompatible with supplied image of type " + std::to_string(CV_8UC4));
    EXPECT_EQ(messageOf([] {
                  convert(F::RGB_U8(),
                          Vantrel::PackedFrame::create(Vantrel::PackedFrameFormat::RGB_DPX_FILLED_U10(), 1, 1));
              }),
              "Can only convert FullFrame images");
    EXPECT_EQ(messageOf([] { convert(F::RGB_U8(), nullptr); }), "Can only convert FullFrame images");
}
