/*
 * Tests the frame format descriptions: the text and packing strings that each named full and
 * packed format prints, and the strict order used when formats serve as keys. Two hand-written
 * tables list the named formats in ascending key order. A helper walks neighbouring pairs to check
 * that operator< holds in one direction only and that the two differ. Further cases pin down which
 * fields the order compares first, how out-of-range enumeration values print, and that each
 * named-format call builds a fresh value.
 */
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <vector>

using Vantrel::ChannelType;
using Vantrel::Colourspace;
using Vantrel::FrameFormat;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// One table row: a format, its expected FrameFormat text, and its packing string, which reads as
// bytes, samples, then the pixel group as rows x columns.
struct NamedFormat
{
    FrameFormat format;
    char const* text;
    char const* packing;
};

// Every named format in key order, with its text and packing written out
// by hand.
std::vector<NamedFormat> const fullFormatsInOrder = {
    {F::BGR_U8(), "RGB_U8_BGR", "3,3,1x1"},
    {F::RGB_U8(), "RGB_U8_RGB", "3,3,1x1"},
    {F::BGR_U10(), "RGB_U10_BGR", "6,3,1x1"},
    {F::RGB_U10(), "RGB_U10_RGB", "6,3,1x1"},
    {F::BGR_U12(), "RGB_U12_BGR", "6,3,1x1"},
    {F::RGB_U12(), "RGB_U12_RGB", "6,3,1x1"},
    {F::BGR_U15plus1(), "RGB_U15plus1_BGR", "6,3,1x1"},
    {F::RGB_U15plus1(), "RGB_U15plus1_RGB", "6,3,1x1"},
    {F::BGR_U16(), "RGB_U16_BGR", "6,3,1x1"},
    {F::RGB_U16(), "RGB_U16_RGB", "6,3,1x1"},
    {F::BGR_F32(), "RGB_F32_BGR", "12,3,1x1"},
    {F::RGB_F32(), "RGB_F32_RGB", "12,3,1x1"},
    {F::ARGB_U8(), "RGBA_U8_ARGB", "4,4,1x1"},
    {F::BGRA_U8(), "RGBA_U8_BGRA", "4,4,1x1"},
    {F::RGBA_U8(), "RGBA_U8_RGBA", "4,4,1x1"},
    {F::ARGB_U15plus1(), "RGBA_U15plus1_ARGB", "8,4,1x1"},
    {F::BGRA_U16(), "RGBA_U16_BGRA", "8,4,1x1"},
    {F::BGRA_F32(), "RGBA_F32_BGRA", "16,4,1x1"},
    {F::RGBA_F32(), "RGBA_F32_RGBA", "16,4,1x1"},
    {F::YCBCR_ITU_T871_YCBCR_U8(), "YCbCr_ITU_T871_U8_YCbCr", "3,3,1x1"},
    {F::YCBCR_ITU_T871_YCRCB_U8(), "YCbCr_ITU_T871_U8_YCrCb", "3,3,1x1"},
    {F::YCBCR_ITU_T871_YCBCR_U10(), "YCbCr_ITU_T871_U10_YCbCr", "6,3,1x1"},
    {F::YCBCR_ITU_T871_YCBCR_F32(), "YCbCr_ITU_T871_F32_YCbCr", "12,3,1x1"},
    {F::YCOCGA_COCGAY_U8(), "YCoCgA_U8_CoCgAY", "4,4,1x1"},
};

// Packed formats need not give a whole byte count per sample or a 1x1 group: 4,3,1x1 fits three
// samples in 4 bytes, and 9,6,1x2 fits two pixels' six samples in 9 bytes.
std::vector<NamedFormat> const packedFormatsInOrder = {
    {P::RGB_DXT1_U8(), "RGB_U8_RGB-DXT1", "8,48,4x4"},
    {P::BGR_DPX_FILLED_U10(), "RGB_U10_BGR-DPX-FILLED", "4,3,1x1"},
    {P::RGB_DPX_FILLED_U10(), "RGB_U10_RGB-DPX-FILLED", "4,3,1x1"},
    {P::BGR_DPX_PACKED_U12(), "RGB_U12_BGR-DPX-PACKED", "9,6,1x2"},
    {P::BGR_SMPTE_2110_U12(), "RGB_U12_BGR-SMPTE-2110", "9,6,1x2"},
    {P::RGB_DPX_PACKED_U12(), "RGB_U12_RGB-DPX-PACKED", "9,6,1x2"},
    {P::RGB_SMPTE_2110_U12(), "RGB_U12_RGB-SMPTE-2110", "9,6,1x2"},
    {P::YCBCR_ITU_T871_YUYV_422_U8(), "YCbCr_ITU_T871_U8_YUYV-422", "4,4,1x2"},
    {P::YCBCR_ITU_T871_9VN_420_U8(), "YCbCr_ITU_T871_U8_9VN-420", "6,6,2x2"},
    {P::YCBCR_ITU_T871_9VN_422_U10(), "YCbCr_ITU_T871_U10_9VN-422", "5,4,1x2"},
    {P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), "YCbCrA_ITU_T871_U12_9VN-4224-HYBRID", "8,6,1x2"},
    {P::YCOCG_DXT5_U8(), "YCoCg_U8_YCoCg-DXT5", "16,48,4x4"},
};

