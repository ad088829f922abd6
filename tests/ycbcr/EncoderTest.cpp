/*
 * Checks that Kalvio::ImageRGBtoYCbCr42x turns full RGB frames into four packed YCbCr layouts byte
 * for byte, using frames built and read by the ycbcrtest helpers. expectEncodes drives each layout
 * test: it builds a source frame from a case's pixels, encodes it, and compares the packed frame's
 * format, size and bytes against hand-worked lists. A separate test pins the colour equations
 * themselves. The last two tests check the exact exception messages for sizes that split a pixel
 * group and for sources the encoder does not accept, and that an encoder keeps working after it
 * has thrown.
 */
#include "YCbCrTestSupport.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageRGBtoYCbCr42x.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using namespace ycbcrtest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// One encoding example: pixels in, the exact packed bytes out, with the name shown in the trace of
// any failure.
struct EncodeCase
{
    std::string name;
    // Format of the frame built from the pixels; its channel order and channel type decide how
    // each Pixel's numbers are read.
    Vantrel::FrameFormat source;
    // Size in pixels; it must be a whole number of the destination's pixel groups, or the encoder
    // throws, as the size test below shows.
    int rows;
    int cols;
    std::vector<Pixel> pixels; // row after row, in the source's channel order
    // Packed bytes for the whole rows by cols image, packed rows one after another; a 2-row
    // 9VN-420 case is a single packed row.
    ByteList expected;
};

// Encodes each case through the processor and checks the bytes and the
// geometry; then the case repeated eight times across, so that its pixels
// also go through the kernels' vector code, which takes four at a time.
void expectEncodes(Vantrel::FrameFormat const& destination, std::vector<EncodeCase> const& cases)
{
    // One encoder serves every case and both widths, so any state left over from one frame would
    // show up as a wrong byte in a later case.
    Kalvio::ImageRGBtoYCbCr42x encoder(destination);
    // Pixel rows per packed element: 2 for 9VN-420, whose row packing is 2 pixels as the size
    // test's message shows, and 1 for the pair layouts; a 4-row 4:2:0 case therefore holds 2
    // packed rows of expected bytes.
    int const elementRows = static_cast<int>(destination.pixelPacking.pixels().rows);
    for (EncodeCase const& c : cases)
    {
        for (int times : {1, 8})
        {
            SCOPED_TRACE(c.name + (times > 1 ? ", repeated across" : ""));
            // The width grows times-fold while the rows stay as they are, so a 1x2 case becomes
            // 1x16: eight copies of the pair side by side.
            std::unique_ptr<Vantrel::IFrame> result = encoder.onNewImage(
                fullFrame(c.source, c.rows, c.cols * times, repeatedAcross(c.pixels, c.rows, times)));
            // A null result or a frame of any other type fails the ASSERT, which returns from the
            // whole helper and skips the remaining cases.
            auto const* packed = dynamic_cast<Vantrel::PackedFrame const*>(result.get());
            ASSERT_NE(packed, nullptr);
            EXPECT_EQ(packed->format(), destination);
            // Rows and columns are counted in pixels, not in packed elements.
            EXPECT_EQ(packed->rows(), c.rows);
            EXPECT_EQ(packed->cols(), c.cols * times);
            // Each expected packed row is repeated the same number of times across, matching how
            // the source rows were widened.
            EXPECT_EQ(bytesOf(packed->image()), repeatedAcross(c.expected, c.rows / elementRows, times));
        }
    }
}

// Colours as (b, g, r, a) of 32-bit float BGRA, the writer's frame.
Pixel const black{0, 0, 0, 1};
Pixel const white{1, 1, 1, 1};
// Channel order is B, G, R, A, so red's 1 sits third and blue's first.
Pixel const red{0, 0, 1, 1};
Pixel const green{0, 1, 0, 1};
Pixel const blue{1, 0, 0, 1};

} // namespace

