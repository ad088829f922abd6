/*
 * Compresses an 8-bit RGBA picture into BC1 or BC3 blocks with stb_dxt, one 4 x 4 block at a time
 * on the calling thread. compress walks the block matrix, gathers each block's pixels into one
 * buffer and writes the result into that block's element; the two public functions only pick the
 * alpha mode.
 */
#include "StbDxtPeer.h"

#include <cstdint>
#include <cstring> // stb_dxt's implementation uses memcpy without including it

#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace vntbench
{
namespace
{

void compress(cv::Mat const& rgba, cv::Mat& blocks, int alpha)
{
    // The element size of blocks is the byte stride between blocks. It must match the mode: 16
    // bytes for BC3, 8 for BC1.
    int const blockBytes = static_cast<int>(blocks.elemSize());
    for (int br = 0; br < blocks.rows; ++br)
    {
        std::uint8_t* out = blocks.ptr<std::uint8_t>(br);
        for (int bc = 0; bc < blocks.cols; ++bc)
        {
            // stb_dxt takes the 16 pixels back to back.
            std::uint8_t pixels[64];
            for (int r = 0; r < 4; ++r)
            {
                // Each block row is 4 pixels of 4 bytes, so 16 bytes. Block (br, bc) reads picture
                // rows 4*br..4*br+3 from byte 16*bc; for example, block (2, 3) reads rows 8 to 11
                // from byte 48.
                std::memcpy(pixels + 16 * r, rgba.ptr<std::uint8_t>(4 * br + r) + 16 * bc, 16);
            }
            // A nonzero alpha makes stb_dxt write a 16-byte block with alpha; zero makes it write
            // an 8-byte block.
            stb_compress_dxt_block(out + blockBytes * bc, pixels, alpha, STB_DXT_NORMAL);
        }
    }
}

} // namespace

void stbCompressBc3(cv::Mat const& rgba, cv::Mat& blocks)
{
    compress(rgba, blocks, 1);
}

void stbCompressBc1(cv::Mat const& rgba, cv::Mat& blocks)
{
    compress(rgba, blocks, 0);
}

} // namespace vntbench
