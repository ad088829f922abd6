#include "DxtTestSupport.h"
#include "RegionOfLargerMatrix.h"

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/IImageFrame.h"
#include "Kalvio/ImageRGBtoYCoCgDXT5.h"
#include "Kalvio/ImageYCoCgDXT5toRGB.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <iostream>
#include <set>

using namespace DxtTest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// An RGBA picture in the channel order of an 8-bit format.
cv::Mat inOrderOf(cv::Mat const& rgba, Vantrel::FrameFormat const& format)
{
    static std::map<std::string, int> const codes = {
        {"RGB", cv::COLOR_RGBA2RGB}, {"BGR", cv::COLOR_RGBA2BGR}, {"BGRA", cv::COLOR_RGBA2BGRA}};
    if (format.channelFormat == "RGBA")
    {
        return rgba;
    }
    cv::Mat converted;
    cv::cvtColor(rgba, converted, codes.at(format.channelFormat));
    return converted;
}

std::unique_ptr<Vantrel::IFrame> throughEncoder(Vantrel::FrameFormat const& from, Vantrel::FrameFormat const& to,
                                                std::unique_ptr<Vantrel::IFrame> frame)
{
    Kalvio::Encoder encoder(from, to);
    FrameSinkDestination destination;
    encoder.connect(&destination);
    encoder.start();
    encoder.encodeFrame(std::move(frame));
    encoder.stop();
    return destination.frame();
}

cv::Mat imageOf(Vantrel::IFrame const& frame)
{
    return dynamic_cast<Vantrel::IImageFrame const&>(frame).image();
}

struct Quality
{
    int maxError;
    double psnr;
};

Quality compare(cv::Mat const& a, cv::Mat const& b)
{
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    double maxError = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &maxError);
    return {static_cast<int>(maxError), cv::PSNR(a, b)};
}

} // namespace

// A picture of every kind of block, through every row of both tables,
// against the plain reading of the rules.
TEST(DxtFrames, EveryConversionMatchesThePlainRulesByteForByte)
{
    cv::Mat const rgba = variedBlocks(128, 256, 4, 2024);
    cv::Mat const expectedDxt5 = DxtReference::encodeYCoCgDxt5(rgba, 0, 1, 2);
    cv::Mat const expectedDxt1 = DxtReference::encodeDxt1(rgba, 0, 1, 2);
    // The picture holds every scale (field 0, 1, 3) and both diagonals (c0's
    // Cg field above or below c1's).
    std::set<int> scaleFields;
    std::set<bool> mainDiagonal;
    for (auto it = expectedDxt5.begin<cv::Vec<std::uint8_t, 16>>(); it != expectedDxt5.end<cv::Vec<std::uint8_t, 16>>();
         ++it)
    {
        int const c0 = (*it)[8] | (*it)[9] << 8;
        int const c1 = (*it)[10] | (*it)[11] << 8;
        scaleFields.insert(c0 & 31);
        mainDiagonal.insert((c0 >> 5 & 63) >= (c1 >> 5 & 63));
    }
    ASSERT_EQ(scaleFields, (std::set<int>{0, 1, 3}));
    ASSERT_EQ(mainDiagonal.size(), 2u);

    for (Vantrel::FrameFormat const& source : {F::RGB_U8(), F::BGR_U8(), F::RGBA_U8(), F::BGRA_U8()})
    {
        SCOPED_TRACE(Vantrel::FrameFormat::toString(source));
        EXPECT_EQ(bytesOf(encodeWithProcessor(source, inOrderOf(rgba, source), P::YCOCG_DXT5_U8())),
                  bytesOf(expectedDxt5));
    }
    EXPECT_EQ(bytesOf(encodeWithProcessor(F::RGBA_U8(), rgba, P::RGB_DXT1_U8())), bytesOf(expectedDxt1));

    // Blocks as a file may hold them: any bytes at all, and the encoders' own.
    cv::Mat noise(32, 64 * 16, CV_8UC1);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    noise = noise.reshape(16);
    struct Blocks
    {
        char const* name;
        Vantrel::FrameFormat format;
        cv::Mat blocks;
        cv::Mat (*reference)(cv::Mat const&, int, int, int, int);
    };
    Blocks const inputs[] = {
        {"random YCoCg-DXT5", P::YCOCG_DXT5_U8(), noise, &DxtReference::decodeYCoCgDxt5},
        {"encoded YCoCg-DXT5", P::YCOCG_DXT5_U8(), expectedDxt5, &DxtReference::decodeYCoCgDxt5},
        {"random DXT1", P::RGB_DXT1_U8(), noise.reshape(8), &DxtReference::decodeDxt1},
        {"encoded DXT1", P::RGB_DXT1_U8(), expectedDxt1, &DxtReference::decodeDxt1},
    };
    for (Blocks const& input : inputs)
    {
        SCOPED_TRACE(input.name);
        int const rows = input.blocks.rows * 4;
        int const cols = input.blocks.cols * 4;
        for (Vantrel::FrameFormat const& destination : {F::RGB_U8(), F::BGR_U8(), F::BGRA_U8()})
        {
            SCOPED_TRACE(Vantrel::FrameFormat::toString(destination));
            ChannelPositions const at = positionsOf(destination);
            int const channels = static_cast<int>(destination.pixelPacking.samples());
            EXPECT_EQ(bytesOf(decodeWithProcessor(input.format, bytesOf(input.blocks), rows, cols, destination)),
                      bytesOf(input.reference(input.blocks, channels, at.red, at.green, at.blue)));
        }
    }
}

