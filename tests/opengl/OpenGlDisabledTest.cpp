// The texture path as the plug-ins carry it: no GL library, every entry
// point throws, and only what needs no GL call still works.
#include "ExceptionText.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/FullTexture.h"
#include "Kalvio/OpenGlEntryPoints.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/PackedTexture.h"
#include "Kalvio/PixelBufferObject.h"
#include "Kalvio/PixelBufferObjectAlignment.h"
#include "Kalvio/Shader.h"
#include "Kalvio/Texture2D.h"
#include "Kalvio/TextureColourspace.h"
#include "Kalvio/TextureFrameRenderer.h"
#include "Kalvio/TextureRGBtoYCbCr42x.h"
#include "Kalvio/TextureToFullFrame.h"
#include "Kalvio/TextureToPackedFrame.h"
#include "Kalvio/TextureYCbCr42xToRGB.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using vnttest::messageOf;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// The exact text the disabled build is expected to throw. Each case below compares the whole
// message against it, so any change to the wording fails them all.
std::string const notBuilt = "Not built with OpenGL support";

// Calls the entry point with every argument value-initialised.
template <typename Result, typename... Arguments>
std::function<void()> callWithZeros(Result(APIENTRY* entry)(Arguments...))
{
    // Arguments{}... value-initialises each parameter, giving zero for integers and enums and
    // nullptr for pointers. The values never matter, since each call is expected to throw. The
    // lambda copies the pointer's value when it is made.
    return [entry] { entry(Arguments{}...); };
}

// One row per declared entry point: the stringised name from the macro, whether the pointer was
// non-null when listed, and a call with zero arguments.
struct EntryPoint
{
    std::string name;
    bool bound;
    std::function<void()> call;
};

// Expands the library's entry-point macro once per entry, so the vector keeps the macro's order.
// The test compares that order name by name against expectedNames.
std::vector<EntryPoint> entryPoints()
{
    std::vector<EntryPoint> all;
#define VNT_TEST_LIST_ENTRY_POINT(name, Pointer) \
    all.push_back({#name, Vantrel::ogl::name != nullptr, callWithZeros(Vantrel::ogl::name)});
    VANTREL_OGL_ENTRY_POINTS(VNT_TEST_LIST_ENTRY_POINT)
#undef VNT_TEST_LIST_ENTRY_POINT
    return all;
}

// The 123 entry points of OpenGL 3.3 the library declares, in order.
std::vector<std::string> const expectedNames = [] {
    // The adjacent literals are joined into one string and split again at whitespace. Each literal
    // therefore needs its trailing space; without it two names would fuse into one, and the size
    // check would catch it.
    std::istringstream names(
        "glTexParameterf glTexParameterfv glTexParameteri glTexParameteriv glTexImage1D glTexImage2D glDrawBuffer "
        "glPixelStoref glPixelStorei glReadBuffer glReadPixels glGetError glGetString glGetTexImage "
        "glGetTexParameterfv glGetTexParameteriv glGetTexLevelParameterfv glGetTexLevelParameteriv glIsEnabled "
        "glViewport glDrawArrays glDrawElements glGetPointerv glCopyTexImage1D glCopyTexImage2D glCopyTexSubImage1D "
        "glCopyTexSubImage2D glTexSubImage1D glTexSubImage2D glBindTexture glDeleteTextures glGenTextures "
        "glIsTexture glTexImage3D glTexSubImage3D glCopyTexSubImage3D glActiveTexture glBlendFuncSeparate "
        "glBindBuffer glBufferData glBufferSubData glDeleteBuffers glGenBuffers glGenQueries glGetBufferSubData "
        "glGetQueryiv glGetQueryObjectiv glMapBuffer glMapBufferRange glUnmapBuffer glGetBufferParameteriv "
        "glAttachShader glBindAttribLocation glCompileShader glCreateProgram glCreateShader glDeleteProgram "
        "glDeleteShader glDisableVertexAttribArray glDrawBuffers glEnableVertexAttribArray glGetActiveAttrib "
        "glGetActiveUniform glGetAttribLocation glGetProgramInfoLog glGetProgramiv glGetShaderInfoLog "
        "glGetShaderiv glGetUniformLocation glLinkProgram glShaderSource glStencilOpSeparate glUniform1f "
        "glUniform1fv glUniform1i glUniform1iv glUniform2f glUniform2fv glUniform2i glUniform3f glUniform3fv "
        "glUniform4f glUniform4fv glUniformMatrix3fv glUniformMatrix4fv glUseProgram glValidateProgram "
        "glVertexAttrib1f glVertexAttrib2f glVertexAttrib3f glVertexAttrib4f glVertexAttribPointer "
        "glBindBufferBase glBindBufferRange glBindFramebuffer glBindRenderbuffer glBindVertexArray "
        "glBlitFramebuffer glCheckFramebufferStatus glClampColor glDeleteFramebuffers glDeleteRenderbuffers "
        "glDeleteVertexArrays glFramebufferRenderbuffer glFramebufferTexture2D glGenerateMipmap glGenFramebuffers "
        "glGenRenderbuffers glGenVertexArrays glGetStringi glRenderbufferStorageMultisample "
        "glTexImage2DMultisample glCopyBufferSubData glGetUniformBlockIndex glUniformBlockBinding "
        "glClientWaitSync glIsSync glDeleteSync glFenceSync glFramebufferTexture glGetInteger64v "
        "glGetQueryObjectui64v glQueryCounter");
    std::vector<std::string> list;
    for (std::string name; names >> name;)
    {
        list.push_back(name);
    }
    return list;
}();

} // namespace

// In a build without GL, each pointer must still be non-null, and calling it must throw notBuilt
// rather than reach any library.
TEST(OpenGlDisabled, EveryEntryPointIsBoundAndThrows)
{
    std::vector<EntryPoint> const all = entryPoints();
    // Checks the hand-written list on its own first. A dropped or doubled name changes its size
    // before it is compared with the library's list.
    ASSERT_EQ(expectedNames.size(), 123u);
    ASSERT_EQ(all.size(), expectedNames.size());
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        // Comparing index by index reports a reordered macro list at the first position that
        // differs, not just as a count mismatch.
        EXPECT_EQ(all[i].name, expectedNames[i]) << "entry point " << i;
        EXPECT_TRUE(all[i].bound) << all[i].name;
        EXPECT_EQ(messageOf(all[i].call), notBuilt) << all[i].name;
    }
}