// The equations on their own, unclamped; the luma-only one must give the
// full conversion's luma to the last bit, or the hybrid's second pixel
// would drift from what a pixel of its colour encodes to elsewhere.
TEST(YCbCrColourEquations, LumaAloneIsBitForBitTheLumaOfTheFullConversion)
{
    // Each row gives the expected unclamped Y, Cb and Cr for one input; for red, Y = 0.299, Cb =
    // 0.5 - 0.168736 = 0.331264 and Cr = 0.5 + 0.5 = 1.0.
    struct Case
    {
        char const* name;
        double b, g, r;
        double y, cb, cr;
    };
    Case const cases[] = {
        {"red", 0, 0, 1, 0.299, 0.331264, 1.0},
        {"blue", 1, 0, 0, 0.114, 1.0, 0.418688},
        {"white", 1, 1, 1, 1.0, 0.5, 0.5},
        {"blue beyond full scale is not clamped", 2, 0, 0, 0.228, 1.5, 0.337376},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting at -1 means an output the equations never write fails the comparison instead of
        // passing by chance on zero.
        double y = -1, cb = -1, cr = -1, luma = -1;
        Kalvio::BgrToYuv(c.b, c.g, c.r, y, cb, cr);
        Kalvio::BgrToY(c.b, c.g, c.r, luma);
        // EXPECT_DOUBLE_EQ allows a few units in the last place; the exact, bit-for-bit comparison
        // is made by the loop below.
        EXPECT_DOUBLE_EQ(y, c.y);
        EXPECT_DOUBLE_EQ(cb, c.cb);
        EXPECT_DOUBLE_EQ(cr, c.cr);
        EXPECT_DOUBLE_EQ(luma, c.y);
    }

    // Compares the raw 64-bit patterns, so luma and y must match with no tolerance at all, and
    // -0.0 is told apart from 0.0.
    auto const bits = [](double v) {
        std::uint64_t word = 0;
        std::memcpy(&word, &v, sizeof word);
        return word;
    };
    // A fixed seed makes any failing triple come back on every run, and the failure message prints
    // it.
    std::mt19937 random(7);
    // Samples reach a quarter beyond 0..1 on each side, because the equations take unclamped
    // values.
    std::uniform_real_distribution<double> sample(-0.25, 1.25);
    for (int i = 0; i < 10000; ++i)
    {
        double const b = sample(random), g = sample(random), r = sample(random);
        double y = 0, cb = 0, cr = 0, luma = 0;
        Kalvio::BgrToYuv(b, g, r, y, cb, cr);
        Kalvio::BgrToY(b, g, r, luma);
        ASSERT_EQ(bits(luma), bits(y)) << b << " " << g << " " << r;
    }
}

// Out-of-range inputs are clamped to 0..1 first: sums above full scale count as full scale, and
// -0.5, 2.0, 1.5 become the yellow b 0, g 1, r 1. A NaN channel gives its pixel a Y code of 0 and
// the pair a Cb and Cr of 0.
TEST(YCbCrEncoder, Yuyv422PairsKeepTheirLumasAndTheMeanOfTheirChroma)
{
    // Each pair becomes Y0, Cb, Y1, Cr, with each code trunc(v * 255 + 0.5); red gives Y
    // trunc(76.745) = 76 and Cb trunc(84.97) = 84, and red then blue gives Cb trunc((0.331264 +
    // 1.0) / 2 * 255 + 0.5) = trunc(170.24) = 170.
    expectEncodes(P::YCBCR_ITU_T871_YUYV_422_U8(),
                  {
                      {"black", F::BGRA_F32(), 1, 2, {black, black}, {0, 128, 0, 128}},
                      {"white", F::BGRA_F32(), 1, 2, {white, white}, {255, 128, 255, 128}},
                      {"red", F::BGRA_F32(), 1, 2, {red, red}, {76, 84, 76, 255}},
                      {"green", F::BGRA_F32(), 1, 2, {green, green}, {150, 43, 150, 21}},
                      {"red then blue: the chroma is the pair's mean", F::BGRA_F32(), 1, 2, {red, blue},
                       {76, 170, 29, 181}},
                      {"two pairs, each with its own chroma", F::BGRA_F32(), 1, 4, {red, blue, green, green},
                       {76, 170, 29, 181, 150, 43, 150, 21}},
                      {"rows stay apart", F::BGRA_F32(), 2, 2, {red, red, white, white},
                       {76, 84, 76, 255, 255, 128, 255, 128}},
                      {"8-bit grey 128", F::BGR_U8(), 1, 2, {{128, 128, 128}, {128, 128, 128}}, {128, 128, 128, 128}},
                      // A fused multiply-add would take Cb just under one half: 127.
                      {"8-bit grey 194 keeps neutral chroma", F::BGR_U8(), 1, 2, {{194, 194, 194}, {194, 194, 194}},
                       {194, 128, 194, 128}},
                      {"RGB order: red first", F::RGB_U8(), 1, 2, {{255, 0, 0}, {255, 0, 0}}, {76, 84, 76, 255}},
                      {"BGRA alpha is never read", F::BGRA_U8(), 1, 2, {{0, 0, 255, 0}, {0, 0, 255, 77}},
                       {76, 84, 76, 255}},
                      {"ARGB alpha is never read", F::ARGB_U8(), 1, 2, {{13, 255, 0, 0}, {200, 255, 0, 0}},
                       {76, 84, 76, 255}},
                      {"U15plus1 above full scale counts as full scale", F::ARGB_U15plus1(), 1, 2,
                       {{0, 40000, 40000, 40000}, {0, 32768, 32768, 32768}}, {255, 128, 255, 128}},
                      {"16-bit white", F::BGR_U16(), 1, 2, {{65535, 65535, 65535}, {65535, 65535, 65535}},
                       {255, 128, 255, 128}},
                      {"floats outside 0..1 clamp: yellow", F::BGRA_F32(), 1, 2, {{-0.5, 2.0, 1.5, 1}, {0, 1, 1, 1}},
                       {226, 0, 226, 148}},
                      {"infinities clamp: yellow", F::BGR_F32(), 1, 2, {{-Inf, Inf, Inf}, {-Inf, Inf, Inf}},
                       {226, 0, 226, 148}},
                      {"NaN zeroes its Y and the pair's chroma", F::BGRA_F32(), 1, 2, {{NaN, 0.5, 0.5, 1}, white},
                       {0, 0, 255, 0}},
                  });
}

