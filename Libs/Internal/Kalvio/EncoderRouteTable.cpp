/*
 * Builds the static map from (source, destination) formats to the filters that carry a frame from
 * one to the other, each paired with the format it outputs. makeRouteTable names one factory per
 * filter class, lists every route and copies the routes into the map. The encoder reads the map by
 * exact pair, and failing that joins a route into BGRA_F32 with one out of it. Most routes have
 * one filter; some chain two or three, where each step's format is what the next filter receives.
 */
#include "Kalvio/Encoder.h"

#include "Kalvio/ConvertBitDepth.h"
#include "Kalvio/ConvertColourspace.h"
#include "Kalvio/ConvertRGBtoYCbCr42x.h"
#include "Kalvio/ConvertRGBtoYCoCgDXT5.h"
#include "Kalvio/ConvertToFullFrame.h"
#include "Kalvio/ConvertToPackedFrame.h"
#include "Kalvio/ConvertYCbCr42xToRGB.h"
#include "Kalvio/ConvertYCoCgDXT5toRGB.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"

#include <initializer_list>
#include <utility>

// The encoders' route table: for each supported (source, destination) pair
// the filters to chain, each with the format it outputs; the last step's
// format is the destination. Filled from this list in list order (the
// number after each row is its place in the list); a repeated key would be
// skipped, and the list has none.

