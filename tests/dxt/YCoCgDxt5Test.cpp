/*
 * Tests the library's YCoCg-DXT5 encoder and decoder processors against block bytes and pixels
 * worked by hand. Worked blocks are encoded from every 8-bit source order with a random alpha and
 * compared byte for byte, then decoded through expectDecodesTo. Hand-made blocks check the
 * decoder's luma modes, palette and scale rules, and the colour transforms are checked for floor
 * shifts and the absence of clamping. Failure cases compare exception messages and then reuse the
 * same processor instances, and direct codec calls with mismatched pixel sizes must throw
 * cv::Exception.
 */
#include "DxtTestSupport.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageRGBtoYCoCgDXT5.h"
#include "Kalvio/ImageYCoCgDXT5toRGB.h"
#include "Kalvio/MemoryAccess.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/RawFrameData.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <functional>
#include <random>

using namespace DxtTest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// Columns 0-1 one colour, columns 2-3 another.
BlockPixels columns(Rgb left, Rgb right)
{
    return byColumn(left, left, right, right);
}

// Each level becomes one grey pixel, in row order.
BlockPixels greys(std::array<int, 16> const& levels)
{
    BlockPixels pixels;
    for (int k = 0; k < 16; ++k)
    {
        pixels[k] = {levels[k], levels[k], levels[k]};
    }
    return pixels;
}

// Both three- and four-channel orders are included; the four-channel ones let alpha vary, which
// must not change the bytes.
Vantrel::FrameFormat const sources[] = {F::RGB_U8(), F::BGR_U8(), F::RGBA_U8(), F::BGRA_U8()};

// Pixel bytes as a file gives them, for a frame of 4 rows and no columns:
// the matrix has a data pointer but no elements.
std::unique_ptr<Vantrel::IImageFrame> rawWithoutColumns()
{
    // A 16-byte buffer from the frame memory pool is wrapped as raw data and given 4 rows and 0
    // columns, so the decoder sees a frame with bytes but no pixels.
    auto data = std::make_unique<MemoryAccess>(Vantrel::ImageFrame::memoryPool(), 16);
    auto raw = std::make_unique<RawFrameData>(std::move(data), Offset(16), End(0));
    return Vantrel::PackedFrame::createRaw(P::YCOCG_DXT5_U8(), 4, 0, std::move(raw));
}

} // namespace

// Blocks worked by hand from the rules: the 16 bytes each must give, and
// the pixels those bytes decode to. Every 8-bit source order gives the same
// bytes whatever the alpha, and every destination the same colours.
TEST(YCoCgDxt5, WorkedBlocksEncodeToTheirBytesAndDecodeBack)
{
    // Decoded pixels can differ from the input through quantisation, as the flat colour and the
    // two-colour cases show.
    WorkedBlock const cases[] = {
        {"black: scale 4, a0 = a1 = 0, every luma index 1", uniform({0, 0, 0}),
         "00 00 49 92 24 49 92 24 03 84 E3 7B AA AA AA AA", uniform({0, 0, 0})},
        {"white", uniform({255, 255, 255}), "FF FE 00 00 00 00 00 00 03 84 E3 7B AA AA AA AA",
         uniform({255, 255, 255})},
        {"flat grey 128", uniform({128, 128, 128}), "80 7F 00 00 00 00 00 00 03 84 E3 7B AA AA AA AA",
         uniform({128, 128, 128})},
        {"flat colour, scale 1", uniform({200, 100, 50}), "71 70 00 00 00 00 00 00 80 CB A0 CB 55 55 55 55",
         uniform({201, 102, 47})},
        {"grey ramp 17 i: every luma index",
         greys({0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}),
         "F7 07 C9 6F B7 E4 26 01 03 84 E3 7B AA AA AA AA",
         greys({7, 7, 41, 41, 75, 75, 109, 109, 144, 144, 178, 178, 212, 212, 247, 247})},
        {"grey and tan: scale 4", columns({100, 100, 100}, {120, 100, 80}),
         "64 63 00 00 00 00 00 00 03 CC E3 83 05 05 05 05", columns({101, 100, 99}, {119, 100, 81})},
        {"grey and brown: scale 2", columns({100, 100, 100}, {160, 120, 80}),
         "77 64 09 90 00 09 90 00 01 CC E1 83 05 05 05 05", columns({103, 99, 99}, {156, 120, 80})},
        {"red and blue: scale 1, exactly 8 pixels off the diagonal, nothing exchanged",
         columns({255, 0, 0}, {0, 0, 255}), "40 3F 00 00 00 00 00 00 00 EA E0 11 50 50 50 50",
         columns({237, 1, 17}, {19, 0, 243})},
        {"red and cyan: all 16 off the diagonal, the Cg bounds exchanged", columns({255, 0, 0}, {0, 255, 255}),
         "BB 43 09 90 00 09 90 00 20 EA C0 15 50 50 50 50", columns({236, 8, 16}, {17, 245, 241})},
    };
    // A fixed seed keeps the random alpha values the same on every run.
    std::mt19937 random(7);
    for (WorkedBlock const& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (Vantrel::FrameFormat const& source : sources)
        {
            SCOPED_TRACE(Vantrel::FrameFormat::toString(source));
            // Each source order is encoded separately with its own random alpha, and all of them
            // must produce the same bytes.
            cv::Mat const blocks =
                encodeWithProcessor(source, blockImage(c.in, source, static_cast<int>(random() % 256)),
                                    P::YCOCG_DXT5_U8());
            EXPECT_EQ(bytesOf(blocks), hex(c.bytes));
        }
        // Decoding needs no source loop, because expectDecodesTo covers each destination order
        // itself.
        expectDecodesTo(P::YCOCG_DXT5_U8(), c.bytes, c.decoded);
    }
}