// Blocks lie row after row: an 8 x 4 frame is two blocks one above the
// other, a 4 x 8 frame two side by side.
TEST(DxtFrames, BlocksLieRowAfterRow)
{
    ByteVector const black = hex("00 00 49 92 24 49 92 24 03 84 E3 7B AA AA AA AA");
    ByteVector const white = hex("FF FE 00 00 00 00 00 00 03 84 E3 7B AA AA AA AA");
    ByteVector blackThenWhite = black;
    blackThenWhite.insert(blackThenWhite.end(), white.begin(), white.end());

    cv::Mat tall(8, 4, CV_8UC4, cv::Scalar::all(255));
    tall.rowRange(0, 4).setTo(cv::Scalar(0, 0, 0, 255));
    cv::Mat wide(4, 8, CV_8UC4, cv::Scalar::all(255));
    wide.colRange(0, 4).setTo(cv::Scalar(0, 0, 0, 255));
    for (cv::Mat const& image : {tall, wide})
    {
        EXPECT_EQ(bytesOf(encodeWithProcessor(F::BGRA_U8(), image, P::YCOCG_DXT5_U8())), blackThenWhite);
        EXPECT_EQ(bytesOf(decodeWithProcessor(P::YCOCG_DXT5_U8(), blackThenWhite, image.rows, image.cols,
                                              F::BGRA_U8())),
                  bytesOf(image));
    }
}

// The writer's road and the reader's: 32-bit float BGRA through 8 bits to
// blocks and back. Flat black, mid grey and white come back exactly.
TEST(DxtFrames, FlatGreysComeBackExactlyThroughTheWritersAndReadersRoads)
{
    for (float const level : {0.0f, 128.0f / 255.0f, 1.0f})
    {
        SCOPED_TRACE(level);
        auto frame = Vantrel::FullFrame::create(F::BGRA_F32(), 12, 8);
        cv::Mat image = frame->image();
        image.setTo(cv::Scalar(level, level, level, 0.5));
        auto blocks = throughEncoder(F::BGRA_F32(), P::YCOCG_DXT5_U8(), std::move(frame));
        ASSERT_EQ(blocks->format(), P::YCOCG_DXT5_U8());
        auto const back = throughEncoder(P::YCOCG_DXT5_U8(), F::BGRA_F32(), std::move(blocks));
        ASSERT_EQ(back->format(), F::BGRA_F32());
        cv::Mat const expected(12, 8, CV_32FC4, cv::Scalar(level, level, level, 1.0));
        EXPECT_EQ(cv::norm(imageOf(*back), expected, cv::NORM_INF), 0.0);
    }
}