namespace Kalvio
{
namespace
{

// Rows are grouped by source format. A packed source always starts with unpack, fromYCbCr or
// fromDxt. A packed destination is always produced by a last step of pack, toYCbCr or toDxt. The
// longest direct routes, rows 117 and 127, have three steps.
std::map<Encoder::Route, Encoder::EncodingSteps> makeRouteTable()
{
    using F = Vantrel::FullFrameFormat;
    using P = Vantrel::PackedFrameFormat;
    // Used alone between 8-bit channel orders, such as RGB_U8 to BGRA_U8 in row 2, and for BGR_F32
    // to BGRA_F32 in row 35. In longer routes it sets the order before or after a depth change or
    // after unpacking; in row 155, unpacking to BGRA_U8 is followed by colourspace producing
    // BGR_U8.
    Encoder::FilterFactory const colourspace = &ConvertColourspace::create;
    // ConvertBitDepth throws unless colourspace and channel format match, so the formats on either
    // side of this step differ only in channel type. Every pair the routes ask of it is in
    // ConvertBitDepth's table: U8 to F32 (row 3), U16 to U8 (row 34), F32 to U8 (row 69), U12 to
    // U8 (row 108) and U12 to U15plus1 (row 127). Only rows 52 and 71 use it alone, between
    // BGRA_U8 and BGRA_F32.
    Encoder::FilterFactory const bitDepth = &ConvertBitDepth::create;
    // Takes full-frame sources of many depths and orders, from RGB_U8 to BGRA_F32 and
    // ARGB_U15plus1, into the DPX_FILLED_U10 and SMPTE_2110_U12 layouts. Between two packed
    // layouts it follows an unpack to a 12-bit full frame, as in rows 115, 126, 165 and 166.
    Encoder::FilterFactory const pack = &ConvertToPackedFrame::create;
    // Starts every route out of the DPX and SMPTE layouts and lands directly on 8-bit, 16-bit,
    // float and ARGB_U15plus1 frames. Rows 108, 116 and 117 instead unpack to a 12-bit frame and
    // reach 8 bits through bitDepth. Rows 155, 156, 159 and 160 unpack to a four-channel 8-bit
    // frame and let colourspace produce the three-channel one.
    Encoder::FilterFactory const unpack = &ConvertToFullFrame::create;
    // Always the last step of a route into a YCbCr layout. Only row 127 puts steps before it: an
    // unpack to RGB_U12 and a widening to RGB_U15plus1. The 4:2:2:4 layout, row 79, is reached
    // only from BGRA_F32.
    Encoder::FilterFactory const toYCbCr = &ConvertRGBtoYCbCr42x::create;
    // Forms every route out of the YCbCr layouts on its own, rows 128 to 150. The 4:2:2:4 layout
    // decodes only to BGRA_F32, in row 145.
    Encoder::FilterFactory const fromYCbCr = &ConvertYCbCr42xToRGB::create;
    // Only ever fed 8-bit frames. The 16-bit and float sources first go to BGR_U8 or BGRA_U8
    // through bitDepth (rows 34, 43, 68 and 81). RGB_DXT1_U8 is reached only after colourspace has
    // made RGBA_U8 (rows 11 and 26).
    Encoder::FilterFactory const toDxt = &ConvertRGBtoYCoCgDXT5::create;
    // Decodes YCOCG_DXT5_U8 only to 8-bit frames; the float destination takes an extra bitDepth
    // step from BGRA_U8, in row 154. No row starts from RGB_DXT1_U8.
    Encoder::FilterFactory const fromDxt = &ConvertYCoCgDXT5toRGB::create;

    // Route is a tuple, so lookup uses the tuple's ordering over the two formats, and
    // FrameFormat's own < decides which rows count as the same key.
    std::map<Encoder::Route, Encoder::EncodingSteps> table;
    // Sources with a row to BGRA_F32 can also reach, through Encoder's indirect lookup, every
    // destination that BGRA_F32 has a row to. Sources without one, such as RGB_U10, BGR_F32,
    // BGRA_U16 and both DPX_PACKED_U12 layouts, reach only the destinations of their own rows.
    for (auto const& [route, steps] : std::initializer_list<std::pair<Encoder::Route, Encoder::EncodingSteps>>{
             // From RGB_U8
             {{F::RGB_U8(), F::BGR_U8()}, {{colourspace, F::BGR_U8()}}}, // 0
             {{F::RGB_U8(), F::RGBA_U8()}, {{colourspace, F::RGBA_U8()}}}, // 1
             {{F::RGB_U8(), F::BGRA_U8()}, {{colourspace, F::BGRA_U8()}}}, // 2
             {{F::RGB_U8(), F::BGRA_F32()}, {{colourspace, F::BGRA_U8()}, {bitDepth, F::BGRA_F32()}}}, // 3
             {{F::RGB_U8(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 4
             {{F::RGB_U8(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 5
             {{F::RGB_U8(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 6
             {{F::RGB_U8(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 7
             {{F::RGB_U8(), P::YCBCR_ITU_T871_YUYV_422_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 8
             {{F::RGB_U8(), P::YCBCR_ITU_T871_9VN_420_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_420_U8()}}}, // 9
             {{F::RGB_U8(), P::YCOCG_DXT5_U8()}, {{toDxt, P::YCOCG_DXT5_U8()}}}, // 10
             {{F::RGB_U8(), P::RGB_DXT1_U8()}, {{colourspace, F::RGBA_U8()}, {toDxt, P::RGB_DXT1_U8()}}}, // 11
             // From RGB_U10
             {{F::RGB_U10(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 12
             // From RGB_U12
             {{F::RGB_U12(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 13
             // From RGB_U15plus1
             {{F::RGB_U15plus1(), P::YCBCR_ITU_T871_9VN_422_U10()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 14
             // From BGR_U8
             {{F::BGR_U8(), F::RGB_U8()}, {{colourspace, F::RGB_U8()}}}, // 15
             {{F::BGR_U8(), F::BGRA_U8()}, {{colourspace, F::BGRA_U8()}}}, // 16
             {{F::BGR_U8(), F::RGBA_U8()}, {{colourspace, F::RGBA_U8()}}}, // 17
             {{F::BGR_U8(), F::BGRA_F32()}, {{colourspace, F::BGRA_U8()}, {bitDepth, F::BGRA_F32()}}}, // 18
             {{F::BGR_U8(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 19
             {{F::BGR_U8(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 20
             {{F::BGR_U8(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 21
             {{F::BGR_U8(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 22
             {{F::BGR_U8(), P::YCBCR_ITU_T871_YUYV_422_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 23
             {{F::BGR_U8(), P::YCBCR_ITU_T871_9VN_420_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_420_U8()}}}, // 24
             {{F::BGR_U8(), P::YCOCG_DXT5_U8()}, {{toDxt, P::YCOCG_DXT5_U8()}}}, // 25
             {{F::BGR_U8(), P::RGB_DXT1_U8()}, {{colourspace, F::RGBA_U8()}, {toDxt, P::RGB_DXT1_U8()}}}, // 26
             // From BGR_U16
             {{F::BGR_U16(), P::YCBCR_ITU_T871_YUYV_422_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 27
             {{F::BGR_U16(), P::YCBCR_ITU_T871_9VN_422_U10()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 28
             {{F::BGR_U16(), P::YCBCR_ITU_T871_9VN_420_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_420_U8()}}}, // 29
             {{F::BGR_U16(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 30
             {{F::BGR_U16(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 31
             {{F::BGR_U16(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 32
             {{F::BGR_U16(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 33
             {{F::BGR_U16(), P::YCOCG_DXT5_U8()}, {{bitDepth, F::BGR_U8()}, {toDxt, P::YCOCG_DXT5_U8()}}}, // 34
             // From BGR_F32
             {{F::BGR_F32(), F::BGRA_F32()}, {{colourspace, F::BGRA_F32()}}}, // 35
             {{F::BGR_F32(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 36
             {{F::BGR_F32(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 37
             {{F::BGR_F32(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 38
             {{F::BGR_F32(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 39
             {{F::BGR_F32(), P::YCBCR_ITU_T871_YUYV_422_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 40
             {{F::BGR_F32(), P::YCBCR_ITU_T871_9VN_422_U10()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 41
             {{F::BGR_F32(), P::YCBCR_ITU_T871_9VN_420_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_420_U8()}}}, // 42
             {{F::BGR_F32(), P::YCOCG_DXT5_U8()}, {{bitDepth, F::BGR_U8()}, {toDxt, P::YCOCG_DXT5_U8()}}}, // 43
             // From RGBA_U8
             {{F::RGBA_U8(), F::BGR_U8()}, {{colourspace, F::BGR_U8()}}}, // 44
             {{F::RGBA_U8(), F::RGB_U8()}, {{colourspace, F::RGB_U8()}}}, // 45
             {{F::RGBA_U8(), F::BGRA_U8()}, {{colourspace, F::BGRA_U8()}}}, // 46
             {{F::RGBA_U8(), F::BGRA_F32()}, {{colourspace, F::BGRA_U8()}, {bitDepth, F::BGRA_F32()}}}, // 47
             {{F::RGBA_U8(), P::YCOCG_DXT5_U8()}, {{toDxt, P::YCOCG_DXT5_U8()}}}, // 48
             // From BGRA_U8
             {{F::BGRA_U8(), F::RGB_U8()}, {{colourspace, F::RGB_U8()}}}, // 49
             {{F::BGRA_U8(), F::BGR_U8()}, {{colourspace, F::BGR_U8()}}}, // 50
             {{F::BGRA_U8(), F::RGBA_U8()}, {{colourspace, F::RGBA_U8()}}}, // 51
             {{F::BGRA_U8(), F::BGRA_F32()}, {{bitDepth, F::BGRA_F32()}}}, // 52
             {{F::BGRA_U8(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 53
             {{F::BGRA_U8(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 54
             {{F::BGRA_U8(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 55
             {{F::BGRA_U8(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 56
             {{F::BGRA_U8(), P::YCBCR_ITU_T871_YUYV_422_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 57
             {{F::BGRA_U8(), P::YCBCR_ITU_T871_9VN_422_U10()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 58
             {{F::BGRA_U8(), P::YCBCR_ITU_T871_9VN_420_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_420_U8()}}}, // 59
             {{F::BGRA_U8(), P::YCOCG_DXT5_U8()}, {{toDxt, P::YCOCG_DXT5_U8()}}}, // 60
             // From BGRA_U16
             {{F::BGRA_U16(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 61
             {{F::BGRA_U16(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 62
             {{F::BGRA_U16(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 63
             {{F::BGRA_U16(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 64
             {{F::BGRA_U16(), P::YCBCR_ITU_T871_YUYV_422_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 65
             {{F::BGRA_U16(), P::YCBCR_ITU_T871_9VN_422_U10()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 66
             {{F::BGRA_U16(), P::YCBCR_ITU_T871_9VN_420_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_420_U8()}}}, // 67
             {{F::BGRA_U16(), P::YCOCG_DXT5_U8()}, {{bitDepth, F::BGRA_U8()}, {toDxt, P::YCOCG_DXT5_U8()}}}, // 68
             // From BGRA_F32
             {{F::BGRA_F32(), F::BGR_U8()}, {{bitDepth, F::BGRA_U8()}, {colourspace, F::BGR_U8()}}}, // 69
             {{F::BGRA_F32(), F::RGB_U8()}, {{bitDepth, F::BGRA_U8()}, {colourspace, F::RGB_U8()}}}, // 70
             {{F::BGRA_F32(), F::BGRA_U8()}, {{bitDepth, F::BGRA_U8()}}}, // 71
             {{F::BGRA_F32(), F::RGBA_U8()}, {{bitDepth, F::BGRA_U8()}, {colourspace, F::RGBA_U8()}}}, // 72
             {{F::BGRA_F32(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 73
             {{F::BGRA_F32(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 74
             {{F::BGRA_F32(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 75
             {{F::BGRA_F32(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 76
             {{F::BGRA_F32(), P::YCBCR_ITU_T871_YUYV_422_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 77
             {{F::BGRA_F32(), P::YCBCR_ITU_T871_9VN_422_U10()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 78
             {{F::BGRA_F32(), P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12()},
              {{toYCbCr, P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12()}}}, // 79
             {{F::BGRA_F32(), P::YCBCR_ITU_T871_9VN_420_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_420_U8()}}}, // 80
             {{F::BGRA_F32(), P::YCOCG_DXT5_U8()}, {{bitDepth, F::BGRA_U8()}, {toDxt, P::YCOCG_DXT5_U8()}}}, // 81
             // From ARGB_U8
             {{F::ARGB_U8(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 82
             {{F::ARGB_U8(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 83
             {{F::ARGB_U8(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 84
             {{F::ARGB_U8(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 85
             {{F::ARGB_U8(), P::YCBCR_ITU_T871_YUYV_422_U8()}, {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 86
             {{F::ARGB_U8(), P::YCBCR_ITU_T871_9VN_422_U10()}, {{toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 87
             // From ARGB_U15plus1
             {{F::ARGB_U15plus1(), P::BGR_DPX_FILLED_U10()}, {{pack, P::BGR_DPX_FILLED_U10()}}}, // 88
             {{F::ARGB_U15plus1(), P::RGB_DPX_FILLED_U10()}, {{pack, P::RGB_DPX_FILLED_U10()}}}, // 89
             {{F::ARGB_U15plus1(), P::BGR_SMPTE_2110_U12()}, {{pack, P::BGR_SMPTE_2110_U12()}}}, // 90
             {{F::ARGB_U15plus1(), P::RGB_SMPTE_2110_U12()}, {{pack, P::RGB_SMPTE_2110_U12()}}}, // 91
             {{F::ARGB_U15plus1(), P::YCBCR_ITU_T871_YUYV_422_U8()},
              {{toYCbCr, P::YCBCR_ITU_T871_YUYV_422_U8()}}}, // 92
             {{F::ARGB_U15plus1(), P::YCBCR_ITU_T871_9VN_422_U10()},
              {{toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 93
             // From BGR_DPX_FILLED_U10
             {{P::BGR_DPX_FILLED_U10(), F::BGR_U8()}, {{unpack, F::BGR_U8()}}}, // 94
             {{P::BGR_DPX_FILLED_U10(), F::RGB_U16()}, {{unpack, F::RGB_U16()}}}, // 95
             {{P::BGR_DPX_FILLED_U10(), F::BGRA_U8()}, {{unpack, F::BGRA_U8()}}}, // 96
             {{P::BGR_DPX_FILLED_U10(), F::BGRA_U16()}, {{unpack, F::BGRA_U16()}}}, // 97
             {{P::BGR_DPX_FILLED_U10(), F::BGRA_F32()}, {{unpack, F::BGRA_F32()}}}, // 98
             {{P::BGR_DPX_FILLED_U10(), F::ARGB_U8()}, {{unpack, F::ARGB_U8()}}}, // 99
             {{P::BGR_DPX_FILLED_U10(), F::ARGB_U15plus1()}, {{unpack, F::ARGB_U15plus1()}}}, // 100
             // From RGB_DPX_FILLED_U10
             {{P::RGB_DPX_FILLED_U10(), F::BGR_U8()}, {{unpack, F::BGR_U8()}}}, // 101
             {{P::RGB_DPX_FILLED_U10(), F::RGB_U16()}, {{unpack, F::RGB_U16()}}}, // 102
             {{P::RGB_DPX_FILLED_U10(), F::BGRA_U8()}, {{unpack, F::BGRA_U8()}}}, // 103
             {{P::RGB_DPX_FILLED_U10(), F::BGRA_U16()}, {{unpack, F::BGRA_U16()}}}, // 104
             {{P::RGB_DPX_FILLED_U10(), F::BGRA_F32()}, {{unpack, F::BGRA_F32()}}}, // 105
             {{P::RGB_DPX_FILLED_U10(), F::ARGB_U8()}, {{unpack, F::ARGB_U8()}}}, // 106
             {{P::RGB_DPX_FILLED_U10(), F::ARGB_U15plus1()}, {{unpack, F::ARGB_U15plus1()}}}, // 107
             // From BGR_SMPTE_2110_U12
             {{P::BGR_SMPTE_2110_U12(), F::BGR_U8()}, {{unpack, F::BGR_U12()}, {bitDepth, F::BGR_U8()}}}, // 108
             {{P::BGR_SMPTE_2110_U12(), F::RGB_U16()}, {{unpack, F::RGB_U16()}}}, // 109
             {{P::BGR_SMPTE_2110_U12(), F::BGRA_U8()}, {{unpack, F::BGRA_U8()}}}, // 110
             {{P::BGR_SMPTE_2110_U12(), F::BGRA_U16()}, {{unpack, F::BGRA_U16()}}}, // 111
             {{P::BGR_SMPTE_2110_U12(), F::BGRA_F32()}, {{unpack, F::BGRA_F32()}}}, // 112
             {{P::BGR_SMPTE_2110_U12(), F::ARGB_U8()}, {{unpack, F::ARGB_U8()}}}, // 113
             {{P::BGR_SMPTE_2110_U12(), F::ARGB_U15plus1()}, {{unpack, F::ARGB_U15plus1()}}}, // 114
             {{P::BGR_SMPTE_2110_U12(), P::RGB_SMPTE_2110_U12()},
              {{unpack, F::BGR_U12()}, {pack, P::RGB_SMPTE_2110_U12()}}}, // 115
             // From RGB_SMPTE_2110_U12
             {{P::RGB_SMPTE_2110_U12(), F::RGB_U8()}, {{unpack, F::RGB_U12()}, {bitDepth, F::RGB_U8()}}}, // 116
             {{P::RGB_SMPTE_2110_U12(), F::BGR_U8()},
              {{unpack, F::RGB_U12()}, {bitDepth, F::RGB_U8()}, {colourspace, F::BGR_U8()}}}, // 117
             {{P::RGB_SMPTE_2110_U12(), F::RGB_U12()}, {{unpack, F::RGB_U12()}}}, // 118
             {{P::RGB_SMPTE_2110_U12(), F::BGR_U12()}, {{unpack, F::BGR_U12()}}}, // 119
             {{P::RGB_SMPTE_2110_U12(), F::RGB_U16()}, {{unpack, F::RGB_U16()}}}, // 120
             {{P::RGB_SMPTE_2110_U12(), F::BGRA_U8()}, {{unpack, F::BGRA_U8()}}}, // 121
             {{P::RGB_SMPTE_2110_U12(), F::BGRA_U16()}, {{unpack, F::BGRA_U16()}}}, // 122
             {{P::RGB_SMPTE_2110_U12(), F::BGRA_F32()}, {{unpack, F::BGRA_F32()}}}, // 123
             {{P::RGB_SMPTE_2110_U12(), F::ARGB_U8()}, {{unpack, F::ARGB_U8()}}}, // 124
             {{P::RGB_SMPTE_2110_U12(), F::ARGB_U15plus1()}, {{unpack, F::ARGB_U15plus1()}}}, // 125
             {{P::RGB_SMPTE_2110_U12(), P::BGR_SMPTE_2110_U12()},
              {{unpack, F::RGB_U12()}, {pack, P::BGR_SMPTE_2110_U12()}}}, // 126
             {{P::RGB_SMPTE_2110_U12(), P::YCBCR_ITU_T871_9VN_422_U10()},
              {{unpack, F::RGB_U12()}, {bitDepth, F::RGB_U15plus1()},
               {toYCbCr, P::YCBCR_ITU_T871_9VN_422_U10()}}}, // 127
             // From YCBCR_ITU_T871_YUYV_422_U8
             {{P::YCBCR_ITU_T871_YUYV_422_U8(), F::RGB_U8()}, {{fromYCbCr, F::RGB_U8()}}}, // 128
             {{P::YCBCR_ITU_T871_YUYV_422_U8(), F::BGR_U8()}, {{fromYCbCr, F::BGR_U8()}}}, // 129
             {{P::YCBCR_ITU_T871_YUYV_422_U8(), F::RGBA_U8()}, {{fromYCbCr, F::RGBA_U8()}}}, // 130
             {{P::YCBCR_ITU_T871_YUYV_422_U8(), F::BGRA_U8()}, {{fromYCbCr, F::BGRA_U8()}}}, // 131
             {{P::YCBCR_ITU_T871_YUYV_422_U8(), F::BGRA_U16()}, {{fromYCbCr, F::BGRA_U16()}}}, // 132
             {{P::YCBCR_ITU_T871_YUYV_422_U8(), F::BGRA_F32()}, {{fromYCbCr, F::BGRA_F32()}}}, // 133
             {{P::YCBCR_ITU_T871_YUYV_422_U8(), F::ARGB_U8()}, {{fromYCbCr, F::ARGB_U8()}}}, // 134
             {{P::YCBCR_ITU_T871_YUYV_422_U8(), F::ARGB_U15plus1()}, {{fromYCbCr, F::ARGB_U15plus1()}}}, // 135
             // From YCBCR_ITU_T871_9VN_422_U10
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::BGR_U8()}, {{fromYCbCr, F::BGR_U8()}}}, // 136
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::RGB_U8()}, {{fromYCbCr, F::RGB_U8()}}}, // 137
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::RGB_U16()}, {{fromYCbCr, F::RGB_U16()}}}, // 138
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::BGRA_U8()}, {{fromYCbCr, F::BGRA_U8()}}}, // 139
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::RGBA_U8()}, {{fromYCbCr, F::RGBA_U8()}}}, // 140
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::BGRA_U16()}, {{fromYCbCr, F::BGRA_U16()}}}, // 141
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::BGRA_F32()}, {{fromYCbCr, F::BGRA_F32()}}}, // 142
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::ARGB_U8()}, {{fromYCbCr, F::ARGB_U8()}}}, // 143
             {{P::YCBCR_ITU_T871_9VN_422_U10(), F::ARGB_U15plus1()}, {{fromYCbCr, F::ARGB_U15plus1()}}}, // 144
             // From YCBCRA_ITU_T871_9VN_4224_HYBRID_U12
             {{P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), F::BGRA_F32()}, {{fromYCbCr, F::BGRA_F32()}}}, // 145
             // From YCBCR_ITU_T871_9VN_420_U8
             {{P::YCBCR_ITU_T871_9VN_420_U8(), F::RGB_U8()}, {{fromYCbCr, F::RGB_U8()}}}, // 146
             {{P::YCBCR_ITU_T871_9VN_420_U8(), F::BGR_U8()}, {{fromYCbCr, F::BGR_U8()}}}, // 147
             {{P::YCBCR_ITU_T871_9VN_420_U8(), F::BGRA_U8()}, {{fromYCbCr, F::BGRA_U8()}}}, // 148
             {{P::YCBCR_ITU_T871_9VN_420_U8(), F::BGRA_U16()}, {{fromYCbCr, F::BGRA_U16()}}}, // 149
             {{P::YCBCR_ITU_T871_9VN_420_U8(), F::BGRA_F32()}, {{fromYCbCr, F::BGRA_F32()}}}, // 150
             // From YCOCG_DXT5_U8
             {{P::YCOCG_DXT5_U8(), F::RGB_U8()}, {{fromDxt, F::RGB_U8()}}}, // 151
             {{P::YCOCG_DXT5_U8(), F::BGR_U8()}, {{fromDxt, F::BGR_U8()}}}, // 152
             {{P::YCOCG_DXT5_U8(), F::BGRA_U8()}, {{fromDxt, F::BGRA_U8()}}}, // 153
             {{P::YCOCG_DXT5_U8(), F::BGRA_F32()}, {{fromDxt, F::BGRA_U8()}, {bitDepth, F::BGRA_F32()}}}, // 154
             // From BGR_DPX_PACKED_U12
             {{P::BGR_DPX_PACKED_U12(), F::BGR_U8()}, {{unpack, F::BGRA_U8()}, {colourspace, F::BGR_U8()}}}, // 155
             {{P::BGR_DPX_PACKED_U12(), F::RGB_U8()}, {{unpack, F::RGBA_U8()}, {colourspace, F::RGB_U8()}}}, // 156
             {{P::BGR_DPX_PACKED_U12(), F::BGRA_U8()}, {{unpack, F::BGRA_U8()}}}, // 157
             {{P::BGR_DPX_PACKED_U12(), F::RGBA_U8()}, {{unpack, F::RGBA_U8()}}}, // 158
             // From RGB_DPX_PACKED_U12
             {{P::RGB_DPX_PACKED_U12(), F::RGB_U8()}, {{unpack, F::RGBA_U8()}, {colourspace, F::RGB_U8()}}}, // 159
             {{P::RGB_DPX_PACKED_U12(), F::BGR_U8()}, {{unpack, F::RGBA_U8()}, {colourspace, F::BGR_U8()}}}, // 160
             {{P::RGB_DPX_PACKED_U12(), F::RGB_U12()}, {{unpack, F::RGB_U12()}}}, // 161
             {{P::RGB_DPX_PACKED_U12(), F::BGR_U12()}, {{unpack, F::BGR_U12()}}}, // 162
             {{P::RGB_DPX_PACKED_U12(), F::BGRA_U8()}, {{unpack, F::BGRA_U8()}}}, // 163
             {{P::RGB_DPX_PACKED_U12(), F::RGBA_U8()}, {{unpack, F::RGBA_U8()}}}, // 164
             {{P::RGB_DPX_PACKED_U12(), P::RGB_SMPTE_2110_U12()},
              {{unpack, F::RGB_U12()}, {pack, P::RGB_SMPTE_2110_U12()}}}, // 165
             // From BGR_DPX_PACKED_U12
             {{P::BGR_DPX_PACKED_U12(), P::BGR_SMPTE_2110_U12()},
              {{unpack, F::BGR_U12()}, {pack, P::BGR_SMPTE_2110_U12()}}}, // 166
         })
    {
        // Rows are bound by const reference to the list's const elements, so emplace copies each
        // route and its steps, FilterFactory objects included, instead of moving them.
        table.emplace(route, steps);
    }
    // The finished map is returned by value into the static below.
    return table;
}

} // namespace

// Filled before main during static initialisation. A static initialiser in another translation
// unit must not construct an Encoder or call selectEncodingSteps, because this map may not be
// filled yet at that point.
std::map<Encoder::Route, Encoder::EncodingSteps> const Encoder::encodingSteps = makeRouteTable();

} // namespace Kalvio