// Any 16 bytes may come from a file: blocks that no encoder makes.
TEST(YCoCgDxt5, HandMadeBlocksDecodeByTheRules)
{
    struct Case
    {
        char const* name;
        char const* bytes;
        BlockPixels decoded;
    };
    // Luma indices 0..7 twice; colour words 0x841F: Co and Cg fields 16
    // and 32 (132 and 130 widened) at scale field 31, scale 32, so the
    // chroma is 0 and each pixel shows its Y as a grey.
    std::array<int, 16> const fiveStepLuma = {100, 200, 120, 140, 160, 180, 0, 255,
                                              100, 200, 120, 140, 160, 180, 0, 255};
    std::array<int, 16> const sevenStepLuma = {200, 100, 185, 171, 157, 142, 128, 114,
                                               200, 100, 185, 171, 157, 142, 128, 114};
    std::array<int, 16> const equalEndpoints = {50, 50, 50, 50, 50, 50, 0, 255, 50, 50, 50, 50, 50, 50, 0, 255};
    // These cases are only decoded, so their bytes need not match any encoder's output.
    Case const cases[] = {
        {"16 zero bytes: Co and Cg -128 at scale 1", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         uniform({0, 0, 255})},
        {"a0 < a1: five steps, then 0 and 255", "64 C8 88 C6 FA 88 C6 FA 1F 84 1F 84 00 00 00 00",
         greys(fiveStepLuma)},
        {"a0 > a1: seven steps", "C8 64 88 C6 FA 88 C6 FA 1F 84 1F 84 00 00 00 00", greys(sevenStepLuma)},
        {"a0 = a1 reads as five steps", "32 32 88 C6 FA 88 C6 FA 1F 84 1F 84 00 00 00 00", greys(equalEndpoints)},
        {"c0 < c1 still has four colours; colour indices 0..3 along each row",
         "80 80 00 00 00 00 00 00 80 52 00 A5 E4 E4 E4 E4",
         byColumn({129, 81, 221}, {130, 162, 58}, {129, 108, 167}, {129, 135, 113})},
        {"scale fields 0 and 31: index 2 has scale 11, and division truncates toward zero",
         "5A 5A 00 00 00 00 00 00 80 7A 5F 1E E4 E4 E4 E4",
         byColumn({132, 43, 142}, {85, 92, 91}, {87, 90, 93}, {86, 91, 92})},
        {"scale 2: Co -5 / 2 = -2 and Cg -3 / 2 = -1", "64 64 00 00 00 00 00 00 E1 7B E1 7B 00 00 00 00",
         uniform({99, 99, 103})},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectDecodesTo(P::YCOCG_DXT5_U8(), c.bytes, c.decoded);
    }
}