// Ten-bit codes are trunc(v * 1023 + 0.5), so white's Cb of 0.5 becomes 512 and its Y becomes
// 1023.
TEST(YCbCrEncoder, Vn422PacksTenBitCodesHighBytesFirst)
{
    // Each pair takes five bytes: the top eight bits of Cb, Y0, Cr and Y1, then a byte holding
    // their two low bits, Cb's highest. Red's codes 339, 306, 1023, 306 give 0x54, 0x4C, 0xFF,
    // 0x4C, then 3*64 + 2*16 + 3*4 + 2 = 238 = 0xEE.
    expectEncodes(P::YCBCR_ITU_T871_9VN_422_U10(),
                  {
                      {"black: Y 0, Cb Cr 512", F::BGRA_F32(), 1, 2, {black, black}, {0x80, 0x00, 0x80, 0x00, 0x00}},
                      {"white: Y 1023", F::BGRA_F32(), 1, 2, {white, white}, {0x80, 0xFF, 0x80, 0xFF, 0x33}},
                      {"red: Y 306, Cb 339, Cr 1023", F::BGRA_F32(), 1, 2, {red, red}, {0x54, 0x4C, 0xFF, 0x4C, 0xEE}},
                      {"green: Y 601, Cb 173, Cr 83", F::BGRA_F32(), 1, 2, {green, green},
                       {0x2B, 0x96, 0x14, 0x96, 0x5D}},
                      {"red then blue: Y 306 and 117, Cb 681, Cr 726", F::BGRA_F32(), 1, 2, {red, blue},
                       {0xAA, 0x4C, 0xB5, 0x1D, 0x69}},
                      {"8-bit grey 128: Y 514", F::BGRA_U8(), 1, 2, {{128, 128, 128, 0}, {128, 128, 128, 255}},
                       {0x80, 0x80, 0x80, 0x80, 0x22}},
                      {"clamped yellow: Y 906, Cb 0, Cr 595", F::BGR_F32(), 1, 2, {{-1, 1, 7}, {0, Inf, 1}},
                       {0x00, 0xE2, 0x94, 0xE2, 0x2E}},
                      {"NaN zeroes its Y and the pair's chroma", F::BGRA_F32(), 1, 2, {{0.5, NaN, 0.5, 1}, white},
                       {0x00, 0x00, 0x00, 0xFF, 0x03}},
                      {"RGB U15plus1 red, above full scale too", F::RGB_U15plus1(), 1, 2, {{32768, 0, 0}, {40000, 0, 0}},
                       {0x54, 0x4C, 0xFF, 0x4C, 0xEE}},
                  });
}

