/*
 * Tests how full and packed image frames are built over OpenCV matrices. Two tables map each
 * accepted format to the OpenCV type of its matrix. Constructors check the format, sizes and byte
 * counts, and their thrown messages are compared word for word. Packed frames keep a matrix of
 * pixel groups while reporting rows and columns in pixels. Raw frame data drawn from a
 * SelfPruningMemoryPool is wrapped in place, and the tests follow its buffer back to the pool
 * after moves, failed construction and clones, using an idle-buffer probe.
 */
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/SelfPruningMemoryPool.h"

#include "ExceptionText.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cstring>
#include <functional>
#include <memory>

using Vantrel::FrameFormat;
using Vantrel::FullFrame;
using Vantrel::PackedFrame;
using Vantrel::Frame::Origin;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;
using Pool = SelfPruningMemoryPool<HostMemoryResource, true>;

using vnttest::messageOf;

namespace
{

// Builds RGBA formats with 10- or 12-bit channels in 8-byte, 4-sample pixels; these have no named
// constructor but do appear in the full-frame table.
FrameFormat rgbaSixteenBit(Vantrel::ChannelType type, char const* order)
{
    return {Vantrel::Colourspace::RGBA, type, PixelPacking(Bytes(8), Samples(4), Pixels{1, 1}), order};
}

// Raw frame data of size bytes (pattern filled) at the given offset and end.
std::unique_ptr<RawFrameData> rawData(IMemoryPool& pool, unsigned long size, unsigned long offset = 0,
                                      unsigned long end = 0)
{
    auto access = std::make_unique<MemoryAccess>(pool, size);
    for (unsigned long i = 0; i < size; ++i)
    {
        // The pattern i*7+1 wraps modulo 256, so neighbouring bytes differ and copies and offsets
        // can be checked by content.
        access->data()[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    // Offset and end mark the pixel bytes inside the buffer. With end left at 0, the tests below
    // take the pixels to run to the end of the buffer.
    return std::make_unique<RawFrameData>(std::move(access), Offset(offset), End(end));
}

// True when the pool has an idle buffer: a request of any size is served
// without making a new one.
bool hasIdleBuffer(Pool& pool)
{
    // count() rises only when acquire has to make a buffer, so an unchanged count means an idle
    // buffer was reused.
    unsigned long const before = pool.count();
    IMemoryResource* const probe = pool.acquire(0);
    bool const idle = pool.count() == before;
    pool.release(probe);
    return idle;
}

} // namespace

TEST(FullFrame, TableHoldsTheTwentySevenFullFormats)
{
    struct Row
    {
        FrameFormat format;
        int type;
    };
    Row const rows[] = {
        {F::RGB_U8(), CV_8UC3},        {F::BGR_U8(), CV_8UC3},
        {F::RGB_U10(), CV_16UC3},      {F::BGR_U10(), CV_16UC3},
        {F::RGB_U12(), CV_16UC3},      {F::BGR_U12(), CV_16UC3},
        {F::RGB_U15plus1(), CV_16UC3}, {F::BGR_U15plus1(), CV_16UC3},
        {F::RGB_U16(), CV_16UC3},      {F::BGR_U16(), CV_16UC3},
        {F::RGB_F32(), CV_32FC3},      {F::BGR_F32(), CV_32FC3},
        {F::RGBA_U8(), CV_8UC4},       {F::BGRA_U8(), CV_8UC4},
        {F::ARGB_U8(), CV_8UC4},       {rgbaSixteenBit(Vantrel::ChannelType::U10, "RGBA"), CV_16UC4},
        {rgbaSixteenBit(Vantrel::ChannelType::U10, "BGRA"), CV_16UC4},
        {rgbaSixteenBit(Vantrel::ChannelType::U12, "RGBA"), CV_16UC4},
        {rgbaSixteenBit(Vantrel::ChannelType::U12, "BGRA"), CV_16UC4},
        {F::ARGB_U15plus1(), CV_16UC4}, {F::BGRA_U16(), CV_16UC4},
        {F::RGBA_F32(), CV_32FC4},     {F::BGRA_F32(), CV_32FC4},
        {F::YCBCR_ITU_T871_YCBCR_U8(), CV_8UC3}, {F::YCBCR_ITU_T871_YCBCR_F32(), CV_32FC3},
        {F::YCBCR_ITU_T871_YCRCB_U8(), CV_8UC3}, {F::YCOCGA_COCGAY_U8(), CV_8UC4},
    };
    // Equal sizes plus one successful lookup per row pin the table to exactly these formats.
    ASSERT_EQ(FullFrame::openCvType.size(), std::size(rows));
    for (Row const& row : rows)
    {
        SCOPED_TRACE(FrameFormat::toString(row.format));
        EXPECT_TRUE(FullFrame::is(row.format));
        EXPECT_FALSE(PackedFrame::is(row.format));
        EXPECT_EQ(FullFrame::openCvType.at(row.format), row.type);
        // The matrix element size must equal the format's bytes per pixel; for example, CV_16UC3
        // is 6 bytes, as in RGB_U16's 6,3,1x1.
        EXPECT_EQ(static_cast<std::uint32_t>(CV_ELEM_SIZE(row.type)), row.format.pixelPacking.bytes());
    }
    FrameFormat lowerCase = F::RGB_U8();
    lowerCase.channelFormat = "rgb";
    // The lookup matches the channel format exactly, so lower-case letters miss, and YCbCr U10 has
    // no full entry.
    EXPECT_FALSE(FullFrame::is(lowerCase));
    EXPECT_FALSE(FullFrame::is(F::YCBCR_ITU_T871_YCBCR_U10()));
}

TEST(PackedFrame, TableHoldsTheTwelvePackedFormats)
{
    struct Row
    {
        FrameFormat format;
        int type;
    };
    Row const rows[] = {
        {P::RGB_DPX_FILLED_U10(), 4},  {P::BGR_DPX_FILLED_U10(), 4},         {P::RGB_DPX_PACKED_U12(), 64},
        {P::BGR_DPX_PACKED_U12(), 64}, {P::RGB_SMPTE_2110_U12(), 64},        {P::BGR_SMPTE_2110_U12(), 64},
        {P::RGB_DXT1_U8(), 56},        {P::YCBCR_ITU_T871_YUYV_422_U8(), 24}, {P::YCBCR_ITU_T871_9VN_422_U10(), 32},
        {P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), 12}, {P::YCBCR_ITU_T871_9VN_420_U8(), 40},
        {P::YCOCG_DXT5_U8(), 120},
    };
    // The size check plus one lookup per row pin the packed table to these twelve entries.
    ASSERT_EQ(PackedFrame::openCvType.size(), std::size(rows));
    for (Row const& row : rows)
    {
        SCOPED_TRACE(FrameFormat::toString(row.format));
        EXPECT_TRUE(PackedFrame::is(row.format));
        EXPECT_FALSE(FullFrame::is(row.format));
        EXPECT_EQ(PackedFrame::openCvType.at(row.format), row.type);
    }
}

TEST(ImageFrame, ConstructionErrorsNameWhatDoesNotFit)
{
    cv::Mat const eightBitFour(2, 2, CV_8UC4);
    Pool pool;
    FrameFormat const ycbcr10 = F::YCBCR_ITU_T871_YCBCR_U10();
    struct Case
    {
        char const* name;
        std::function<void()> construct;
        char const* message;
    };
    // The order of checks shows in these cases. The format lookup comes before the null raw-data
    // test. The size constructor tests columns before rows, so 5 columns fail first, while the
    // byte-vector constructor tests rows first. packedRows refuses three 1-byte channels for a
    // 9-byte group. The expected 72 bytes come from 4 rows x (4/2) groups x 9 bytes.
    Case const cases[] = {
        {"full frame of a non-full format", [&] { FullFrame frame(ycbcr10, 2, 2); },
         "OpenCV type not defined for frame format YCbCr_ITU_T871_U10_YCbCr"},
        {"format-only constructor", [&] { FullFrame frame(ycbcr10); },
         "OpenCV type not defined for frame format YCbCr_ITU_T871_U10_YCbCr"},
        {"raw constructor looks the format up first", [&] { FullFrame frame(ycbcr10, 1, 1, nullptr); },
         "OpenCV type not defined for frame format YCbCr_ITU_T871_U10_YCbCr"},
        {"wrong matrix type", [&] { FullFrame frame(F::BGRA_F32(), eightBitFour, Origin::TopLeft); },
         "Frame format RGBA_F32_BGRA needs OpenCV type 29 and is incompatible with supplied image of type 24"},
        {"empty matrix", [&] { FullFrame frame(F::RGB_U8(), cv::Mat(), Origin::TopLeft); },
         "Frame format RGB_U8_RGB needs OpenCV type 16 and is incompatible with supplied image of type 0"},
        {"null raw data", [&] { FullFrame frame(F::RGB_U8(), 1, 1, nullptr); }, "no rawFrameData"},
        {"packed null raw data", [&] { PackedFrame frame(P::RGB_DXT1_U8(), 4, 4, nullptr); }, "no rawFrameData"},
        {"packed raw data with a full format", [&] { PackedFrame frame(F::RGB_U8(), 4, 4, nullptr); },
         "OpenCV type not defined for frame format RGB_U8_RGB"},
        {"4:2:0 rows", [&] { PackedFrame frame(P::YCBCR_ITU_T871_9VN_420_U8(), 3, 4); },
         "Frame format row pixel packing of 2 pixels is incompatible with supplied image rows of 3"},
        {"DXT columns", [&] { PackedFrame frame(P::RGB_DXT1_U8(), 4, 6); },
         "Frame format column pixel packing of 4 pixels is incompatible with supplied image columns of 6"},
        {"columns are tested first", [&] { PackedFrame frame(P::YCBCR_ITU_T871_9VN_420_U8(), 3, 5); },
         "Frame format column pixel packing of 2 pixels is incompatible with supplied image columns of 5"},
        {"rows first over bytes",
         [&] { PackedFrame frame(P::YCBCR_ITU_T871_9VN_420_U8(), 3, 5, std::vector<unsigned char>(6)); },
         "Frame format row pixel packing of 2 pixels is incompatible with supplied image rows of 3"},
        {"block test", [&] { PackedFrame::packedRows(P::RGB_DPX_PACKED_U12(), CV_8UC3, 2); },
         "Mismatch in channel count between packing format (9) and underlying image matrix (1 bytes per channel, 3 "
         "channels)"},
        {"byte count over a vector",
         [&] { PackedFrame frame(P::RGB_DPX_PACKED_U12(), 4, 4, std::vector<unsigned char>(80)); },
         "Expecting input byte count 72 (4x2x9 matrix), got 80 bytes"},
        // Negative counts are refused before anything is sized by them (taken
        // as unsigned, -2 rows of 4:2:0 asked for 2^31 - 1 matrix rows).
        {"negative full rows", [&] { FullFrame frame(F::RGB_U8(), -1, 4); },
         "Frame size cannot be negative (-1 rows, 4 columns)"},
        {"negative full raw columns", [&] { FullFrame frame(F::RGB_U8(), 1, -3, rawData(pool, 3)); },
         "Frame size cannot be negative (1 rows, -3 columns)"},
        {"negative 4:2:0 rows", [&] { PackedFrame frame(P::YCBCR_ITU_T871_9VN_420_U8(), -2, 4); },
         "Frame size cannot be negative (-2 rows, 4 columns)"},
        {"negative packed rows over bytes",
         [&] { PackedFrame frame(P::YCBCR_ITU_T871_9VN_420_U8(), -2, 2, std::vector<unsigned char>(6)); },
         "Frame size cannot be negative (-2 rows, 2 columns)"},
        {"negative packed raw columns",
         [&] { PackedFrame frame(P::RGB_DXT1_U8(), 4, -4, rawData(pool, 8)); },
         "Frame size cannot be negative (4 rows, -4 columns)"},
    };
    // messageOf runs the lambda and yields the thrown text, so every wording above is fixed by
    // this test.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.construct), c.message);
    }
}

