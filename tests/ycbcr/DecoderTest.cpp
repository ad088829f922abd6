/*
 * Tests the YCbCr-to-RGB decoder against hand-worked values. Each packed source format is decoded
 * into several full formats, and every channel is compared exactly. Each case is run once as given
 * and once repeated eight times across, so the vector code also sees it. Further tests check the
 * decoder's messages for wrong frame types, unserved format pairs and empty frames, and that it
 * keeps working after failures. A final test sweeps all 65536 chroma pairs against a reference
 * decoder.
 */
#include "YCbCrTestSupport.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageYCbCr42xToRGB.h"
#include "Kalvio/MemoryAccess.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/RawFrameData.h"

#include <gtest/gtest.h>

#include <string>

using namespace ycbcrtest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// One hand-worked decode: a frame of rows x cols pixels given as packed bytes, and the pixels it
// must come out as in the destination format.
struct DecodeCase
{
    std::string name;
    Vantrel::FrameFormat destination;
    int rows;
    int cols;
    ByteList packed;
    std::vector<Pixel> expected; // row after row, in the destination's channel order
};

// Decodes each case through the processor and checks every channel
// exactly; then the case repeated eight times across, so that its pixels
// also go through the kernels' vector code, which takes four at a time.
void expectDecodes(Vantrel::FrameFormat const& source, std::vector<DecodeCase> const& cases)
{
    // Pixel rows per packed element, used to turn the case's pixel rows into element rows for
    // repeatedAcross. For example, the two rows of a 4:2:0 case are one element row.
    int const elementRows = static_cast<int>(source.pixelPacking.pixels().rows);
    for (DecodeCase const& c : cases)
    {
        // The same decoder handles both widths of a case.
        Kalvio::ImageYCbCr42xToRGB decoder(c.destination);
        // Eight copies of a 2-pixel case give 16 pixels a row, so the four-at-a-time code runs
        // several times.
        for (int times : {1, 8})
        {
            SCOPED_TRACE(c.name + (times > 1 ? ", repeated across" : ""));
            std::unique_ptr<Vantrel::IFrame> result = decoder.onNewImage(
                packedFrame(source, c.rows, c.cols * times, repeatedAcross(c.packed, c.rows / elementRows, times)));
            auto const* full = dynamic_cast<Vantrel::FullFrame const*>(result.get());
            // ASSERT ends this case here, so a frame of another type is never dereferenced.
            ASSERT_NE(full, nullptr);
            EXPECT_EQ(full->format(), c.destination);
            EXPECT_EQ(full->rows(), c.rows);
            EXPECT_EQ(full->cols(), c.cols * times);
            // The expected pixels are widened the same way, row by row, so they line up with the
            // repeated packed bytes.
            expectPixels(*full, repeatedAcross(c.expected, c.rows, times));
        }
    }
}

// The exact floats the worked values round to.
double const g99792 = 0.9979249238967896;
// g99792 is the green of white decoded from the eight-bit sources. g99948 is the green of white
// from the ten-bit 4:2:2 source and from the hybrid source.
double const g99948 = 0.9994827508926392;

} // namespace

// A pair's bytes run Y0, Cb, Y1, Cr. In the first case, lumas 0 and 255 give the pair's near-black
// and near-white pixels, and a U8 alpha comes out as 255.
TEST(YCbCrDecoder, Yuyv422PixelsOfAPairShareItsChroma)
{
    // Chroma code 128 is 128/255, a little above one half: neither black nor white comes out neutral.
    expectDecodes(P::YCBCR_ITU_T871_YUYV_422_U8(),
                  {
                      {"black and white to BGRA_U8", F::BGRA_U8(), 1, 2, {0, 128, 255, 128},
                       {{1, 0, 1, 255}, {255, 254, 255, 255}}},
                      {"grey 128", F::BGR_U8(), 1, 2, {128, 128, 128, 128}, {{129, 127, 129}, {129, 127, 129}}},
                      {"all codes 0", F::BGR_U8(), 1, 2, {0, 0, 0, 0}, {{0, 135, 0}, {0, 135, 0}}},
                      {"all codes 255", F::BGR_U8(), 1, 2, {255, 255, 255, 255}, {{255, 120, 255}, {255, 120, 255}}},
                      {"RGB order: red first", F::RGB_U8(), 1, 2, {76, 84, 76, 255}, {{255, 0, 0}, {255, 0, 0}}},
                      {"two pairs, each with its own chroma", F::BGRA_U8(), 1, 4, {0, 128, 255, 128, 128, 128, 128, 128},
                       {{1, 0, 1, 255}, {255, 254, 255, 255}, {129, 127, 129, 255}, {129, 127, 129, 255}}},
                      {"floats clamp to 0..1, alpha 1", F::BGRA_F32(), 1, 2, {0, 128, 255, 128},
                       {{0.003474509809166193, 0, 0.0027490195352584124, 1}, {1, g99792, 1, 1}}},
                      {"ARGB U15plus1: alpha is full scale 32768", F::ARGB_U15plus1(), 1, 2, {255, 128, 255, 128},
                       {{32768, 32768, 32700, 32768}, {32768, 32768, 32700, 32768}}},
                  });
}