// Each 2x2 block becomes six bytes: the mean Cb, the mean Cr, then the Y of the top-left,
// top-right, bottom-left and bottom-right pixels. Blocks run left to right, then down by two rows.
TEST(YCbCrEncoder, Vn420BlocksKeepFourLumasAndTheMeanOfTheirChroma)
{
    // For the neutral-mean case, the Cb of blue, red, green and white are 1, 0.331264, 0.168736
    // and 0.5; they sum to 2.0, so the mean is 0.5, giving 128, and Cr works out the same way.
    expectEncodes(P::YCBCR_ITU_T871_9VN_420_U8(),
                  {
                      {"white", F::BGRA_F32(), 2, 2, {white, white, white, white}, {128, 128, 255, 255, 255, 255}},
                      {"black", F::BGRA_F32(), 2, 2, {black, black, black, black}, {128, 128, 0, 0, 0, 0}},
                      {"blue", F::BGRA_F32(), 2, 2, {blue, blue, blue, blue}, {255, 107, 29, 29, 29, 29}},
                      {"red", F::BGRA_F32(), 2, 2, {red, red, red, red}, {84, 255, 76, 76, 76, 76}},
                      {"green", F::BGRA_F32(), 2, 2, {green, green, green, green}, {43, 21, 150, 150, 150, 150}},
                      {"blue, red, green, white: neutral mean", F::BGRA_F32(), 2, 2, {blue, red, green, white},
                       {128, 128, 29, 76, 150, 255}},
                      {"two blocks side by side: checker, then red", F::BGRA_F32(), 2, 4,
                       {white, black, red, red, black, white, red, red},
                       {128, 128, 255, 0, 0, 255, 84, 255, 76, 76, 76, 76}},
                      {"two blocks one above the other", F::BGRA_F32(), 4, 2,
                       {green, green, green, green, blue, blue, blue, blue},
                       {43, 21, 150, 150, 150, 150, 255, 107, 29, 29, 29, 29}},
                      {"RGB order", F::RGB_U8(), 2, 2, {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}},
                       {84, 255, 76, 76, 76, 76}},
                      {"16-bit BGRA white, alpha never read", F::BGRA_U16(), 2, 2,
                       {{65535, 65535, 65535, 0}, {65535, 65535, 65535, 1}, {65535, 65535, 65535, 2},
                        {65535, 65535, 65535, 3}},
                       {128, 128, 255, 255, 255, 255}},
                      {"clamped yellow", F::BGR_F32(), 2, 2, {{-0.5, 2, 1.5}, {-Inf, Inf, Inf}, {0, 1, 1}, {0, 1, 1}},
                       {0, 148, 226, 226, 226, 226}},
                      {"NaN zeroes its Y and the block's chroma", F::BGRA_F32(), 2, 2, {{1, 1, NaN, 1}, white, white, white},
                       {0, 0, 0, 255, 255, 255}},
                  });
}

// Each pair is two little-endian 32-bit words. The first holds the first pixel's 10-bit Cr at the
// top, then the second pixel's 12-bit Y and its 10-bit alpha. The second holds the first pixel's
// alpha, then its Y and its Cb. Opaque white gives 512 << 22 + 4095 << 10 + 1023 = 0x803FFFFF,
// written FF FF 3F 80.
TEST(YCbCrEncoder, HybridTakesThePairsChromaFromItsFirstPixelAndKeepsBothAlphas)
{
    // Alpha 0 makes both alpha fields zero, leaving only the neutral Cr and Cb of 512 set in the
    // two words.
    Pixel const transparentBlack{0, 0, 0, 0};
    expectEncodes(P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(),
                  {
                      {"opaque white", F::BGRA_F32(), 1, 2, {white, white},
                       {0xFF, 0xFF, 0x3F, 0x80, 0x00, 0xFE, 0xFF, 0xFF}},
                      {"transparent black", F::BGRA_F32(), 1, 2, {transparentBlack, transparentBlack},
                       {0x00, 0x00, 0x00, 0x80, 0x00, 0x02, 0x00, 0x00}},
                      {"blue, then red at alpha 0.5: the red's chroma is lost", F::BGRA_F32(), 1, 2,
                       {blue, {0, 0, 1, 0.5}}, {0x00, 0x22, 0x13, 0x6B, 0xFF, 0x4F, 0xC7, 0xFF}},
                      {"red at alpha 0.25, then blue", F::BGRA_F32(), 1, 2, {{0, 0, 1, 0.25}, blue},
                       {0xFF, 0x4F, 0xC7, 0xFF, 0x53, 0x21, 0x13, 0x40}},
                      {"alphas outside 0..1 clamp", F::BGRA_F32(), 1, 2, {{1, 1, 1, 2}, {1, 1, 1, -Inf}},
                       {0x00, 0xFC, 0x3F, 0x80, 0x00, 0xFE, 0xFF, 0xFF}},
                      {"NaN alpha gives alpha 0", F::BGRA_F32(), 1, 2, {white, {1, 1, 1, NaN}},
                       {0x00, 0xFC, 0x3F, 0x80, 0x00, 0xFE, 0xFF, 0xFF}},
                      {"NaN in the first pixel's colour zeroes Y0, Cb and Cr", F::BGRA_F32(), 1, 2,
                       {{NaN, 1, 1, 1}, white}, {0xFF, 0xFF, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0xFF}},
                      {"three rows of one pair each", F::BGRA_F32(), 3, 2,
                       {white, white, transparentBlack, transparentBlack, white, white},
                       {0xFF, 0xFF, 0x3F, 0x80, 0x00, 0xFE, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x00, 0x02, 0x00, 0x00,
                        0xFF, 0xFF, 0x3F, 0x80, 0x00, 0xFE, 0xFF, 0xFF}},
                  });
}