TEST(PackedFrame, CountsPixelsWhileItsMatrixCountsGroups)
{
    // 4x6 pixels in 2x2 groups give a 2x3 matrix, yet rows() and cols() still report pixels.
    PackedFrame frame(P::YCBCR_ITU_T871_9VN_420_U8(), 4, 6);
    EXPECT_EQ(frame.image().rows, 2);
    EXPECT_EQ(frame.image().cols, 3);
    EXPECT_EQ(frame.image().type(), 40);
    EXPECT_EQ(frame.rows(), 4);
    EXPECT_EQ(frame.cols(), 6);

    // A 1x1 group keeps the pixel and matrix sizes equal; cv::Size is written as columns first,
    // then rows.
    PackedFrame filled(P::RGB_DPX_FILLED_U10(), 3, 5);
    EXPECT_EQ(filled.image().size(), cv::Size(5, 3));
    PackedFrame none(P::YCOCG_DXT5_U8(), 0, 0);
    EXPECT_EQ(none.rows(), 0);
    // A group of 1 row leaves 2 rows as 2; a full format has 1x1 groups, so 7 columns stay 7.
    EXPECT_EQ(PackedFrame::packedRows(P::RGB_DPX_PACKED_U12(), 64, 2), 2);
    EXPECT_EQ(PackedFrame::packedColumns(F::BGRA_F32(), CV_32FC4, 7), 7);
}

