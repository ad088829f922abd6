#pragma once

#include <opencv2/core/mat.hpp>

namespace vntbench
{

// stb_dxt's real-time block compressor over a whole RGBA_U8 picture, block
// by block on the calling thread: BC3 (with alpha) or BC1 into blocks,
// which must hold one 16- or 8-byte element per 4 x 4 block.
void stbCompressBc3(cv::Mat const& rgba, cv::Mat& blocks);
void stbCompressBc1(cv::Mat const& rgba, cv::Mat& blocks);

} // namespace vntbench