TEST(YCbCrEncoder, SizesThatAreNotWholePixelGroupsAreRefusedByThePackedFrame)
{
    struct Case
    {
        Vantrel::FrameFormat destination;
        int rows;
        int cols;
        std::string message;
    };
    std::string const columns = "Frame format column pixel packing of 2 pixels is incompatible with supplied image columns of ";
    std::string const rows = "Frame format row pixel packing of 2 pixels is incompatible with supplied image rows of ";
    // Each size leaves a pixel over: 3 columns cannot be split into pairs, and 3 rows cannot be
    // split into the 4:2:0 block's two.
    Case const cases[] = {
        {P::YCBCR_ITU_T871_YUYV_422_U8(), 2, 3, columns + "3"},
        {P::YCBCR_ITU_T871_9VN_422_U10(), 1, 5, columns + "5"},
        {P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), 2, 3, columns + "3"},
        {P::YCBCR_ITU_T871_9VN_420_U8(), 2, 3, columns + "3"},
        {P::YCBCR_ITU_T871_9VN_420_U8(), 3, 2, rows + "3"},
        {P::YCBCR_ITU_T871_9VN_420_U8(), 3, 3, columns + "3"}, // columns are tested first
    };
    for (Case const& c : cases)
    {
        // The trace names the destination's layout, because several rows expect the same message.
        SCOPED_TRACE(c.destination.channelFormat);
        Kalvio::ImageRGBtoYCbCr42x encoder(c.destination);
        // Every pixel is white, so only the size can make the encode fail.
        std::vector<Pixel> const pixels(static_cast<std::size_t>(c.rows * c.cols), white);
        EXPECT_EQ(messageOf([&] { encoder.onNewImage(fullFrame(F::BGRA_F32(), c.rows, c.cols, pixels)); }),
                  c.message);
    }
}

TEST(YCbCrEncoder, RefusesWhatItCannotEncodeWithItsOwnMessages)
{
    // This one encoder is reused through all the refusals, so the final call shows that a throw
    // leaves it usable.
    Kalvio::ImageRGBtoYCbCr42x encoder(P::YCBCR_ITU_T871_YUYV_422_U8());
    std::string const canOnly = "Can only convert FullFrame images";
    // A null frame and a packed frame get the same message.
    EXPECT_EQ(messageOf([&] { encoder.onNewImage(nullptr); }), canOnly);
    EXPECT_EQ(messageOf([&] {
                  encoder.onNewImage(packedFrame(P::YCBCR_ITU_T871_YUYV_422_U8(), 1, 2, {0, 128, 0, 128}));
              }),
              canOnly);
    // The pair is looked up before the pixels are: a frame without any reports the pair.
    std::string const unsupported =
        "YCbCr 4:2:2 conversion is not supported from RGBA_U8_RGBA to YCbCr_ITU_T871_U8_YUYV-422";
    // This destination accepts BGRA_U8 and RGB_U8 but not RGBA_U8, and the message names both
    // formats.
    EXPECT_EQ(messageOf([&] { encoder.onNewImage(fullFrame(F::RGBA_U8(), 1, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}})); }),
              unsupported);
    // Built from a format alone, so the frame has no pixels.
    EXPECT_EQ(messageOf([&] { encoder.onNewImage(std::make_unique<Vantrel::FullFrame>(F::RGBA_U8())); }),
              unsupported);
    // With a supported pair, the missing pixels are what gets reported.
    EXPECT_EQ(messageOf([&] { encoder.onNewImage(std::make_unique<Vantrel::FullFrame>(F::BGRA_F32())); }),
              "no image data in frame");
    // The same words for every destination, and a processor for a destination
    // no row serves is made and fails at its frames.
    Kalvio::ImageRGBtoYCbCr42x hybrid(P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12());
    // BGRA_U8 encodes to YUYV but not to the hybrid, so whether a source is accepted depends on
    // the destination as well.
    EXPECT_EQ(messageOf([&] { hybrid.onNewImage(fullFrame(F::BGRA_U8(), 1, 2, {white, white})); }),
              "YCbCr 4:2:2 conversion is not supported from RGBA_U8_BGRA to YCbCrA_ITU_T871_U12_9VN-4224-HYBRID");
    // And it carries on.
    EXPECT_EQ(messageOf([&] { encoder.onNewImage(fullFrame(F::BGRA_F32(), 1, 2, {white, white})); }),
              "(no exception)");
}