// What fails at its first GL call, and what fails earlier with its own text.
TEST(OpenGlDisabled, TheTexturePathFailsAtItsFirstGlCallOrBefore)
{
    struct Case
    {
        char const* what;
        std::function<void()> call;
        std::string message;
    };
    // Cases expecting notBuilt get as far as a GL call. The others must fail on validation that
    // needs no GL: RGB_U16 has no GL type; a zero row count; YUYV packs 2 columns, so 7 is
    // refused. The DXT5 6x7 case fits neither its rows nor its columns, and the message naming
    // columns shows they are checked first. Texture2D with rows 2 and cols 5 passes the size
    // check, so checking its id is what needs GL.
    Case const cases[] = {
        {"creating a full texture", [] { Vantrel::FullTexture(F::BGR_U8(), 2, 5); }, notBuilt},
        {"creating a packed texture", [] { Vantrel::PackedTexture(P::YCOCG_DXT5_U8(), 4, 4); }, notBuilt},
        {"a texture from a pixel buffer", [] { Vantrel::FullTexture(F::BGRA_U8(), 2, 2, 7u); }, notBuilt},
        {"a format without a GL type", [] { Vantrel::FullTexture(F::RGB_U16(), 2, 2); },
         "OpenGL type not defined for frame format RGB_U16_RGB"},
        {"columns before rows", [] { Vantrel::PackedTexture(P::YCOCG_DXT5_U8(), 6, 7); },
         "Frame format column pixel packing of 4 pixels is incompatible with supplied image columns of 7"},
        {"a texture handle of no rows", [] { Vantrel::ogl::Texture2D(0, 5, Vantrel::ogl::Texture2D::Format::RGBA, 1); },
         "Number of Texture2D rows/cols must be greater than zero (0, 5)"},
        {"a texture handle's id", [] { Vantrel::ogl::Texture2D(2, 5, Vantrel::ogl::Texture2D::Format::RGBA, 1); },
         notBuilt},
        {"a pixel buffer", [] { Vantrel::PixelBufferObject(F::BGR_U8(), 2, 5); }, notBuilt},
        {"a pixel buffer of no rows", [] { Vantrel::PixelBufferObject(F::BGR_U8(), 0, 8); },
         "Cannot create pixel buffer of 0 rows, 8 cols"},
        {"a pixel buffer of odd width", [] { Vantrel::PixelBufferObject(P::YCBCR_ITU_T871_YUYV_422_U8(), 2, 7); },
         "Frame format column pixel packing of 2 pixels is incompatible with supplied image columns of 7"},
        {"a pixel buffer alignment", [] { PixelBufferObjectAlignment(1, Offset(0), End(0)); }, notBuilt},
        {"a shader", [] { Kalvio::Shader("void main() {}"); }, notBuilt},
        {"a renderer", [] { Kalvio::TextureFrameRenderer(); }, notBuilt},
        {"TextureColourspace", [] { Kalvio::TextureColourspace(F::BGRA_U8()); }, notBuilt},
        {"TextureRGBtoYCbCr42x", [] { Kalvio::TextureRGBtoYCbCr42x(P::YCBCR_ITU_T871_YUYV_422_U8()); }, notBuilt},
        {"TextureToFullFrame", [] { Kalvio::TextureToFullFrame(F::BGRA_U8()); }, notBuilt},
        {"TextureToPackedFrame", [] { Kalvio::TextureToPackedFrame(P::RGB_DPX_PACKED_U12()); }, notBuilt},
        {"TextureYCbCr42xToRGB", [] { Kalvio::TextureYCbCr42xToRGB(F::BGRA_U8()); }, notBuilt},
    };
    // Every case runs even after one fails, and each is labelled with its what text.
    for (Case const& c : cases)
    {
        EXPECT_EQ(messageOf(c.call), c.message) << c.what;
    }
}

// A frame made without a GL call is destroyed without one: its destructor
// would otherwise reach a throwing entry point and end the process.
TEST(OpenGlDisabled, FramesWithoutATextureAreDestroyedQuietly)
{
    {
        // A frame built from a format alone has no texture: zero rows and columns, an empty handle
        // and id 0.
        Vantrel::FullTexture full(F::BGRA_F32());
        Vantrel::PackedTexture packed(P::YCBCR_ITU_T871_9VN_422_U10());
        EXPECT_EQ(full.rows(), 0);
        EXPECT_EQ(full.cols(), 0);
        EXPECT_EQ(packed.rows(), 0);
        EXPECT_EQ(packed.cols(), 0);
        EXPECT_TRUE(full.texture().empty());
        EXPECT_EQ(full.texture().texId(), 0u);
        // Moves an empty frame out and back again. This covers move construction and move
        // assignment into a frame that holds nothing; neither may release anything, and neither
        // may the three destructors at the brace.
        Vantrel::FullTexture moved(std::move(full));
        full = std::move(moved);
    }
}