TEST(YCbCrDecoder, Vn422ReadsTenBitCodesOrOnlyTheirHighBytesForEightBitFrames)
{
    // A pair takes five bytes. The first case shows the high bytes in the order Cb, Y0, Cr, Y1,
    // with byte 4 holding the low bits, which only destinations wider than eight bits read.
    expectDecodes(P::YCBCR_ITU_T871_9VN_422_U10(),
                  {
                      {"Y 0 and 1023, Cb Cr 512 to BGRA_U16", F::BGRA_U16(), 1, 2, {0x80, 0x00, 0x80, 0xFF, 0x03},
                       {{57, 0, 45, 65535}, {65535, 65501, 65535, 65535}}},
                      {"white to BGRA_F32", F::BGRA_F32(), 1, 2, {0x80, 0xFF, 0x80, 0xFF, 0x33},
                       {{1, g99948, 1, 1}, {1, g99948, 1, 1}}},
                      {"black to BGRA_F32", F::BGRA_F32(), 1, 2, {0x80, 0x00, 0x80, 0x00, 0x00},
                       {{0.0008660801686346531, 0, 0.0006852395017631352, 1},
                        {0.0008660801686346531, 0, 0.0006852395017631352, 1}}},
                      // Byte 4 is not read, and Y 512 counts as 128/255: the 8-bit grey of 128.
                      {"8-bit frames read the high bytes alone", F::BGR_U8(), 1, 4,
                       {0x80, 0x80, 0x80, 0x80, 0x00, 0x80, 0x80, 0x80, 0x80, 0xFF},
                       {{129, 127, 129}, {129, 127, 129}, {129, 127, 129}, {129, 127, 129}}},
                  });
}

TEST(YCbCrDecoder, Vn420PixelsOfABlockShareItsChroma)
{
    // A 2x2 block takes six bytes: Cb and Cr, then the four lumas, top row first, as the
    // four-lumas case shows.
    expectDecodes(P::YCBCR_ITU_T871_9VN_420_U8(),
                  {
                      {"white comes back not quite white", F::BGR_U8(), 2, 2, {128, 128, 255, 255, 255, 255},
                       {{255, 254, 255}, {255, 254, 255}, {255, 254, 255}, {255, 254, 255}}},
                      {"white to BGRA_U16", F::BGRA_U16(), 2, 2, {128, 128, 255, 255, 255, 255},
                       {{65535, 65399, 65535, 65535}, {65535, 65399, 65535, 65535}, {65535, 65399, 65535, 65535},
                        {65535, 65399, 65535, 65535}}},
                      {"white to BGRA_F32", F::BGRA_F32(), 2, 2, {128, 128, 255, 255, 255, 255},
                       {{1, g99792, 1, 1}, {1, g99792, 1, 1}, {1, g99792, 1, 1}, {1, g99792, 1, 1}}},
                      {"blue to BGRA_U16", F::BGRA_U16(), 2, 2, {255, 107, 29, 29, 29, 29},
                       {{65517, 0, 67, 65535}, {65517, 0, 67, 65535}, {65517, 0, 67, 65535}, {65517, 0, 67, 65535}}},
                      {"RGB order: blue last", F::RGB_U8(), 2, 2, {255, 107, 29, 29, 29, 29},
                       {{0, 0, 255}, {0, 0, 255}, {0, 0, 255}, {0, 0, 255}}},
                      {"two blocks side by side: black, then grey", F::BGRA_U8(), 2, 4,
                       {128, 128, 0, 0, 0, 0, 128, 128, 128, 128, 128, 128},
                       {{1, 0, 1, 255}, {1, 0, 1, 255}, {129, 127, 129, 255}, {129, 127, 129, 255},
                        {1, 0, 1, 255}, {1, 0, 1, 255}, {129, 127, 129, 255}, {129, 127, 129, 255}}},
                      {"four lumas in their places", F::BGR_U8(), 2, 2, {128, 128, 0, 128, 255, 128},
                       {{1, 0, 1}, {129, 127, 129}, {255, 254, 255}, {129, 127, 129}}},
                  });
}