TEST(YCoCgDxt5, ColourTransformsShiftTowardMinusInfinityAndDoNotClamp)
{
    struct Case
    {
        Rgb rgb;
        int y;
        int co;
        int cg;
    };
    Case const cases[] = {
        {{255, 0, 0}, 64, 128, -64},   // Co + 128 = 256: saturated to 255 in the block, not here
        {{0, 0, 255}, 64, -127, -64},  // Cg: -253 >> 2 is -64, not -63
        {{0, 255, 255}, 191, -127, 64},
        {{0, 0, 2}, 1, -1, 0},         // Co: -2 >> 2 is -1
        {{1, 0, 2}, 1, 0, -1},         // Cg: -1 >> 2 is -1
        {{255, 255, 255}, 255, 0, 0},
    };
    for (Case const& c : cases)
    {
        // The outputs start at -1, so a call that leaves them unset fails the comparison.
        int y = -1;
        int co = -1;
        int cg = -1;
        // The results are Y, Co and Cg without the 128 offset or the saturation that the block
        // encoder adds.
        Kalvio::RgbToYCoCg(c.rgb[0], c.rgb[1], c.rgb[2], y, co, cg);
        EXPECT_EQ((std::array<int, 3>{y, co, cg}), (std::array<int, 3>{c.y, c.co, c.cg}))
            << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    }

    int r = 0;
    int g = 0;
    int b = 0;
    // The inverse does not clamp either: R = 64 + 128 + 64 = 256, G = 64 - 64 = 0, B = 64 - 128 +
    // 64 = 0.
    Kalvio::YCoCgToRgb(64, 128, -64, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{256, 0, 0}));
    // Here R = 0 - 128 + 128 = 0, G = -128 and B = 0 + 128 + 128 = 256.
    Kalvio::YCoCgToRgb(0, -128, -128, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, -128, 256}));
}

TEST(YCoCgDxt5, FailuresNameTheirCauseAndLeaveTheProcessorsUsable)
{
    Kalvio::ImageRGBtoYCoCgDXT5 encoder(P::YCOCG_DXT5_U8());
    Kalvio::ImageYCoCgDXT5toRGB decoder(F::BGRA_U8());
    // Frames are zeroed so the encoder reads defined pixels in the cases that reach it.
    auto const full = [](Vantrel::FrameFormat const& format, int rows, int cols) {
        auto frame = Vantrel::FullFrame::create(format, rows, cols);
        cv::Mat image = frame->image();
        image.setTo(cv::Scalar::all(0));
        return frame;
    };
    auto const packed = [](int rows, int cols) {
        return Vantrel::PackedFrame::create(P::YCOCG_DXT5_U8(), rows, cols);
    };
    // This message is shared by the 8 x 6 and 6 x 6 cases, so when both sizes are wrong the column
    // check is the one reported.
    std::string const columnsOf6 =
        "Frame format column pixel packing of 4 pixels is incompatible with supplied image columns of 6";
    struct Case
    {
        char const* name;
        std::function<void()> call;
        std::string message;
    };
    // The 16-bit cases show that the format lookup fails before the empty-frame check. The encoder
    // and decoder built above serve every case that does not build its own instance.
    Case const cases[] = {
        {"encoder, no frame", [&] { encoder.onNewImage(nullptr); }, "Can only convert FullFrame images"},
        {"encoder, packed frame", [&] { encoder.onNewImage(packed(4, 4)); }, "Can only convert FullFrame images"},
        {"8 rows, 6 columns", [&] { encoder.onNewImage(full(F::BGRA_U8(), 8, 6)); }, columnsOf6},
        {"6 rows, 8 columns", [&] { encoder.onNewImage(full(F::BGRA_U8(), 6, 8)); },
         "Frame format row pixel packing of 4 pixels is incompatible with supplied image rows of 6"},
        {"6 rows, 6 columns", [&] { encoder.onNewImage(full(F::RGB_U8(), 6, 6)); }, columnsOf6},
        {"no pixels", [&] { encoder.onNewImage(full(F::BGRA_U8(), 0, 4)); }, "no image data in frame"},
        {"16-bit source", [&] { encoder.onNewImage(full(F::BGR_U16(), 4, 4)); },
         "DXT conversion is not supported from RGB_U16_BGR to YCoCg_U8_YCoCg-DXT5"},
        {"16-bit source without pixels: the lookup comes first", [&] { encoder.onNewImage(full(F::BGR_U16(), 0, 0)); },
         "DXT conversion is not supported from RGB_U16_BGR to YCoCg_U8_YCoCg-DXT5"},
        {"encoder built for a full destination",
         [&] { Kalvio::ImageRGBtoYCoCgDXT5(F::BGRA_U8()).onNewImage(full(F::BGRA_U8(), 4, 4)); },
         "DXT conversion is not supported from RGBA_U8_BGRA to RGBA_U8_BGRA"},
        {"frame encoder called for DXT1",
         [&] { Kalvio::convertRgbToYCoCgDxt5<cv::Vec4b, 0, 1, 2>(*full(F::BGRA_U8(), 4, 4), P::RGB_DXT1_U8()); },
         "DXT5 conversion destination format only supports YCoCg_U8_YCoCg-DXT5, no support for  RGB_U8_RGB-DXT1"},
        {"decoder, no frame", [&] { decoder.onNewImage(nullptr); }, "Can only convert PackedFrame images"},
        {"decoder, full frame", [&] { decoder.onNewImage(full(F::BGRA_U8(), 4, 4)); },
         "Can only convert PackedFrame images"},
        {"decoder built for RGBA_U8", [&] { Kalvio::ImageYCoCgDXT5toRGB(F::RGBA_U8()).onNewImage(packed(4, 4)); },
         "RGB conversion is not supported from YCoCg_U8_YCoCg-DXT5 to RGBA_U8_RGBA"},
        {"decoder, no blocks", [&] { decoder.onNewImage(packed(0, 0)); }, "no image data in frame"},
        {"decoder, file bytes of 4 rows and no columns", [&] { decoder.onNewImage(rawWithoutColumns()); },
         "no image data in frame"},
    };
    for (Case const& c : cases)
    {
        // messageOf runs the call and returns its exception text for comparison.
        EXPECT_EQ(messageOf(c.call), c.message) << c.name;
    }

    // After every failure above, the same two instances must still encode a zero frame and decode
    // a worked block to their own formats.
    auto const encoded = encoder.onNewImage(full(F::BGRA_U8(), 4, 4));
    EXPECT_EQ(encoded->format(), P::YCOCG_DXT5_U8());
    auto const decoded = decoder.onNewImage(std::make_unique<Vantrel::PackedFrame>(
        P::YCOCG_DXT5_U8(), 4, 4, hex("00 00 49 92 24 49 92 24 03 84 E3 7B AA AA AA AA")));
    EXPECT_EQ(decoded->format(), F::BGRA_U8());
}

