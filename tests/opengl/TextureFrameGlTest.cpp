// Texture frames, pixel buffers and their alignment against a real context.
#include "GlTestSupport.h"

#include "Kalvio/FileStreamFactory.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/PixelBufferObject.h"
#include "Kalvio/PixelBufferObjectAlignment.h"
#include "Kalvio/VantrelMediaFileWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

using namespace gltest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

using ByteVector = std::vector<unsigned char>;
namespace ogl = Vantrel::ogl;

// Arbitrary bytes; float samples get float values, since some bit
// patterns are not numbers and need not survive a float texture.
ByteVector arbitraryBytes(Vantrel::FrameFormat const& format, std::size_t count)
{
    // count zeroed bytes. The float path writes count/4 whole floats, so any count%4 trailing
    // bytes stay zero.
    ByteVector bytes(count);
    if (format.channelType == Vantrel::ChannelType::F32)
    {
        for (std::size_t i = 0; i < count / 4; ++i)
        {
            // Values are -2.5, -2.125, -1.75 and onward in steps of 0.375. Each is an exact binary
            // fraction, so it is stored and compared without rounding.
            float const value = static_cast<float>(i) * 0.375f - 2.5f;
            std::memcpy(&bytes[i * 4], &value, 4);
        }
        return bytes;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        // For example, i=0 gives 11, i=1 gives 48 and i=7 gives 270, which the cast wraps to 14.
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    return bytes;
}

// The bytes of an element matrix with its rows in reverse order.
ByteVector flippedRows(ByteVector const& bytes, int rows)
{
    // Assumes rows is positive and divides the size evenly; each row is copied as one block.
    std::size_t const rowBytes = bytes.size() / static_cast<std::size_t>(rows);
    ByteVector flipped;
    // Copies the last row first, giving the order of a bottom-up frame read top-down.
    for (int row = rows - 1; row >= 0; --row)
    {
        flipped.insert(flipped.end(), bytes.begin() + static_cast<long>(row * rowBytes),
                       bytes.begin() + static_cast<long>((row + 1) * rowBytes));
    }
    return flipped;
}

// The name of the last texture or buffer the library generated.
GLuint lastTexture = 0;
void APIENTRY recordingGenTextures(GLsizei count, GLuint* names)
{
    Interpose<PFNGLGENTEXTURESPROC>::real()(count, names);
    // Recorded after the real call has filled names; a later construction overwrites it.
    lastTexture = names[count - 1];
}

GLuint lastBuffer = 0;
void APIENTRY recordingGenBuffers(GLsizei count, GLuint* names)
{
    Interpose<PFNGLGENBUFFERSPROC>::real()(count, names);
    // Lets each failed case check that the buffer it generated is gone.
    lastBuffer = names[count - 1];
}

int texturesDeleted = 0;
void APIENTRY countingDeleteTextures(GLsizei count, GLuint const* names)
{
    // Adds the number of names rather than the number of calls, then forwards so that the textures
    // are really deleted.
    texturesDeleted += count;
    Interpose<PFNGLDELETETEXTURESPROC>::real()(count, names);
}

GLenum APIENTRY stackOverflowPending()
{
    // Makes every glGetError call report GL_STACK_OVERFLOW, which the library's message names only
    // by number.
    return GL_STACK_OVERFLOW;
}

// A frame of a size whose handle names no texture.
class FrameWithoutTexture : public Vantrel::ITextureFrame
{
public:
    Vantrel::FrameFormat format() const override { return F::BGRA_U8(); }
    int rows() const override { return 2; }
    int cols() const override { return 2; }
    Vantrel::ogl::Texture2D const& texture() const override { return m_texture; }
    OpenGlType const& openGlType() const override { return m_type; }

private:
    // Default-constructed, so the frame reports a 2x2 size while its handle names no texture.
    Vantrel::ogl::Texture2D m_texture;
    // Taken from FullTexture's own table, so the only thing wrong with the frame is the texture
    // id.
    OpenGlType m_type = Vantrel::FullTexture::openGlType.at(F::BGRA_U8());
};

bool isBuffer(GLuint name)
{
    // glIsBuffer is looked up by name; the library does not use it.
    return function<PFNGLISBUFFERPROC>("glIsBuffer")(name) == GL_TRUE;
}

} // namespace