TEST(PackedFrame, VectorConstructorCopiesTheBytes)
{
    std::vector<unsigned char> bytes(72);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] = static_cast<unsigned char>(i);
    }
    PackedFrame frame(P::RGB_DPX_PACKED_U12(), 4, 4, bytes);
    // The frame holds its own copy, so writing to the vector afterwards must not reach the matrix.
    bytes[0] = 99;
    using Group = cv::Vec<unsigned char, 9>;
    EXPECT_EQ(frame.image().at<Group>(0, 0)[0], 0);
    // This is the last byte: group (3,1), byte 8, lies at 3*18 + 9 + 8 = 71 of the 72 bytes.
    EXPECT_EQ(frame.image().at<Group>(3, 1)[8], 71);
}

TEST(ImageFrame, TopLeftSharesTheMatrixAndBottomLeftFlipsACopy)
{
    cv::Mat image(3, 2, CV_8UC3);
    for (int row = 0; row < 3; ++row)
    {
        image.row(row).setTo(cv::Scalar::all(row * 10));
    }
    // With TopLeft the frame shares the caller's data, so a later write to the caller's matrix is
    // visible through it.
    FullFrame shared(F::RGB_U8(), image, Origin::TopLeft);
    image.at<cv::Vec3b>(0, 0) = cv::Vec3b(1, 2, 3);
    EXPECT_EQ(shared.image().at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));

    // Origin 7, not TopLeft, flips the rows into a new matrix: row 2 (all 20) comes first, and the
    // written pixel moves to row 2.
    FullFrame flipped(F::RGB_U8(), image, static_cast<Origin>(7));
    EXPECT_EQ(flipped.image().at<cv::Vec3b>(0, 1), cv::Vec3b(20, 20, 20));
    EXPECT_EQ(flipped.image().at<cv::Vec3b>(2, 0), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(image.at<cv::Vec3b>(2, 0), cv::Vec3b(20, 20, 20)) << "the caller's matrix is unchanged";
}

