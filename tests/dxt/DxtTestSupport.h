#pragma once

#include "DxtReference.h"
#include "ExceptionText.h"

#include "Kalvio/FrameFormat.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace DxtTest
{

using vnttest::messageOf;
using ByteVector = std::vector<std::uint8_t>;

using DxtReference::BlockPixels;
using DxtReference::Rgb;

// Blocks by their columns: column c of every row takes colour c.
BlockPixels byColumn(Rgb c0, Rgb c1, Rgb c2, Rgb c3);
BlockPixels uniform(Rgb rgb);

// A block worked by hand: its pixels, the bytes they encode to and the
// pixels those bytes decode to.
struct WorkedBlock
{
    char const* name;
    BlockPixels in;
    char const* bytes;
    BlockPixels decoded;
};

// Decodes one block of the packed format to RGB_U8, BGR_U8 and BGRA_U8 and
// expects the pixels given, alpha 255.
void expectDecodesTo(Vantrel::FrameFormat const& packed, std::string const& bytes, BlockPixels const& expected);

// "9E F7 61 08" -> bytes.
ByteVector hex(std::string const& text);
ByteVector bytesOf(cv::Mat const& image);

// The 16 pixels of a 4 x 4 block as an 8-bit image of the format's channel
// order; alpha, where there is one, takes the value given.
cv::Mat blockImage(DxtReference::BlockPixels const& pixels, Vantrel::FrameFormat const& format, int alpha = 255);
// The pixels of a decoded 4 x 4 image, in red, green, blue order.
DxtReference::BlockPixels pixelsOf(cv::Mat const& image, Vantrel::FrameFormat const& format);

// True when every alpha sample is 255, or there is no alpha.
bool opaque(cv::Mat const& image);

// Positions of red, green and blue in an 8-bit full format.
struct ChannelPositions
{
    int red;
    int green;
    int blue;
};
ChannelPositions positionsOf(Vantrel::FrameFormat const& format);

// One frame through the encoder (decoder) processor built for destination;
// the result's image, after checking its format and size.
cv::Mat encodeWithProcessor(Vantrel::FrameFormat const& source, cv::Mat const& image,
                            Vantrel::FrameFormat const& destination);
cv::Mat decodeWithProcessor(Vantrel::FrameFormat const& source, ByteVector const& blocks, int rows, int cols,
                            Vantrel::FrameFormat const& destination);

// A picture of rows x cols 8-bit pixels whose 4 x 4 blocks vary from flat to
// pure noise around random colours, so that every scale, both diagonals and
// both luma modes occur. Channels 3 or 4, alpha random too.
cv::Mat variedBlocks(int rows, int cols, int channels, unsigned seed);

} // namespace DxtTest