using TextureFrames = GlTest;
using PixelBuffers = GlTest;

TEST_F(TextureFrames, HostPixelsGoThroughATextureAndBackByteForByte)
{
    struct Case
    {
        Vantrel::FrameFormat format;
        int rows;
        int cols;
        Vantrel::Frame::Origin origin;
        std::uint64_t padding;  // bytes after each buffer row's pixels
    };
    auto const bottomUp = Vantrel::Frame::Origin::BottomLeft;
    auto const topDown = Vantrel::Frame::Origin::TopLeft;
    // Padding is the difference between a row's pixel bytes and a whole number of texels. Formats
    // in both orientations are covered, because a bottom-up upload must come back with its rows
    // reversed.
    Case const cases[] = {
        {F::BGR_U8(), 2, 5, topDown, 1},  // 15 bytes a row in 4 texels
        {F::RGB_U8(), 3, 4, bottomUp, 0},
        {F::BGRA_U8(), 2, 3, topDown, 0},
        {F::ARGB_U8(), 1, 2, topDown, 0},
        {F::ARGB_U15plus1(), 2, 2, bottomUp, 0},
        {F::BGRA_U16(), 1, 3, topDown, 0},
        {F::BGRA_F32(), 2, 3, topDown, 0},
        {F::BGR_U10(), 2, 2, topDown, 4},  // 6 samples in 2 texels of 4
        {P::YCBCR_ITU_T871_YUYV_422_U8(), 2, 6, topDown, 0},
        {P::YCBCR_ITU_T871_9VN_422_U10(), 1, 2, topDown, 3},  // 5 bytes in 2 texels
        {P::YCBCR_ITU_T871_9VN_422_U10(), 2, 8, bottomUp, 0},
        {P::RGB_DPX_PACKED_U12(), 2, 2, topDown, 3},
        {P::BGR_SMPTE_2110_U12(), 1, 8, topDown, 0},
        {P::YCOCG_DXT5_U8(), 4, 8, topDown, 0},
    };
    for (Case const& c : cases)
    {
        std::string const name = Vantrel::FrameFormat::toString(c.format) + " " + std::to_string(c.rows) + "x" +
                                 std::to_string(c.cols);
        SCOPED_TRACE(name);
        // The matrix type the pixel buffer expects. The assertion below checks that elements()
        // builds a matrix of that same type.
        int const type = Vantrel::PixelBufferObject::frameFormatToOpenCv(c.format);
        PixelPacking const packing = c.format.pixelPacking;
        // Element counts rather than pixel counts. For YUYV 2x6, which packs 2 columns per
        // element, this gives 2 rows of 3 elements.
        int const elementRows = c.rows / static_cast<int>(packing.pixels().rows);
        int const elementCols = c.cols / static_cast<int>(packing.pixels().cols);
        // Bytes of one source row without padding; source holds exactly elementRows rows of this
        // size.
        std::size_t const rowBytes = static_cast<std::size_t>(elementCols) * packing.bytes();
        ByteVector const source = arbitraryBytes(c.format, rowBytes * static_cast<std::size_t>(elementRows));
        cv::Mat const image = elements(c.format, elementRows, elementCols, source);
        ASSERT_EQ(image.type(), type);

        Vantrel::PixelBufferObject const buffer(c.format, c.rows, c.cols, image, c.origin);
        EXPECT_EQ(buffer.padding(), c.padding);
        EXPECT_FALSE(buffer.isMapped());
        std::unique_ptr<Vantrel::ITextureFrame> texture;
        // An offset and end of 0 cover the whole buffer: end 0 resolves to the buffer's size, as
        // the alignment test shows.
        PixelBufferObjectAlignment const whole(buffer.id(), Offset(0), End(0));
        // Formats with an entry in FullTexture's table become full textures; all others go through
        // PackedTexture.
        if (Vantrel::FullTexture::openGlType.count(c.format) != 0)
        {
            texture = Vantrel::FullTexture::create(c.format, c.rows, c.cols, whole);
        }
        else
        {
            texture = Vantrel::PackedTexture::create(c.format, c.rows, c.cols, whole);
        }
        EXPECT_EQ(texture->rows(), c.rows);
        EXPECT_EQ(texture->cols(), c.cols);
        EXPECT_EQ(texture->format(), c.format);

        // A second pixel buffer filled from the texture. Mapping it gives a host matrix whose rows
        // are padded like the upload's.
        Vantrel::PixelBufferObject readBack(*texture);
        std::unique_ptr<Vantrel::PixelBufferObject::Buffer> mapping = readBack.buffer();
        cv::Mat const& read = mapping->image();
        EXPECT_EQ(read.type(), type);
        EXPECT_EQ(read.rows, elementRows);
        EXPECT_EQ(read.cols, elementCols);
        // Each read row is rowBytes plus the same padding the upload buffer had.
        EXPECT_EQ(read.step[0], rowBytes + c.padding);
        // The read-back is top-down. A bottom-up upload is therefore compared against the source
        // with its rows reversed.
        EXPECT_EQ(bytesOf(read), c.origin == topDown ? source : flippedRows(source, elementRows));
    }
}