TEST(ImageFrame, MovingLeavesTheFormatAndTakesThePixels)
{
    Pool pool;
    FullFrame source(F::BGRA_U8(), 2, 2, rawData(pool, 16));
    FullFrame moved(std::move(source));
    // A move leaves the source its format and type but empties its matrix and raw data.
    EXPECT_EQ(source.format(), F::BGRA_U8());
    // The class's type table hides the accessor of the same name.
    EXPECT_EQ(static_cast<Vantrel::IImageFrame&>(source).openCvType(), CV_8UC4);
    EXPECT_TRUE(source.image().empty());
    EXPECT_FALSE(source.containsRawFrameData());
    EXPECT_EQ(messageOf([&] { source.rawFrameData(); }), "ImageFrame does not contain any raw data");
    EXPECT_TRUE(moved.containsRawFrameData());

    // Moving a frame onto itself through a reference must keep its raw data. The pool then has no
    // idle buffer, because the frame still holds it.
    FullFrame& alias = moved;
    moved = std::move(alias);
    EXPECT_TRUE(moved.containsRawFrameData()) << "self-assignment changes nothing";
    EXPECT_FALSE(hasIdleBuffer(pool));

    FullFrame plain(F::BGRA_U8(), 1, 1);
    // Overwriting a frame that holds raw data gives its buffer back to the pool.
    moved = std::move(plain);
    EXPECT_FALSE(moved.containsRawFrameData());
    EXPECT_EQ(moved.rows(), 1);
    EXPECT_TRUE(hasIdleBuffer(pool)) << "the overwritten frame's raw bytes went back to the pool";
}

