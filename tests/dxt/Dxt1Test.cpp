/*
 * Checks the DXT1 codec against blocks worked out by hand. Fixed 4 x 4 pixel blocks are encoded
 * from RGBA_U8 and compared with their expected bytes, and hand-made bytes are decoded in both
 * colour modes and compared with their pixels. Calls built for the wrong formats must throw their
 * exact messages. RGB and BGR frames are also run through Kalvio::Encoder into a sink, to show
 * that the library reaches DXT1 from 8-bit RGB and BGR.
 */
#include "DxtTestSupport.h"

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/IImageFrame.h"
#include "Kalvio/ImageRGBtoYCoCgDXT5.h"
#include "Kalvio/ImageYCoCgDXT5toRGB.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <functional>

using namespace DxtTest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// Pixel k has red 17k and green 255 - 17k, so pixel 0 is (0, 255, 60) and pixel 15 is (255, 0,
// 60). Red rises and green falls in equal steps, while blue stays fixed.
BlockPixels ramp()
{
    BlockPixels pixels;
    for (int k = 0; k < 16; ++k)
    {
        pixels[k] = {17 * k, 255 - 17 * k, 60};
    }
    return pixels;
}

} // namespace

// Blocks worked by hand: the 8 bytes each gives from RGBA_U8 (whatever its
// alpha) and the pixels they decode to.
TEST(Dxt1, WorkedBlocksEncodeToTheirBytesAndDecodeBack)
{
    // Each case holds the input pixels, the expected bytes and the decoded pixels. The bytes are
    // c0, then c1, each a little-endian 5:6:5 colour, then the indices. For example, "26 CB" is
    // 0xCB26: red field 25, green 25, blue 6, which decodes to (205, 101, 49).
    WorkedBlock const cases[] = {
        {"black: c0 = c1, every index 0", uniform({0, 0, 0}), "00 00 00 00 00 00 00 00", uniform({0, 0, 0})},
        {"white", uniform({255, 255, 255}), "FF FF FF FF 00 00 00 00", uniform({255, 255, 255})},
        {"flat colour", uniform({200, 100, 50}), "26 CB 26 CB 00 00 00 00", uniform({205, 101, 49})},
        {"black and white: inset bounds 15 and 240",
         byColumn({0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}), "9E F7 61 08 05 05 05 05",
         byColumn({8, 12, 8}, {8, 12, 8}, {247, 243, 247}, {247, 243, 247})},
        // The box has no diagonal choice: a ramp along the other diagonal
        // comes back along the main one.
        {"red up, green down", ramp(), "87 F7 67 08 FD AF AA 2A",
         {{{8, 12, 58}, {87, 89, 58}, {87, 89, 58}, {87, 89, 58}, {87, 89, 58}, {87, 89, 58}, {167, 166, 58},
           {167, 166, 58}, {167, 166, 58}, {167, 166, 58}, {167, 166, 58}, {167, 166, 58}, {167, 166, 58},
           {167, 166, 58}, {167, 166, 58}, {247, 243, 58}}}},
    };
    for (WorkedBlock const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both alpha values must give the same 8 bytes, so the DXT1 output must not depend on the
        // alpha channel.
        for (int alpha : {0, 255})
        {
            cv::Mat const blocks =
                encodeWithProcessor(F::RGBA_U8(), blockImage(c.in, F::RGBA_U8(), alpha), P::RGB_DXT1_U8());
            EXPECT_EQ(bytesOf(blocks), hex(c.bytes)) << "alpha " << alpha;
        }
        // Decoding is checked only once per case because it takes only the bytes, with no source
        // alpha.
        expectDecodesTo(P::RGB_DXT1_U8(), c.bytes, c.decoded);
    }
}