TEST_F(PixelBuffers, RefuseWhatDoesNotFitAndLeaveNoBufferBehind)
{
    // Each refused construction generates a buffer before failing. Recording that buffer lets the
    // case check it was deleted.
    Interpose<PFNGLGENBUFFERSPROC> const recording(ogl::glGenBuffers, recordingGenBuffers);
    auto const yuyv = P::YCBCR_ITU_T871_YUYV_422_U8();
    struct Case
    {
        char const* what;
        std::function<void()> make;
        std::string message;
    };
    // A YUYV 1x6 frame is 1x3 elements, so a 6-column matrix counted in pixels is refused. The
    // type numbers are the OpenCV type codes of the matrix and of the format.
    Case const cases[] = {
        {"a matrix counted in pixels", [&] { Vantrel::PixelBufferObject(yuyv, 1, 6, cv::Mat(1, 6, CV_8UC4), {}); },
         "source image cols 6 do not match destination image cols 3"},
        {"a matrix of other rows", [&] { Vantrel::PixelBufferObject(yuyv, 2, 6, cv::Mat(1, 3, CV_8UC4), {}); },
         "source image rows 1 do not match destination image rows 2"},
        {"a matrix of another type",
         [] { Vantrel::PixelBufferObject(F::BGRA_U8(), 1, 2, cv::Mat(1, 2, CV_8UC3), {}); },
         "source image type 16 does not match destination image type 24"},
        {"a texture frame without a texture",
         [] { Vantrel::PixelBufferObject{FrameWithoutTexture()}; }, "texture does not have valid id"},
    };
    for (Case const& c : cases)
    {
        // Reset before each case, so every case must generate its own buffer.
        lastBuffer = 0;
        EXPECT_EQ(messageOf(c.make), c.message) << c.what;
        // Without a generated name, glIsBuffer(0) would be false trivially and the next check
        // would prove nothing.
        ASSERT_NE(lastBuffer, 0u) << c.what;
        EXPECT_FALSE(isBuffer(lastBuffer)) << c.what;
    }

    Vantrel::PixelBufferObject buffer(F::BGR_U8(), 2, 5);
    // The mapping is kept alive, so the buffer stays mapped for the second request.
    auto const mapping = buffer.buffer();
    EXPECT_TRUE(buffer.isMapped());
    EXPECT_EQ(messageOf([&] { buffer.buffer(); }), "Pixel buffer is already mapped to host");
}