TEST(FullFrame, RawDataIsWrappedWithoutCopyAndCheckedInSixtyFourBits)
{
    Pool pool;
    // The buffer is 29 bytes with the pixels from offset 5: 29 - 5 = 24, which is 2 rows x 3
    // columns x 4 bytes of BGRA_U8.
    auto raw = rawData(pool, 2 * 3 * 4 + 5, 5);
    unsigned char* const pixels = raw->pixelData();
    auto frame = FullFrame::createRaw(F::BGRA_U8(), 2, 3, std::move(raw));
    EXPECT_TRUE(frame->containsRawFrameData());
    // The data is wrapped in place: the matrix points at the raw data's pixel bytes.
    EXPECT_EQ(frame->image().data, pixels);
    EXPECT_EQ(frame->rows(), 2);
    EXPECT_EQ(frame->cols(), 3);

    // One byte short and one byte too many are both refused. The moved-from pointer ends null, and
    // its buffer is back in the pool.
    for (unsigned long size : {23ul, 25ul})
    {
        Pool local;
        auto wrongSize = rawData(local, size);
        EXPECT_EQ(messageOf([&] { FullFrame::createRaw(F::BGRA_U8(), 2, 3, std::move(wrongSize)); }),
                  "Expecting input data byte count 24, got " + std::to_string(size));
        EXPECT_EQ(wrongSize, nullptr);
        EXPECT_TRUE(hasIdleBuffer(local));
    }

    // 65535 x 65535 pixels of 16 bytes: the count is compared in full, not in 32 bits.
    Pool small;
    auto tiny = rawData(small, 16);
    // The expected count 68717379600 is 65535 * 65535 * 16, and the message prints it in full.
    EXPECT_EQ(messageOf([&] { FullFrame::createRaw(F::BGRA_F32(), 65535, 65535, std::move(tiny)); }),
              "Expecting input data byte count 68717379600, got 16");

    Pool empty;
    auto nothing = rawData(empty, 0);
    // A zero-byte buffer fits 0 rows of any width, and the rows and columns stay as given.
    FullFrame zeroRows(F::RGB_U8(), 0, 5, std::move(nothing));
    EXPECT_EQ(zeroRows.rows(), 0);
    EXPECT_EQ(zeroRows.cols(), 5);
    EXPECT_EQ(zeroRows.image().total(), 0u);
}

