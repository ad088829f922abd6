#pragma once

#include "Kalvio/FrameFormat.h"

namespace Vantrel
{

// The named formats whose matrix element is a packed pixel group.
// Each call builds a fresh value, so load-time tables of any unit may call them.
struct PackedFrameFormat
{
    static FrameFormat RGB_DXT1_U8();
    static FrameFormat BGR_DPX_FILLED_U10();
    static FrameFormat RGB_DPX_FILLED_U10();
    static FrameFormat BGR_DPX_PACKED_U12();
    static FrameFormat BGR_SMPTE_2110_U12();
    static FrameFormat RGB_DPX_PACKED_U12();
    static FrameFormat RGB_SMPTE_2110_U12();
    static FrameFormat YCBCR_ITU_T871_YUYV_422_U8();
    static FrameFormat YCBCR_ITU_T871_9VN_420_U8();
    static FrameFormat YCBCR_ITU_T871_9VN_422_U10();
    static FrameFormat YCBCRA_ITU_T871_9VN_4224_HYBRID_U12();
    static FrameFormat YCOCG_DXT5_U8();
};

} // namespace Vantrel
