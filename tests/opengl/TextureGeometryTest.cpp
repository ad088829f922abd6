// Texture formats and texel geometry: everything of the texture frames that
// needs no GL call. GL enumerants are written as the numbers Khronos
// assigns them.
#include "ExceptionText.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/FullTexture.h"
#include "Kalvio/OpenGlType.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/PackedTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vnttest::messageOf;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

struct GlTypeRow
{
    Vantrel::FrameFormat format;
    int internalFormat;
    unsigned int pixelFormat;
    unsigned int dataType;
    unsigned long dataTypeSize;
};

// Comparing sizes first makes an extra table entry fail even when every listed row matches. A
// missing format stops only this helper at the ASSERT, so the test goes on with the next table.
// Every row expects four internal channels, because the only internal formats the rows use, rgba
// and rgba32f, are both four-channel.
void expectTable(Vantrel::TextureFrame::OpenGlTypeTable const& table, std::vector<GlTypeRow> const& rows)
{
    EXPECT_EQ(table.size(), rows.size());
    for (GlTypeRow const& row : rows)
    {
        // The format's text tags each failure, so a failing row can be told apart from the others.
        std::string const name = Vantrel::FrameFormat::toString(row.format);
        auto const found = table.find(row.format);
        ASSERT_NE(found, table.end()) << name;
        EXPECT_EQ(found->second.internalFormat().format(), row.internalFormat) << name;
        EXPECT_EQ(found->second.internalFormat().channels(), 4u) << name;
        EXPECT_EQ(found->second.pixelFormat().format(), row.pixelFormat) << name;
        EXPECT_EQ(found->second.dataType().type(), row.dataType) << name;
        EXPECT_EQ(found->second.dataType().size(), row.dataTypeSize) << name;
    }
}

} // namespace

TEST(TextureFormats, TablesGiveEachFormatItsGlType)
{
    unsigned int const rgba = 0x1908, bgra = 0x80E1, rgba32f = 0x8814;
    unsigned int const bytes = 0x1401, shorts = 0x1403, floats = 0x1406;
    // The deeper full formats (10-bit, 15-plus-one, 16-bit and float) upload into rgba32f, while
    // the 8-bit ones upload into rgba.
    expectTable(Vantrel::FullTexture::openGlType, {
                                                      {F::RGB_U8(), rgba, rgba, bytes, 1},
                                                      {F::BGR_U8(), rgba, bgra, bytes, 1},
                                                      {F::BGR_U10(), rgba32f, bgra, shorts, 2},
                                                      {F::RGBA_U8(), rgba, rgba, bytes, 1},
                                                      {F::BGRA_U8(), rgba, bgra, bytes, 1},
                                                      {F::ARGB_U8(), rgba, rgba, bytes, 1},
                                                      {F::ARGB_U15plus1(), rgba32f, rgba, shorts, 2},
                                                      {F::BGRA_U16(), rgba32f, bgra, shorts, 2},
                                                      {F::BGRA_F32(), rgba32f, bgra, floats, 4},
                                                  });
    // Every packed layout uploads as byte-sized BGRA into an 8-bit RGBA texture, whatever its
    // component depth.
    expectTable(Vantrel::PackedTexture::openGlType, {
                                                        {P::RGB_DPX_PACKED_U12(), rgba, bgra, bytes, 1},
                                                        {P::BGR_DPX_PACKED_U12(), rgba, bgra, bytes, 1},
                                                        {P::RGB_SMPTE_2110_U12(), rgba, bgra, bytes, 1},
                                                        {P::BGR_SMPTE_2110_U12(), rgba, bgra, bytes, 1},
                                                        {P::YCBCR_ITU_T871_YUYV_422_U8(), rgba, bgra, bytes, 1},
                                                        {P::YCBCR_ITU_T871_9VN_422_U10(), rgba, bgra, bytes, 1},
                                                        {P::YCOCG_DXT5_U8(), rgba, bgra, bytes, 1},
                                                    });
}