TEST_F(PixelBuffers, AnAlignmentsRangeIsCheckedAgainstTheBufferSize)
{
    // BGR_U8 rows of 15 bytes are padded to 16, so the buffer holds 32 bytes.
    Vantrel::PixelBufferObject const buffer(F::BGR_U8(), 2, 5);  // two rows of 16 bytes
    struct Case
    {
        std::uint64_t offset;
        std::uint64_t end;
        std::string message;  // empty: accepted
        std::uint64_t resolvedEnd;
    };
    // End 0 resolves to 32. An empty range (8..8) is accepted, and an end of exactly 32 fits. For
    // 40..0 and 40..48 the offset is reported even though the end is also wrong, so the offset is
    // checked first.
    Case const cases[] = {
        {0, 0, "", 32},
        {8, 8, "", 8},
        {4, 32, "", 32},
        {0, 40, "Pixel data end (40) exceeds data size (32)", 0},
        {8, 4, "Pixel data end (4) is before pixel data offset (8)", 0},
        {40, 0, "Pixel data offset (40) exceeds data size (32)", 0},
        {40, 48, "Pixel data offset (40) exceeds data size (32)", 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset) + ".." + std::to_string(c.end));
        if (!c.message.empty())
        {
            EXPECT_EQ(messageOf([&] { PixelBufferObjectAlignment(buffer.id(), Offset(c.offset), End(c.end)); }),
                      c.message);
            continue;
        }
        PixelBufferObjectAlignment const alignment(buffer.id(), Offset(c.offset), End(c.end));
        EXPECT_EQ(alignment.pboId(), buffer.id());
        EXPECT_EQ(alignment.pixelDataOffset(), c.offset);
        EXPECT_EQ(alignment.pixelDataEnd(), c.resolvedEnd);
    }
    GLint bound = -1;
    function<PFNGLGETINTEGERVPROC>("glGetIntegerv")(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    // None of the alignments built or refused above leaves the buffer bound as the pixel unpack
    // buffer.
    EXPECT_EQ(bound, 0);
}