TEST(ImageFrame, FailedRawConstructionGivesTheBufferBack)
{
    Pool pool;
    auto raw = rawData(pool, 80);
    // 80 bytes arrive where 72 are expected. Even though construction throws, the pointer has been
    // moved from and the buffer must be back in the pool.
    EXPECT_THROW(PackedFrame::createRaw(P::RGB_DPX_PACKED_U12(), 4, 4, std::move(raw)), std::runtime_error);
    EXPECT_EQ(raw, nullptr);
    EXPECT_TRUE(hasIdleBuffer(pool));
}

TEST(PackedFrame, RawDataStartsAtItsOffset)
{
    Pool pool;
    // 16 header bytes come first, then 72 pixel bytes for 4 rows x 2 groups x 9 bytes.
    auto raw = rawData(pool, 16 + 72, 16);
    unsigned char* const start = raw->rawData().data();
    PackedFrame frame(P::RGB_SMPTE_2110_U12(), 4, 4, std::move(raw));
    EXPECT_EQ(frame.image().data, start + 16);
    EXPECT_TRUE(frame.containsRawFrameData());
    EXPECT_EQ(frame.rows(), 4);
    EXPECT_EQ(frame.cols(), 4);
}

TEST(ImageFrame, CloneCopiesIntoNewMemory)
{
    Pool pool;
    // Raw data whose end lies before the end of its buffer.
    PackedFrame packed(P::RGB_DPX_FILLED_U10(), 2, 2, rawData(pool, 40, 8, 24));
    // Clone copies the whole 40-byte buffer, header and tail included, and keeps offset 8 and end
    // 24. The 24 - 8 = 16 bytes between them are the 2x2 pixels of 4 bytes each.
    auto packedCopy = packed.clone();
    ASSERT_NE(dynamic_cast<PackedFrame*>(packedCopy.get()), nullptr);
    RawFrameData const& copied = packedCopy->rawFrameData();
    EXPECT_EQ(copied.rawData().dataSize(), 40u);
    EXPECT_EQ(copied.pixelDataOffset(), 8u);
    EXPECT_EQ(copied.pixelDataEnd(), 24u);
    EXPECT_NE(copied.pixelData(), packed.rawFrameData().pixelData());
    EXPECT_EQ(std::memcmp(copied.rawData().data(), packed.rawFrameData().rawData().data(), 40), 0);
    EXPECT_EQ(packedCopy->rows(), 2);
    EXPECT_EQ(packedCopy->cols(), 2);

    cv::Mat image(4, 3, CV_32FC4, cv::Scalar(0.25f, 0.5f, 0.75f, 1.0f));
    // A 2x2 view into a 4x3 matrix is not continuous; its clone must be a continuous copy with
    // equal values and no raw data.
    FullFrame view(F::BGRA_F32(), image(cv::Rect(1, 1, 2, 2)), Origin::TopLeft);
    auto fullCopy = view.clone();
    ASSERT_NE(dynamic_cast<FullFrame*>(fullCopy.get()), nullptr);
    EXPECT_FALSE(fullCopy->containsRawFrameData());
    EXPECT_TRUE(fullCopy->image().isContinuous());
    EXPECT_NE(fullCopy->image().data, view.image().data);
    EXPECT_EQ(cv::norm(fullCopy->image(), view.image(), cv::NORM_INF), 0.0);

    FullFrame formatOnly(F::RGB_U8());
    EXPECT_TRUE(formatOnly.image().empty());
    // A format-only frame has an empty matrix of type 0, so clone fails the same type check as
    // construction from an empty matrix.
    EXPECT_EQ(messageOf([&] { formatOnly.clone(); }),
              "Frame format RGB_U8_RGB needs OpenCV type 16 and is incompatible with supplied image of type 0");
}