// A smooth picture: ramps of one level per pixel across and down, red
// against green and blue against both, so each 4 x 4 block spans a few
// levels only. What is left is the 5:6:5 grid of the endpoints: up to 7
// on a 5-bit field and 3 on a 6-bit one. YCoCg-DXT5 at scale 1 (chroma far
// from grey) adds the Co and Cg errors, and one of luma, in red and blue:
// up to 7 + 3 + 1 = 11.
TEST(DxtFrames, ASmoothPictureComesBackWithinTheSchemesError)
{
    cv::Mat rgba(256, 256, CV_8UC4);
    for (int y = 0; y < rgba.rows; ++y)
    {
        for (int x = 0; x < rgba.cols; ++x)
        {
            rgba.at<cv::Vec4b>(y, x) = cv::Vec4b(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                                 static_cast<std::uint8_t>(255 - (x + y) / 2), 255);
        }
    }
    cv::Mat const dxt5 = decodeWithProcessor(P::YCOCG_DXT5_U8(),
                                             bytesOf(encodeWithProcessor(F::RGBA_U8(), rgba, P::YCOCG_DXT5_U8())),
                                             256, 256, F::RGB_U8());
    cv::Mat const dxt1 = decodeWithProcessor(P::RGB_DXT1_U8(),
                                             bytesOf(encodeWithProcessor(F::RGBA_U8(), rgba, P::RGB_DXT1_U8())),
                                             256, 256, F::RGB_U8());
    cv::Mat rgb;
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    Quality const ycocg = compare(rgb, dxt5);
    Quality const plain = compare(rgb, dxt1);
    std::cout << "smooth picture: YCoCg-DXT5 max error " << ycocg.maxError << ", PSNR " << ycocg.psnr
              << " dB; DXT1 max error " << plain.maxError << ", PSNR " << plain.psnr << " dB\n";
    EXPECT_LE(ycocg.maxError, 11);
    EXPECT_GE(ycocg.psnr, 43.0);
    EXPECT_LE(plain.maxError, 7);
    EXPECT_GE(plain.psnr, 40.5);
}

// Kernels address pixels and blocks through the matrix's row step: a frame
// that is a region of a larger picture encodes and decodes as a contiguous
// copy of it.
TEST(DxtFrames, EveryConversionReadsARegionOfALargerPictureAsItsContiguousCopy)
{
    int const blockRows = 2;
    int const blockCols = 3;
    cv::RNG rng(20240919);
    for (auto const& [key, conversion] : Kalvio::ImageRGBtoYCoCgDXT5::yccConversion)
    {
        auto const& [source, destination] = key;
        SCOPED_TRACE(Vantrel::FrameFormat::toString(source) + " -> " + Vantrel::FrameFormat::toString(destination));
        vnttest::expectRegionConvertsAsItsCopy<Vantrel::FullFrame>(
            source, 4 * blockRows, 4 * blockCols, rng, [&](Vantrel::FullFrame const& frame) {
                return Kalvio::ImageRGBtoYCoCgDXT5(destination).convert(frame).image();
            });
    }
    for (auto const& [key, conversion] : Kalvio::ImageYCoCgDXT5toRGB::rgbConversion)
    {
        auto const& [source, destination] = key;
        SCOPED_TRACE(Vantrel::FrameFormat::toString(source) + " -> " + Vantrel::FrameFormat::toString(destination));
        vnttest::expectRegionConvertsAsItsCopy<Vantrel::PackedFrame>(
            source, blockRows, blockCols, rng, [&](Vantrel::PackedFrame const& frame) {
                return Kalvio::ImageYCoCgDXT5toRGB(destination).convert(frame).image();
            });
    }
}