// Every failure of a constructor that generated a texture deletes it again.
TEST_F(TextureFrames, AFailedConstructionLeavesNoTextureBehind)
{
    Interpose<PFNGLGENTEXTURESPROC> const recording(ogl::glGenTextures, recordingGenTextures);
    // Five BGRA_U8 columns by two rows at 4 bytes each give the 40 bytes that the ranges below are
    // measured against.
    Vantrel::PixelBufferObject const buffer(F::BGRA_U8(), 2, 5);  // 40 bytes
    GLuint const pbo = buffer.id();
    struct Case
    {
        char const* what;
        std::function<void()> make;
        std::string message;
    };
    // Each case fails after a texture is generated. A BGR_U8 2x5 texture is 8 texels of 4, so 32
    // elements, and 30 bytes does not match. A 30-byte range is also not a whole number of 4-byte
    // floats. BGR_U10 1x2 packs its 6 samples into 2 texels of 4, needing 16 bytes, so 12 is
    // refused.
    Case const cases[] = {
        {"no rows", [] { Vantrel::FullTexture(F::BGRA_U8(), 0, 4); },
         "Number of Texture2D rows/cols must be greater than zero (0, 4)"},
        {"an error already pending",
         [] {
             // An invalid target leaves GL_INVALID_ENUM pending. The constructor reports that
             // error even though it was not its own.
             ogl::glBindTexture(0x1234, 0);
             Vantrel::FullTexture(F::BGRA_U8(), 2, 2);
         },
         "Failed to create OpenGL texture, OpenGL error: GL_INVALID_ENUM"},
        {"an error without a name",
         [] {
             // Interposed only inside this lambda, so the real glGetError returns before the next
             // case.
             Interpose<PFNGLGETERRORPROC> const pending(ogl::glGetError, stackOverflowPending);
             Vantrel::FullTexture(F::BGRA_U8(), 2, 2);
         },
         "Failed to create OpenGL texture, OpenGL error: Unknown glError 1283"},
        {"a range two bytes short",
         [&] { Vantrel::FullTexture(F::BGR_U8(), 2, 5, PixelBufferObjectAlignment(pbo, Offset(0), End(30))); },
         "Mismatch between input data size of 30 samples (30 bytes) and available texture size of 8 texels (32 "
         "texel elements)"},
        {"a range of part of a float",
         [&] { Vantrel::FullTexture(F::BGRA_F32(), 2, 5, PixelBufferObjectAlignment(pbo, Offset(0), End(30))); },
         "Input data size (30 bytes) must be an integer multiple of OpenGL datatype size 4"},
        {"three 10-bit samples need a whole texel",
         [&] { Vantrel::FullTexture(F::BGR_U10(), 1, 2, PixelBufferObjectAlignment(pbo, Offset(0), End(12))); },
         "Mismatch between input data size of 6 samples (12 bytes) and available texture size of 2 texels (8 "
         "texel elements)"},
    };
    for (Case const& c : cases)
    {
        // Reset per case, so a case that generated no texture is caught by the assertion below.
        lastTexture = 0;
        EXPECT_EQ(messageOf(c.make), c.message) << c.what;
        ASSERT_NE(lastTexture, 0u) << c.what;
        // The texture generated before the failure must already be deleted.
        EXPECT_EQ(ogl::glIsTexture(lastTexture), GL_FALSE) << c.what;
    }
    // The same ranges that fit are accepted.
    EXPECT_NO_THROW(Vantrel::FullTexture(F::BGR_U8(), 2, 5, PixelBufferObjectAlignment(pbo, Offset(8), End(40))));
    // BGR_U10 1x2 needs 2 texels of 4 elements at 2 bytes each: 16 bytes, the range accepted here.
    EXPECT_NO_THROW(Vantrel::FullTexture(F::BGR_U10(), 1, 2, PixelBufferObjectAlignment(pbo, Offset(0), End(16))));
}

TEST_F(TextureFrames, AFrameOwnsItsTextureAndAMoveHandsItOn)
{
    Interpose<PFNGLDELETETEXTURESPROC> const counting(ogl::glDeleteTextures, countingDeleteTextures);
    OpenGlType const bytes = Vantrel::FullTexture::openGlType.at(F::BGRA_U8());
    // A raw texture with no owning frame; from here on it is deleted only through the frames
    // below.
    unsigned int const id = Vantrel::TextureFrame::createOpenGlTexture(bytes, 3, 2);
    ogl::glBindTexture(GL_TEXTURE_2D, 0);
    // id + 1000 is taken to name no texture. The handle checks its id on construction.
    EXPECT_EQ(messageOf([&] { Vantrel::ogl::Texture2D(2, 3, Vantrel::ogl::Texture2D::Format::RGBA, id + 1000); }),
              "Supplied ID " + std::to_string(id + 1000) + " is not a valid texture ID");
    // An RGB handle over a texture the frame format needs as RGBA. FullTexture rejects the
    // mismatch and names both types.
    Vantrel::ogl::Texture2D handle(2, 3, Vantrel::ogl::Texture2D::Format::RGB, id);
    EXPECT_EQ(messageOf([&] { Vantrel::FullTexture(F::BGRA_U8(), handle); }),
              "Frame format RGBA_U8_BGRA needs OpenGL type 6408,32993,5121 and is incompatible with supplied "
              "texture of type 6407");

    texturesDeleted = 0;
    {
        // Wrapping the handle hands ownership of id to the frame.
        Vantrel::FullTexture wrapped(F::BGRA_U8(), Vantrel::ogl::Texture2D(2, 3, Vantrel::ogl::Texture2D::Format::RGBA, id));
        EXPECT_EQ(wrapped.rows(), 2);
        EXPECT_EQ(wrapped.cols(), 3);
        Vantrel::FullTexture moved(std::move(wrapped));
        EXPECT_EQ(wrapped.texture().texId(), 0u);
        EXPECT_TRUE(wrapped.texture().empty());
        EXPECT_EQ(moved.texture().texId(), id);

        Vantrel::FullTexture other(F::BGRA_U8(), 1, 1);
        unsigned int const otherId = other.texture().texId();
        // Move assignment deletes the texture the target held before taking id, which makes the
        // first counted deletion.
        other = std::move(moved);
        EXPECT_EQ(ogl::glIsTexture(otherId), GL_FALSE) << "the texture it held is deleted";
        EXPECT_EQ(texturesDeleted, 1);
        EXPECT_EQ(other.texture().texId(), id);
    }
    // At the brace, wrapped and moved are empty and other holds id, so exactly one more deletion
    // happens.
    EXPECT_EQ(texturesDeleted, 2) << "the wrapped texture is deleted once";
    EXPECT_EQ(ogl::glIsTexture(id), GL_FALSE);

    // Moving a handle zeroes its source: rows, cols, format value and id are all 0.
    Vantrel::ogl::Texture2D moved(std::move(handle));
    EXPECT_EQ(moved.texId(), id);
    EXPECT_EQ(handle.rows(), 0);
    EXPECT_EQ(handle.cols(), 0);
    EXPECT_EQ(static_cast<int>(handle.format()), 0);
    EXPECT_EQ(handle.texId(), 0u);
}

