#pragma once

#include "Kalvio/FrameFormat.h"

namespace Vantrel
{

// The named formats with one matrix element per pixel.
// Each call builds a fresh value, so load-time tables of any unit may call them.
struct FullFrameFormat
{
    static FrameFormat BGR_U8();
    static FrameFormat RGB_U8();
    static FrameFormat BGR_U10();
    static FrameFormat RGB_U10();
    static FrameFormat BGR_U12();
    static FrameFormat RGB_U12();
    static FrameFormat BGR_U15plus1();
    static FrameFormat RGB_U15plus1();
    static FrameFormat BGR_U16();
    static FrameFormat RGB_U16();
    static FrameFormat BGR_F32();
    static FrameFormat RGB_F32();
    static FrameFormat ARGB_U8();
    static FrameFormat BGRA_U8();
    static FrameFormat RGBA_U8();
    static FrameFormat ARGB_U15plus1();
    static FrameFormat BGRA_U16();
    static FrameFormat BGRA_F32();
    static FrameFormat RGBA_F32();
    static FrameFormat YCBCR_ITU_T871_YCBCR_U8();
    static FrameFormat YCBCR_ITU_T871_YCRCB_U8();
    static FrameFormat YCBCR_ITU_T871_YCBCR_U10();
    static FrameFormat YCBCR_ITU_T871_YCBCR_F32();
    static FrameFormat YCOCGA_COCGAY_U8();
};

} // namespace Vantrel