TEST(YCbCrDecoder, HybridDecodesBothAlphasAndThePairsChroma)
{
    // Eight bytes carry the pair's two lumas, two alphas and one chroma. In the third case, the
    // second pixel has its own luma and alpha but the first pixel's chroma.
    expectDecodes(P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(),
                  {
                      {"opaque white", F::BGRA_F32(), 1, 2, {0xFF, 0xFF, 0x3F, 0x80, 0x00, 0xFE, 0xFF, 0xFF},
                       {{1, g99948, 1, 1}, {1, g99948, 1, 1}}},
                      {"transparent black", F::BGRA_F32(), 1, 2, {0x00, 0x00, 0x00, 0x80, 0x00, 0x02, 0x00, 0x00},
                       {{0.0008660801686346531, 0, 0.0006852395017631352, 0},
                        {0.0008660801686346531, 0, 0.0006852395017631352, 0}}},
                      {"blue, then red at alpha 0.5 decoded with blue's chroma", F::BGRA_F32(), 1, 2,
                       {0x00, 0x22, 0x13, 0x6B, 0xFF, 0x4F, 0xC7, 0xFF},
                       {{1, 0.0002615335979498923, 0, 1},
                        {1, 0.18512111902236938, 0.18446610867977142, 0.5004887580871582}}},
                  });
}

