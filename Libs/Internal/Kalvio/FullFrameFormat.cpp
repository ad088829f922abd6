/*
 * Builds each named full format as a fresh FrameFormat value from four parts: colour space,
 * channel type, a pixel packing of bytes and samples over Pixels{1, 1}, and a channel-order
 * string. Formats that differ only in channel order, such as BGR_U8 and RGB_U8, have equal
 * packings and are told apart by the string alone, which is what ImageColourspace keys its
 * conversions on. Packing bytes are samples times the storage size of one sample: one byte for U8,
 * two for U10, U12, U15plus1 and U16, four for F32.
 */
#include "Kalvio/FullFrameFormat.h"

namespace Vantrel
{

FrameFormat FullFrameFormat::BGR_U8()
{
    return {Colourspace::RGB, ChannelType::U8, PixelPacking(Bytes(3), Samples(3), Pixels{1, 1}), "BGR"};
}

FrameFormat FullFrameFormat::RGB_U8()
{
    return {Colourspace::RGB, ChannelType::U8, PixelPacking(Bytes(3), Samples(3), Pixels{1, 1}), "RGB"};
}

// U10 samples take two bytes each, so three samples make 6 bytes, the same packing as U16; only
// the channel type tells these formats apart.
FrameFormat FullFrameFormat::BGR_U10()
{
    return {Colourspace::RGB, ChannelType::U10, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "BGR"};
}

FrameFormat FullFrameFormat::RGB_U10()
{
    return {Colourspace::RGB, ChannelType::U10, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "RGB"};
}

FrameFormat FullFrameFormat::BGR_U12()
{
    return {Colourspace::RGB, ChannelType::U12, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "BGR"};
}

FrameFormat FullFrameFormat::RGB_U12()
{
    return {Colourspace::RGB, ChannelType::U12, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "RGB"};
}

// U15plus1 also stores each sample in two bytes: 3 × 2 = 6.
FrameFormat FullFrameFormat::BGR_U15plus1()
{
    return {Colourspace::RGB, ChannelType::U15plus1, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "BGR"};
}

FrameFormat FullFrameFormat::RGB_U15plus1()
{
    return {Colourspace::RGB, ChannelType::U15plus1, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "RGB"};
}

FrameFormat FullFrameFormat::BGR_U16()
{
    return {Colourspace::RGB, ChannelType::U16, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "BGR"};
}

FrameFormat FullFrameFormat::RGB_U16()
{
    return {Colourspace::RGB, ChannelType::U16, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "RGB"};
}

// Four bytes per float sample: 3 × 4 = 12.
FrameFormat FullFrameFormat::BGR_F32()
{
    return {Colourspace::RGB, ChannelType::F32, PixelPacking(Bytes(12), Samples(3), Pixels{1, 1}), "BGR"};
}

FrameFormat FullFrameFormat::RGB_F32()
{
    return {Colourspace::RGB, ChannelType::F32, PixelPacking(Bytes(12), Samples(3), Pixels{1, 1}), "RGB"};
}

// ARGB, BGRA and RGBA share colour space and packing; ImageColourspace reads the order string to
// choose a reorder or, for ARGB, which planes to keep.
FrameFormat FullFrameFormat::ARGB_U8()
{
    return {Colourspace::RGBA, ChannelType::U8, PixelPacking(Bytes(4), Samples(4), Pixels{1, 1}), "ARGB"};
}

FrameFormat FullFrameFormat::BGRA_U8()
{
    return {Colourspace::RGBA, ChannelType::U8, PixelPacking(Bytes(4), Samples(4), Pixels{1, 1}), "BGRA"};
}

FrameFormat FullFrameFormat::RGBA_U8()
{
    return {Colourspace::RGBA, ChannelType::U8, PixelPacking(Bytes(4), Samples(4), Pixels{1, 1}), "RGBA"};
}

// Four two-byte samples make 8 bytes.
FrameFormat FullFrameFormat::ARGB_U15plus1()
{
    return {Colourspace::RGBA, ChannelType::U15plus1, PixelPacking(Bytes(8), Samples(4), Pixels{1, 1}), "ARGB"};
}

FrameFormat FullFrameFormat::BGRA_U16()
{
    return {Colourspace::RGBA, ChannelType::U16, PixelPacking(Bytes(8), Samples(4), Pixels{1, 1}), "BGRA"};
}

FrameFormat FullFrameFormat::BGRA_F32()
{
    return {Colourspace::RGBA, ChannelType::F32, PixelPacking(Bytes(16), Samples(4), Pixels{1, 1}), "BGRA"};
}

FrameFormat FullFrameFormat::RGBA_F32()
{
    return {Colourspace::RGBA, ChannelType::F32, PixelPacking(Bytes(16), Samples(4), Pixels{1, 1}), "RGBA"};
}

FrameFormat FullFrameFormat::YCBCR_ITU_T871_YCBCR_U8()
{
    return {Colourspace::YCbCr_ITU_T871, ChannelType::U8, PixelPacking(Bytes(3), Samples(3), Pixels{1, 1}), "YCbCr"};
}

// Differs from YCBCR_ITU_T871_YCBCR_U8 only in the order string, which puts Cr before Cb.
FrameFormat FullFrameFormat::YCBCR_ITU_T871_YCRCB_U8()
{
    return {Colourspace::YCbCr_ITU_T871, ChannelType::U8, PixelPacking(Bytes(3), Samples(3), Pixels{1, 1}), "YCrCb"};
}

FrameFormat FullFrameFormat::YCBCR_ITU_T871_YCBCR_U10()
{
    return {Colourspace::YCbCr_ITU_T871, ChannelType::U10, PixelPacking(Bytes(6), Samples(3), Pixels{1, 1}), "YCbCr"};
}

FrameFormat FullFrameFormat::YCBCR_ITU_T871_YCBCR_F32()
{
    return {Colourspace::YCbCr_ITU_T871, ChannelType::F32, PixelPacking(Bytes(12), Samples(3), Pixels{1, 1}), "YCbCr"};
}

// Four one-byte samples make 4 bytes, with the order string CoCgAY.
FrameFormat FullFrameFormat::YCOCGA_COCGAY_U8()
{
    return {Colourspace::YCoCgA, ChannelType::U8, PixelPacking(Bytes(4), Samples(4), Pixels{1, 1}), "CoCgAY"};
}

} // namespace Vantrel
