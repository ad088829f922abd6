#pragma once

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstdint>

// A plain reading of the block rules, one pixel and one step at a time,
// written apart from the library's kernels: the expectation the codecs are
// held to, byte for byte.
namespace DxtReference
{

using Rgb = std::array<int, 3>;               // red, green, blue
using BlockPixels = std::array<Rgb, 16>;           // a 4 x 4 block, row after row
using Dxt5Block = std::array<std::uint8_t, 16>;
using Dxt1Block = std::array<std::uint8_t, 8>;

Dxt5Block encodeYCoCgDxt5(BlockPixels const& pixels);
BlockPixels decodeYCoCgDxt5(Dxt5Block const& block);
Dxt1Block encodeDxt1(BlockPixels const& pixels);
BlockPixels decodeDxt1(Dxt1Block const& block);

// Whole frames: image is 8-bit with 3 or 4 channels, red, green and blue at
// the positions given; blocks has one 16- (or 8-) byte element per block.
cv::Mat encodeYCoCgDxt5(cv::Mat const& image, int iR, int iG, int iB);
cv::Mat encodeDxt1(cv::Mat const& image, int iR, int iG, int iB);
// The decoded image: channels 3 or 4 (alpha 255).
cv::Mat decodeYCoCgDxt5(cv::Mat const& blocks, int channels, int iR, int iG, int iB);
cv::Mat decodeDxt1(cv::Mat const& blocks, int channels, int iR, int iG, int iB);

} // namespace DxtReference