// The frame codecs are also called directly. A frame whose pixels or blocks
// are of another size than the instance was built for is refused, rather
// than read or written past its rows.
TEST(YCoCgDxt5, DirectCallsWithFramesOfAnotherPixelSizeAreRefused)
{
    auto const rgb = Vantrel::FullFrame::create(F::RGB_U8(), 4, 4);
    auto const dxt1 = Vantrel::PackedFrame::create(P::RGB_DXT1_U8(), 4, 4);
    auto const dxt5 = Vantrel::PackedFrame::create(P::YCOCG_DXT5_U8(), 4, 4);
    // The Vec4b template reads four bytes per pixel, while the RGB_U8 frame has three channels, so
    // the call must throw.
    EXPECT_THROW((Kalvio::convertRgbToYCoCgDxt5<cv::Vec4b, 0, 1, 2>(*rgb, P::YCOCG_DXT5_U8())), cv::Exception);
    // An RGB_U8 frame passed to convertRgbaToRgbDxt1 is refused as well.
    EXPECT_THROW(Kalvio::convertRgbaToRgbDxt1(*rgb, P::RGB_DXT1_U8()), cv::Exception);
    // DXT1 blocks are 8 bytes, half the block size the DXT5 decoder expects.
    EXPECT_THROW((Kalvio::convertYCoCgDxt5toRgb<cv::Vec4b, 0, 1, 2>(*dxt1, F::BGRA_U8())), cv::Exception);
    // The destination RGB_U8 has three channels, while the Vec4b template writes four.
    EXPECT_THROW((Kalvio::convertYCoCgDxt5toRgb<cv::Vec4b, 0, 1, 2>(*dxt5, F::RGB_U8())), cv::Exception);
    // Likewise, the DXT1 decoder writing Vec4b pixels into BGR_U8 must throw.
    EXPECT_THROW((Kalvio::convertRgbDxt1toRgb<cv::Vec4b, 0, 1, 2>(*dxt1, F::BGR_U8())), cv::Exception);
}
