/*
 * Defines each named packed format as a fresh FrameFormat value: colourspace, channel type, the
 * group's byte count, sample count and pixel footprint, and a display name. Several formats share
 * one packing and differ only in name; for example, the four U12 RGB formats all use 9 bytes, 6
 * samples and Pixels{1, 2}. The PackedFrame and PackedTexture tables key on these values, so
 * changing a packing here changes the element type a frame must match and the texel width a
 * texture gets.
 */
#include "Kalvio/PackedFrameFormat.h"

namespace Vantrel
{

FrameFormat PackedFrameFormat::RGB_DXT1_U8()
{
    // Bytes(8) must equal the width of CV_8UC(8) in PackedFrame's table, or
    // checkPixelBlockAlignment throws.
    return {Colourspace::RGB, ChannelType::U8, PixelPacking(Bytes(8), Samples(48), Pixels{4, 4}), "RGB-DXT1"};
}

FrameFormat PackedFrameFormat::BGR_DPX_FILLED_U10()
{
    // The BGR and RGB variants are both built with Colourspace::RGB, so only the name tells them
    // apart.
    return {Colourspace::RGB, ChannelType::U10, PixelPacking(Bytes(4), Samples(3), Pixels{1, 1}), "BGR-DPX-FILLED"};
}

FrameFormat PackedFrameFormat::RGB_DPX_FILLED_U10()
{
    return {Colourspace::RGB, ChannelType::U10, PixelPacking(Bytes(4), Samples(3), Pixels{1, 1}), "RGB-DPX-FILLED"};
}

FrameFormat PackedFrameFormat::BGR_DPX_PACKED_U12()
{
    return {Colourspace::RGB, ChannelType::U12, PixelPacking(Bytes(9), Samples(6), Pixels{1, 2}), "BGR-DPX-PACKED"};
}

FrameFormat PackedFrameFormat::BGR_SMPTE_2110_U12()
{
    return {Colourspace::RGB, ChannelType::U12, PixelPacking(Bytes(9), Samples(6), Pixels{1, 2}), "BGR-SMPTE-2110"};
}

FrameFormat PackedFrameFormat::RGB_DPX_PACKED_U12()
{
    return {Colourspace::RGB, ChannelType::U12, PixelPacking(Bytes(9), Samples(6), Pixels{1, 2}), "RGB-DPX-PACKED"};
}

FrameFormat PackedFrameFormat::RGB_SMPTE_2110_U12()
{
    return {Colourspace::RGB, ChannelType::U12, PixelPacking(Bytes(9), Samples(6), Pixels{1, 2}), "RGB-SMPTE-2110"};
}

FrameFormat PackedFrameFormat::YCBCR_ITU_T871_YUYV_422_U8()
{
    return {Colourspace::YCbCr_ITU_T871, ChannelType::U8, PixelPacking(Bytes(4), Samples(4), Pixels{1, 2}), "YUYV-422"};
}

FrameFormat PackedFrameFormat::YCBCR_ITU_T871_9VN_420_U8()
{
    // Both group dimensions are 2 here, so rows and columns must each be even to pass the
    // alignment checks.
    return {Colourspace::YCbCr_ITU_T871, ChannelType::U8, PixelPacking(Bytes(6), Samples(6), Pixels{2, 2}), "9VN-420"};
}

FrameFormat PackedFrameFormat::YCBCR_ITU_T871_9VN_422_U10()
{
    return {Colourspace::YCbCr_ITU_T871, ChannelType::U10, PixelPacking(Bytes(5), Samples(4), Pixels{1, 2}), "9VN-422"};
}

FrameFormat PackedFrameFormat::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12()
{
    // Bytes(8) matches CV_32SC2, which is two 4-byte channels.
    return {Colourspace::YCbCrA_ITU_T871, ChannelType::U12, PixelPacking(Bytes(8), Samples(6), Pixels{1, 2}), "9VN-4224-HYBRID"};
}

FrameFormat PackedFrameFormat::YCOCG_DXT5_U8()
{
    return {Colourspace::YCoCg, ChannelType::U8, PixelPacking(Bytes(16), Samples(48), Pixels{4, 4}), "YCoCg-DXT5"};
}

} // namespace Vantrel
