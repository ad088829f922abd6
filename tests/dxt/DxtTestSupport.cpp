/*
 * Helpers for the DXT tests build 4 x 4 blocks of pixels, turn hex text into bytes, and place
 * block pixels into an 8-bit image in a format's channel order and read them back. They also run
 * the library's encoder and decoder processors on a single frame and check the frame those return.
 * expectDecodesTo ties these together: hex bytes go through decodeWithProcessor for three
 * destination orders, and pixelsOf brings each result back to red, green, blue order for
 * comparison. variedBlocks builds reproducible test pictures from a seed.
 */
#include "DxtTestSupport.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageRGBtoYCoCgDXT5.h"
#include "Kalvio/ImageYCoCgDXT5toRGB.h"
#include "Kalvio/PackedFrame.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>

namespace DxtTest
{
namespace
{

using F = Vantrel::FullFrameFormat;


int channelsOf(Vantrel::FrameFormat const& format)
{
    // The channel count is the number of samples in the format's pixel packing.
    return static_cast<int>(format.pixelPacking.samples());
}

} // namespace

BlockPixels byColumn(Rgb c0, Rgb c1, Rgb c2, Rgb c3)
{
    Rgb const colours[4] = {c0, c1, c2, c3};
    BlockPixels pixels;
    for (int k = 0; k < 16; ++k)
    {
        // Pixels run row after row, so k % 4 is the column.
        pixels[k] = colours[k % 4];
    }
    return pixels;
}

BlockPixels uniform(Rgb rgb)
{
    return byColumn(rgb, rgb, rgb, rgb);
}

void expectDecodesTo(Vantrel::FrameFormat const& packed, std::string const& bytes, BlockPixels const& expected)
{
    // Each destination decodes a 4 x 4 frame and SCOPED_TRACE names the format in any failure;
    // opaque passes trivially for the two three-channel orders.
    for (Vantrel::FrameFormat const& destination : {F::RGB_U8(), F::BGR_U8(), F::BGRA_U8()})
    {
        SCOPED_TRACE(Vantrel::FrameFormat::toString(destination));
        cv::Mat const image = decodeWithProcessor(packed, hex(bytes), 4, 4, destination);
        EXPECT_EQ(pixelsOf(image, destination), expected);
        EXPECT_TRUE(opaque(image)) << "alpha is 255";
    }
}

ByteVector hex(std::string const& text)
{
    std::istringstream in(text);
    ByteVector bytes;
    unsigned value = 0;
    // Whitespace-separated hex tokens are read until one fails to parse, and empty text gives no
    // bytes. A value above FF keeps only its low byte.
    while (in >> std::hex >> value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

ByteVector bytesOf(cv::Mat const& image)
{
    ByteVector bytes;
    // Copying row by row means a matrix with padding between rows still yields only its pixel
    // bytes; elemSize counts every channel.
    for (int row = 0; row < image.rows; ++row)
    {
        std::uint8_t const* p = image.ptr<std::uint8_t>(row);
        bytes.insert(bytes.end(), p, p + image.cols * image.elemSize());
    }
    return bytes;
}

bool opaque(cv::Mat const& image)
{
    // Channel 3 is taken as alpha, and images with any other channel count count as opaque.
    if (image.channels() != 4)
    {
        return true;
    }
    cv::Mat alpha;
    cv::extractChannel(image, alpha, 3);
    // alpha != 255 is a mask that is nonzero exactly where alpha differs from 255.
    return cv::countNonZero(alpha != 255) == 0;
}

ChannelPositions positionsOf(Vantrel::FrameFormat const& format)
{
    std::string const& order = format.channelFormat;
    auto const at = [&](char c) { return static_cast<int>(order.find(c)); };
    // The order check runs before at is called, so find never misses R, G or B in an accepted
    // order; the alpha position is not reported.
    if (order != "RGB" && order != "BGR" && order != "RGBA" && order != "BGRA")
    {
        throw std::logic_error("no 8-bit RGB order: " + order);
    }
    return {at('R'), at('G'), at('B')};
}

cv::Mat blockImage(DxtReference::BlockPixels const& pixels, Vantrel::FrameFormat const& format, int alpha)
{
    ChannelPositions const at = positionsOf(format);
    int const channels = channelsOf(format);
    // Every channel starts at alpha and the three colour positions are then overwritten, so only
    // the alpha channel keeps that value. Pixel values are cast to 8 bits and must lie within
    // 0..255.
    cv::Mat image(4, 4, CV_8UC(channels), cv::Scalar::all(alpha));
    for (int k = 0; k < 16; ++k)
    {
        std::uint8_t* p = image.ptr<std::uint8_t>(k / 4) + (k % 4) * channels;
        p[at.red] = static_cast<std::uint8_t>(pixels[k][0]);
        p[at.green] = static_cast<std::uint8_t>(pixels[k][1]);
        p[at.blue] = static_cast<std::uint8_t>(pixels[k][2]);
    }
    return image;
}

DxtReference::BlockPixels pixelsOf(cv::Mat const& image, Vantrel::FrameFormat const& format)
{
    ChannelPositions const at = positionsOf(format);
    DxtReference::BlockPixels pixels{};
    for (int k = 0; k < 16; ++k)
    {
        // The stride comes from the image's own channel count, not from the format.
        std::uint8_t const* p = image.ptr<std::uint8_t>(k / 4) + (k % 4) * image.channels();
        pixels[k] = {p[at.red], p[at.green], p[at.blue]};
    }
    return pixels;
}

cv::Mat encodeWithProcessor(Vantrel::FrameFormat const& source, cv::Mat const& image,
                            Vantrel::FrameFormat const& destination)
{
    Kalvio::ImageRGBtoYCoCgDXT5 processor(destination);
    // The image is wrapped with a top-left origin. A result that is not a packed frame of the
    // destination format and the image's size throws, so the test fails with a message rather than
    // reading the wrong frame.
    auto result = processor.onNewImage(
        std::make_unique<Vantrel::FullFrame>(source, image, Vantrel::Frame::Origin::TopLeft));
    auto const* packed = dynamic_cast<Vantrel::PackedFrame const*>(result.get());
    if (packed == nullptr || packed->format() != destination || packed->rows() != image.rows ||
        packed->cols() != image.cols)
    {
        throw std::logic_error("the encoder returned another frame than asked");
    }
    return packed->image();
}

cv::Mat decodeWithProcessor(Vantrel::FrameFormat const& source, ByteVector const& blocks, int rows, int cols,
                            Vantrel::FrameFormat const& destination)
{
    Kalvio::ImageYCoCgDXT5toRGB processor(destination);
    // The same checks apply to the decoder's result: it must be a full frame of the destination
    // format with the requested rows and cols.
    auto result = processor.onNewImage(std::make_unique<Vantrel::PackedFrame>(source, rows, cols, blocks));
    auto const* full = dynamic_cast<Vantrel::FullFrame const*>(result.get());
    if (full == nullptr || full->format() != destination || full->rows() != rows || full->cols() != cols)
    {
        throw std::logic_error("the decoder returned another frame than asked");
    }
    return full->image();
}

cv::Mat variedBlocks(int rows, int cols, int channels, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    // The per-block spread of the random offsets, from flat (0) to any value (255).
    int const spreads[] = {0, 1, 3, 8, 20, 40, 70, 255};
    cv::Mat image(rows, cols, CV_8UC(channels));
    for (int by = 0; by < rows; by += 4)
    {
        for (int bx = 0; bx < cols; bx += 4)
        {
            // The draws happen in a fixed order for each block, so a given seed always yields the
            // same picture.
            int const spread = spreads[byte(random) % 8];
            // base has four entries, so channels must be at most 4.
            int const base[4] = {byte(random), byte(random), byte(random), byte(random)};
            std::uniform_int_distribution<int> offset(-spread, spread);
            // The min bounds cover blocks that the picture's edge cuts short.
            for (int y = by; y < std::min(by + 4, rows); ++y)
            {
                for (int x = bx; x < std::min(bx + 4, cols); ++x)
                {
                    std::uint8_t* p = image.ptr<std::uint8_t>(y) + x * channels;
                    for (int c = 0; c < channels; ++c)
                    {
                        // Offsets are clamped into 0..255, so bases near the limits saturate.
                        p[c] = static_cast<std::uint8_t>(std::clamp(base[c] + offset(random), 0, 255));
                    }
                }
            }
        }
    }
    return image;
}

} // namespace DxtTest