// The format is taken by value, so the caller's copy stays unchanged; this builds formats that no
// named constructor gives.
FrameFormat withChannelFormat(FrameFormat format, char const* channelFormat)
{
    format.channelFormat = channelFormat;
    return format;
}

// Each neighbouring pair is checked in both directions and for inequality. A table out of order,
// or an operator< that disagrees with equality, then fails at the entry named in the trace.
void expectStrictlyIncreasing(std::vector<NamedFormat> const& formats)
{
    for (std::size_t i = 1; i < formats.size(); ++i)
    {
        SCOPED_TRACE(formats[i].text);
        EXPECT_TRUE(formats[i - 1].format < formats[i].format);
        EXPECT_FALSE(formats[i].format < formats[i - 1].format);
        EXPECT_NE(formats[i - 1].format, formats[i].format);
    }
}

} // namespace

TEST(FrameFormat, NamedFormatsPrintTheirTextAndPacking)
{
    // Both tables hold NamedFormat values, so one loop covers full and packed formats alike.
    for (auto const& group : {fullFormatsInOrder, packedFormatsInOrder})
    {
        for (NamedFormat const& named : group)
        {
            SCOPED_TRACE(named.text);
            EXPECT_EQ(FrameFormat::toString(named.format), named.text);
            EXPECT_EQ(PixelPacking::toString(named.format.pixelPacking), named.packing);
        }
    }
}

TEST(FrameFormat, NamedFormatsAreListedInKeyOrder)
{
    expectStrictlyIncreasing(fullFormatsInOrder);
    expectStrictlyIncreasing(packedFormatsInOrder);
}

TEST(FrameFormat, OrderComparesNumbersBeforeTheChannelFormat)
{
    struct Case
    {
        FrameFormat lower;
        FrameFormat higher;
        char const* why;
    };
    FrameFormat const oneByTwo = F::RGB_U8();
    FrameFormat twoByOne = oneByTwo;
    FrameFormat oneByTwoGroup = oneByTwo;
    // Bytes and samples are the same and only the group differs, 1x2 against 2x1. Rows are
    // compared before columns, so 1x2 sorts first.
    oneByTwoGroup.pixelPacking = PixelPacking(Bytes(3), Samples(3), Pixels{1, 2});
    twoByOne.pixelPacking = PixelPacking(Bytes(3), Samples(3), Pixels{2, 1});
    // Numeric fields decide before the channel format. For example, RGB sorts before BGRA because
    // the colour space differs. The channel format is then compared character by character and by
    // case, and a shorter prefix comes first.
    Case const cases[] = {
        {P::RGB_DPX_PACKED_U12(), P::RGB_SMPTE_2110_U12(), "equal numbers: DPX before SMPTE"},
        {F::BGR_U8(), F::RGB_U8(), "equal numbers: BGR before RGB"},
        {F::RGB_U8(), F::BGRA_U8(), "colour space before channel format"},
        {F::RGB_U16(), F::RGB_F32(), "channel type"},
        {F::RGB_U8(), P::RGB_DXT1_U8(), "byte count 3 before 8"},
        {F::YCBCR_ITU_T871_YCBCR_U8(), F::YCBCR_ITU_T871_YCRCB_U8(), "YCbCr before YCrCb"},
        {withChannelFormat(F::BGRA_U8(), "BGR"), F::BGRA_U8(), "a prefix orders first"},
        {withChannelFormat(F::RGB_U8(), "RGB"), withChannelFormat(F::RGB_U8(), "rgb"), "case matters"},
        {oneByTwoGroup, twoByOne, "group rows before columns"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(c.lower < c.higher);
        EXPECT_FALSE(c.higher < c.lower);
        EXPECT_NE(c.lower, c.higher);
    }
    // The format text leaves the pixel group out, so these two print alike yet compare unequal.
    EXPECT_EQ(FrameFormat::toString(oneByTwoGroup), FrameFormat::toString(twoByOne));
}

TEST(FrameFormat, OutOfRangeEnumerationsPrintUnsigned)
{
    FrameFormat format = F::RGB_U8();
    // Colourspace 6 prints as a number in brackets in place of a colourspace name.
    format.colourspace = static_cast<Colourspace>(6);
    EXPECT_EQ(FrameFormat::toString(format), "(Unknown Colourspace 6)_U8_RGB");
    // The largest 32-bit value prints as 4294967295 rather than as a negative number.
    EXPECT_EQ(FrameFormat::toString(static_cast<ChannelType>(4294967295u)), "(Unknown ChannelType 4294967295)");
    EXPECT_EQ(PixelPacking::toString(PixelPacking(Bytes(0), Samples(0), Pixels{0, 0})), "0,0,0x0");
}

TEST(FrameFormat, EachCallReturnsAnIndependentValue)
{
    FrameFormat first = F::BGRA_F32();
    // Changing the channel format of one returned value must not reach the result of the next
    // call.
    first.channelFormat[0] = 'X';
    EXPECT_EQ(F::BGRA_F32().channelFormat, "BGRA");
    EXPECT_EQ(P::YCOCG_DXT5_U8(), P::YCOCG_DXT5_U8());
}