// Any 8 bytes decode: c0 > c1 gives four colours, otherwise three and black.
TEST(Dxt1, HandMadeBlocksDecodeInBothColourModes)
{
    struct Case
    {
        char const* name;
        char const* bytes;
        BlockPixels decoded;
    };
    // In "FF FF 00 00", c0 is white and c1 is black, so c0 > c1 selects four-colour mode. 0xAA
    // sets every 2-bit index to 2, which lies a third of the way from c0 to c1 and decodes to 170.
    // Index 3 lies two thirds of the way and decodes to 85.
    Case const cases[] = {
        {"three colours: c0 < c1, index 2 is the mean", "00 00 FF FF AA AA AA AA", uniform({127, 127, 127})},
        {"three colours: index 3 is opaque black", "00 00 FF FF FF FF FF FF", uniform({0, 0, 0})},
        {"three colours: c0 = c1, indices 0..3 along each row", "1F 84 1F 84 E4 E4 E4 E4",
         byColumn({132, 130, 255}, {132, 130, 255}, {132, 130, 255}, {0, 0, 0})},
        {"four colours: index 0", "FF FF 00 00 00 00 00 00", uniform({255, 255, 255})},
        {"four colours: index 2", "FF FF 00 00 AA AA AA AA", uniform({170, 170, 170})},
        {"four colours: index 3", "FF FF 00 00 FF FF FF FF", uniform({85, 85, 85})},
        {"four colours: green and blue, indices 0..3 along each row", "E0 07 1F 00 E4 E4 E4 E4",
         byColumn({0, 255, 0}, {0, 0, 255}, {0, 170, 85}, {0, 85, 170})},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectDecodesTo(P::RGB_DXT1_U8(), c.bytes, c.decoded);
    }
}

TEST(Dxt1, FailuresNameTheirCause)
{
    // The first two cases share this encoder and capture it by reference. Its target is DXT1, so
    // only the source frame differs between them.
    Kalvio::ImageRGBtoYCoCgDXT5 encoder(P::RGB_DXT1_U8());
    struct Case
    {
        char const* name;
        std::function<void()> call;
        std::string message;
    };
    Case const cases[] = {
        {"6 columns", [&] { encoder.onNewImage(Vantrel::FullFrame::create(F::RGBA_U8(), 4, 6)); },
         "Frame format column pixel packing of 4 pixels is incompatible with supplied image columns of 6"},
        {"BGRA source", [&] { encoder.onNewImage(Vantrel::FullFrame::create(F::BGRA_U8(), 4, 4)); },
         "DXT conversion is not supported from RGBA_U8_BGRA to RGB_U8_RGB-DXT1"},
        {"frame encoder called for YCoCg-DXT5",
         [&] { Kalvio::convertRgbaToRgbDxt1(*Vantrel::FullFrame::create(F::RGBA_U8(), 4, 4), P::YCOCG_DXT5_U8()); },
         "DXT1 conversion destination format only supports RGB_U8_RGB-DXT1, no support for  YCoCg_U8_YCoCg-DXT5"},
        {"decoder built for RGBA_U8",
         [&] {
             Kalvio::ImageYCoCgDXT5toRGB(F::RGBA_U8())
                 .onNewImage(Vantrel::PackedFrame::create(P::RGB_DXT1_U8(), 4, 4));
         },
         "RGB conversion is not supported from RGB_U8_RGB-DXT1 to RGBA_U8_RGBA"},
    };
    for (Case const& c : cases)
    {
        // messageOf returns "(no exception)" when nothing is thrown, so a call that stops throwing
        // fails here as a mismatch.
        EXPECT_EQ(messageOf(c.call), c.message) << c.name;
    }
}

// The writer never makes DXT1; the library reaches it from 8-bit RGB and
// BGR through a step to RGBA_U8.
TEST(Dxt1, TheLibraryEncodesRgbAndBgrFramesThroughRgba)
{
    // This is the worked "black and white" block. Both source orders must give its bytes, so going
    // through RGBA_U8 must match encoding from RGBA_U8 directly.
    BlockPixels const blackAndWhite = byColumn({0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255});
    for (Vantrel::FrameFormat const& source : {F::RGB_U8(), F::BGR_U8()})
    {
        SCOPED_TRACE(Vantrel::FrameFormat::toString(source));
        Kalvio::Encoder encoder(source, P::RGB_DXT1_U8());
        FrameSinkDestination destination;
        encoder.connect(&destination);
        encoder.start();
        encoder.encodeFrame(std::make_unique<Vantrel::FullFrame>(source, blockImage(blackAndWhite, source),
                                                                 Vantrel::Frame::Origin::TopLeft));
        encoder.stop();
        auto const result = destination.frame();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->format(), P::RGB_DXT1_U8());
        // The result is read through IImageFrame to get its block matrix. The same 8 bytes are
        // expected for RGB and BGR, so the channel swap must happen before encoding.
        EXPECT_EQ(bytesOf(dynamic_cast<Vantrel::IImageFrame const&>(*result).image()),
                  hex("9E F7 61 08 05 05 05 05"));
    }
}