// The media file writer reads a texture frame back through a pixel buffer
// and writes its elements as it would an image frame's.
TEST_F(TextureFrames, TheMediaFileWriterWritesATextureFrame)
{
    struct Case
    {
        Vantrel::FrameFormat format;
        int rows;
        int cols;
    };
    Case const cases[] = {
        {F::BGR_U8(), 2, 5},  // texture rows wider than the pixels
        {P::YCBCR_ITU_T871_YUYV_422_U8(), 2, 4},
    };
    // A folder named after the process id, so concurrent runs do not share a file.
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("vnt-opengl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    FileStreamFactory const streams;
    Kalvio::VantrelMediaFileWriter const writer(streams);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(Vantrel::FrameFormat::toString(c.format));
        // Pixel bytes of one row without texture padding. For BGR_U8 that is 5 columns × 3 bytes =
        // 15.
        std::size_t const rowBytes = static_cast<std::size_t>(c.cols) * c.format.pixelPacking.bytes() /
                                     c.format.pixelPacking.pixels().cols;
        ByteVector const pixels = arbitraryBytes(c.format, rowBytes * static_cast<std::size_t>(c.rows));
        int const elementCols = c.cols / static_cast<int>(c.format.pixelPacking.pixels().cols);
        cv::Mat const image = elements(c.format, c.rows, elementCols, pixels);
        std::unique_ptr<Vantrel::IFrame> frame;
        if (Vantrel::FullTexture::openGlType.count(c.format) != 0)
        {
            frame = upload<Vantrel::FullTexture>(c.format, c.rows, c.cols, image);
        }
        else
        {
            frame = upload<Vantrel::PackedTexture>(c.format, c.rows, c.cols, image);
        }
        std::filesystem::path const file = folder / "texture.vnt";
        // The frame is moved into the writer, and the file is overwritten for each case.
        writer.writeFrame(file, std::move(frame));
        std::ifstream stream(file, std::ios::binary);
        ByteVector const written{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        // The file is a fixed 28 bytes followed by exactly the pixel bytes. For BGR_U8 that means
        // 30, not the texture's padded 32.
        ASSERT_EQ(written.size(), 28 + pixels.size());
        EXPECT_EQ(ByteVector(written.begin() + 28, written.end()), pixels);
    }
    // Removes the folder and everything in it; a failed ASSERT above returns before reaching this
    // line.
    std::filesystem::remove_all(folder);
}