TEST(YCbCrDecoder, RefusesWhatItCannotDecodeWithItsOwnMessages)
{
    // One decoder to BGRA_F32 meets every bad input below, and then a good frame at the end.
    Kalvio::ImageYCbCr42xToRGB decoder(F::BGRA_F32());
    std::string const canOnly = "Can only convert PackedFrame images";
    // A null frame and a full frame both fail the same type check, with the same message.
    EXPECT_EQ(messageOf([&] { decoder.onNewImage(nullptr); }), canOnly);
    EXPECT_EQ(messageOf([&] { decoder.onNewImage(fullFrame(F::BGRA_F32(), 1, 2, {{0, 0, 0, 1}, {0, 0, 0, 1}})); }),
              canOnly);
    // A packed format that has no row gets a message naming both formats.
    EXPECT_EQ(messageOf([&] { decoder.onNewImage(std::make_unique<Vantrel::PackedFrame>(P::YCOCG_DXT5_U8())); }),
              "RGB conversion is not supported from YCoCg_U8_YCoCg-DXT5 to RGBA_F32_BGRA");
    EXPECT_EQ(messageOf([&] {
                  // A packed frame built from its format alone holds no image data.
                  decoder.onNewImage(std::make_unique<Vantrel::PackedFrame>(P::YCBCR_ITU_T871_YUYV_422_U8()));
              }),
              "no image data in frame");
    // A file's frame of no columns: the matrix lies over the file's bytes
    // with a data pointer but holds no elements.
    auto bytes = std::make_unique<MemoryAccess>(Vantrel::ImageFrame::memoryPool(), 16);
    auto raw = std::make_unique<RawFrameData>(std::move(bytes), Offset(16), End(0));
    auto noColumns = Vantrel::PackedFrame::createRaw(P::YCBCR_ITU_T871_9VN_420_U8(), 4, 0, std::move(raw));
    // The data pointer is asserted non-null, so the test covers a frame that has a pointer but no
    // elements, not a null image.
    ASSERT_NE(noColumns->image().data, nullptr);
    EXPECT_EQ(messageOf([&] { decoder.onNewImage(std::move(noColumns)); }), "no image data in frame");

    // Built for destinations no row serves, among them the two 4:2:2 to
    // RGBA_U8 steps of the route table: made, then every frame fails.
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        std::string message;
    };
    // Each decoder is built without complaint, and the message only comes when a frame arrives.
    Case const cases[] = {
        {P::YCBCR_ITU_T871_YUYV_422_U8(), F::RGB_U16(),
         "RGB conversion is not supported from YCbCr_ITU_T871_U8_YUYV-422 to RGB_U16_RGB"},
        {P::YCBCR_ITU_T871_YUYV_422_U8(), F::RGBA_U8(),
         "RGB conversion is not supported from YCbCr_ITU_T871_U8_YUYV-422 to RGBA_U8_RGBA"},
        {P::YCBCR_ITU_T871_9VN_422_U10(), F::RGBA_U8(),
         "RGB conversion is not supported from YCbCr_ITU_T871_U10_9VN-422 to RGBA_U8_RGBA"},
    };
    for (Case const& c : cases)
    {
        Kalvio::ImageYCbCr42xToRGB unserved(c.destination);
        // One packed element of 0x80 bytes fills the 1x2 frame.
        ByteList const element(c.source.pixelPacking.bytes(), 0x80);
        // A second frame shows that the refusal repeats and is not a failure of the first frame
        // alone.
        for (int frame = 0; frame < 2; ++frame)
        {
            EXPECT_EQ(messageOf([&] { unserved.onNewImage(packedFrame(c.source, 1, 2, element)); }), c.message);
        }
    }
    // And the processor carries on after its failures.
    EXPECT_EQ(messageOf([&] {
                  // The good frame must go through without throwing after all the failures above.
                  decoder.onNewImage(packedFrame(P::YCBCR_ITU_T871_YUYV_422_U8(), 1, 2, {0, 128, 0, 128}));
              }),
              "(no exception)");
}

// Every pair of chroma codes with the lumas at and near both ends, where
// the clamps decide, against a plain reading of the rules.
TEST(YCbCrDecoder, EveryChromaPairDecodesAsTheRulesSay)
{
    Vantrel::FrameFormat const source = P::YCBCR_ITU_T871_YUYV_422_U8();
    // Both ends, their neighbours and 128. They pair as (0,1), (2,128) and (253,254), and 255
    // forms a pair of its own below.
    int const lumas[] = {0, 1, 2, 128, 253, 254, 255};
    ByteList packed;
    for (int cb = 0; cb < 256; ++cb)
    {
        for (int cr = 0; cr < 256; ++cr)
        {
            // The condition i + 1 < 7 stops after i = 4, leaving the last luma, 255, for the pair
            // added next.
            for (std::size_t i = 0; i + 1 < std::size(lumas); i += 2)
            {
                packed.insert(packed.end(), {static_cast<std::uint8_t>(lumas[i]), static_cast<std::uint8_t>(cb),
                                             static_cast<std::uint8_t>(lumas[i + 1]), static_cast<std::uint8_t>(cr)});
            }
            packed.insert(packed.end(), {static_cast<std::uint8_t>(lumas[6]), static_cast<std::uint8_t>(cb),
                                         static_cast<std::uint8_t>(lumas[6]), static_cast<std::uint8_t>(cr)});
        }
    }
    int const rows = 256;
    // Each (cb, cr) adds four pairs, so 8 pixels: 65536 * 8 / 256 rows = 2048 columns. Each row is
    // then one cb with all 256 cr values.
    int const cols = static_cast<int>(packed.size() / 4 * 2) / rows;
    for (Vantrel::FrameFormat const& destination : {F::BGRA_F32(), F::BGRA_U8()})
    {
        SCOPED_TRACE(Vantrel::FrameFormat::toString(destination));
        auto const result = Kalvio::ImageYCbCr42xToRGB(destination).onNewImage(packedFrame(source, rows, cols, packed));
        expectPixels(dynamic_cast<Vantrel::ImageFrame const&>(*result),
                     referenceDecode(packed, rows, cols, source, destination));
    }
}