TEST(TextureFormats, ChannelCountsSizesAndText)
{
    struct Channels
    {
        int format;
        unsigned int channels;
    };
    // Each pair gives an internal-format enumerant and the channel count the lookup must return
    // for it.
    for (Channels const c : {Channels{0x1907, 3}, {0x1903, 1}, {0x1904, 1}, {0x1905, 1}, {0x1906, 1}, {0x1908, 4},
                             {0x8814, 4}})
    {
        EXPECT_EQ(OpenGlType::InternalFormat::openGlChannels(c.format), c.channels) << c.format;
    }
    struct Size
    {
        unsigned int type;
        unsigned long size;
    };
    // Sizes are bytes per component, so the lookup covers one-, two-, four- and eight-byte data
    // types.
    for (Size const s : {Size{0x1400, 1}, {0x1401, 1}, {0x1402, 2}, {0x1403, 2}, {0x140B, 2}, {0x1404, 4},
                         {0x1405, 4}, {0x1406, 4}, {0x140C, 4}, {0x140A, 8}})
    {
        EXPECT_EQ(OpenGlType::DataType::openGlDataTypeSizeOf(s.type), s.size) << s.type;
    }
    // Unknown enumerants throw instead of returning a default. The message prints the value in
    // decimal, so 0x8227 shows as 33319.
    EXPECT_EQ(messageOf([] { OpenGlType::InternalFormat::openGlChannels(0x8227); }),
              "Could not determine channel count for OpenGL internal format 33319");
    EXPECT_EQ(messageOf([] { OpenGlType::InternalFormat::openGlChannels(0x8058); }),
              "Could not determine channel count for OpenGL internal format 32856");
    EXPECT_EQ(messageOf([] { OpenGlType::DataType::openGlDataTypeSizeOf(0x1407); }),
              "Could not determine size of OpenGL data type 5127");
    // toString joins the internal format, pixel format and data type enumerants in decimal,
    // separated by commas.
    EXPECT_EQ(OpenGlType::toString(Vantrel::FullTexture::openGlType.at(F::BGRA_F32())), "34836,32993,5126");
}

TEST(TextureFormats, TexelGeometry)
{
    struct Case
    {
        char const* what;
        int texelColumns;
        int expected;
    };
    using Full = Vantrel::FullTexture;
    using Packed = Vantrel::PackedTexture;
    // Columns are counted in four-channel texels. RGB_U8 at 1920 pixels is 5760 bytes, which is
    // 1440 texels. DPX packed holds two pixels in 9 bytes, so 1920 pixels give 8640 bytes and 2160
    // texels, while 2 pixels give 9 bytes aligned to 12, which is 3 texels. YUYV holds two pixels
    // in 4 bytes, so 1920 pixels give 960 texels. DXT5 groups rows by four, so 1080 rows give 270.
    Case const cases[] = {
        // 15 bytes padded to 16.
        {"BGR_U8, 5 wide", Full::fullTexels(F::BGR_U8(), 5), 4},
        {"RGB_U8, 1920 wide", Full::fullTexels(F::RGB_U8(), 1920), 1440},
        {"BGRA_F32, 1920 wide", Full::fullTexels(F::BGRA_F32(), 1920), 1920},
        {"BGR_U10, 1 wide", Full::fullTexels(F::BGR_U10(), 1), 1},
        {"BGR_U10, 2 wide", Full::fullTexels(F::BGR_U10(), 2), 2},
        {"DPX packed, 1920 wide", Packed::packedTexelColumns(P::RGB_DPX_PACKED_U12(), 1920), 2160},
        {"DPX packed, 2 wide", Packed::packedTexelColumns(P::RGB_DPX_PACKED_U12(), 2), 3},
        {"YUYV-422, 1920 wide", Packed::packedTexelColumns(P::YCBCR_ITU_T871_YUYV_422_U8(), 1920), 960},
        {"9VN-422, 8 wide", Packed::packedTexelColumns(P::YCBCR_ITU_T871_9VN_422_U10(), 8), 5},
        {"9VN-422, 2 wide", Packed::packedTexelColumns(P::YCBCR_ITU_T871_9VN_422_U10(), 2), 2},
        {"DXT5, 1920 wide", Packed::packedTexelColumns(P::YCOCG_DXT5_U8(), 1920), 1920},
        {"DXT5, 1080 high", Packed::packedTexelRows(P::YCOCG_DXT5_U8(), 1080), 270},
        {"DPX packed, 1080 high", Packed::packedTexelRows(P::RGB_DPX_PACKED_U12(), 1080), 1080},
        {"align 13 to 4", static_cast<int>(Vantrel::TextureFrame::alignToBoundary(13, 4)), 16},
        {"align 12 to 4", static_cast<int>(Vantrel::TextureFrame::alignToBoundary(12, 4)), 12},
    };
    // Every call runs while the array is built, so a call that throws ends the test before any
    // comparison is made.
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.texelColumns, c.expected) << c.what;
    }
    // Packed widths and heights must be whole multiples of the format's pixel packing. A remainder
    // throws instead of being rounded.
    EXPECT_EQ(messageOf([] { Packed::packedTexelColumns(P::YCBCR_ITU_T871_YUYV_422_U8(), 7); }),
              "Frame format column pixel packing of 2 pixels is incompatible with supplied image columns of 7");
    EXPECT_EQ(messageOf([] { Packed::packedTexelRows(P::YCOCG_DXT5_U8(), 6); }),
              "Frame format row pixel packing of 4 pixels is incompatible with supplied image rows of 6");
    // RGB_U16 has no entry in the full texture table, so the lookup throws and names the format.
    EXPECT_EQ(messageOf([] { Full::fullTexels(F::RGB_U16(), 2); }),
              "OpenGL type not defined for frame format RGB_U16_RGB");
}
