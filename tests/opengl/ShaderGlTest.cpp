// The shader's class-level pieces and the renderer against a real context.
#include "GlTestSupport.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/Shader.h"
#include "Kalvio/TextureFrameRenderer.h"

#include <array>

using namespace gltest;
using F = Vantrel::FullFrameFormat;
using Kalvio::Shader;

namespace
{

namespace ogl = Vantrel::ogl;

// Declares and uses every uniform it has, so none is dropped as unused.
char const* const uniformsSource = R"(#version 330 core
in vec2 texCoordVarying;
out vec4 fragColor;
uniform sampler2D tex;
uniform float oglTexWidth;
uniform float oglTexHeight;
uniform vec2 texCoordOffset;
uniform vec2 texCoordScale;
uniform vec2 oglTexSize;
uniform vec2 tcLimit;
uniform float tcLimitY;
uniform int count;
uniform vec3 three;
uniform vec4 four;
uniform float list[3];
uniform vec2 pairs[2];
uniform int ints[2];
void main()
{
    float sum = oglTexWidth + oglTexHeight + texCoordOffset.x + texCoordScale.y + oglTexSize.x + tcLimit.y +
                tcLimitY + float(count) + three.z + four.w + list[2] + pairs[1].y + float(ints[1]);
    fragColor = vec4(sum, texCoordVarying, 1.0) + texture(tex, texCoordVarying);
}
)";

// Swaps red and blue of each texel: a result that tells source from destination.
char const* const swapSource = R"(#version 330 core
in vec2 texCoordVarying;
out vec4 fragColor;
uniform sampler2D tex;
void main()
{
    fragColor = texelFetch(tex, ivec2(gl_FragCoord.xy), 0).bgra;
}
)";

// Reads a uniform's current values directly through glGetUniformfv, which is looked up by name
// because the library does not use it. count sizes the buffer and must cover the uniform's
// components, such as 3 for a vec3. A name like "list[2]" reads a single array element.
std::vector<float> floats(GLuint program, char const* name, int count)
{
    std::vector<float> values(static_cast<std::size_t>(count));
    function<PFNGLGETUNIFORMFVPROC>("glGetUniformfv")(program, ogl::glGetUniformLocation(program, name),
                                                       values.data());
    return values;
}

// Integer counterpart of floats, through glGetUniformiv, with the same sizing rule.
std::vector<int> ints(GLuint program, char const* name, int count)
{
    std::vector<int> values(static_cast<std::size_t>(count));
    function<PFNGLGETUNIFORMIVPROC>("glGetUniformiv")(program, ogl::glGetUniformLocation(program, name),
                                                       values.data());
    return values;
}

// Number of glUniform1f calls made while countingUniform1f is interposed. The expected totals
// assume it starts at zero, because only one test installs the counter.
int floatUniformCalls = 0;
void APIENTRY countingUniform1f(GLint location, GLfloat value)
{
    ++floatUniformCalls;
    // Forwards to the real function, so the value still reaches the program and floats() can read
    // it back afterwards.
    Interpose<PFNGLUNIFORM1FPROC>::real()(location, value);
}

// Replaces glCheckFramebufferStatus so that it reports 0. The renderer has no name for that
// status, so its message falls back to the number.
GLenum APIENTRY noStatus(GLenum)
{
    return 0;
}

// Name of the last framebuffer generated while recordingGenFramebuffers is interposed. It lets the
// test check afterwards that the framebuffer was deleted.
GLuint lastFramebuffer = 0;
void APIENTRY recordingGenFramebuffers(GLsizei count, GLuint* names)
{
    Interpose<PFNGLGENFRAMEBUFFERSPROC>::real()(count, names);
    // Read after the real call has filled the array; the last name is the one recorded.
    lastFramebuffer = names[count - 1];
}

// The info log OpenGL gives for a fragment stage, read here without the shader class.
std::string compileLog(std::string const& source)
{
    // Compiles the stage directly with GL rather than through Shader, so the log it returns is an
    // independent expected text for Shader's own message.
    GLuint const shader = ogl::glCreateShader(GL_FRAGMENT_SHADER);
    char const* text = source.c_str();
    ogl::glShaderSource(shader, 1, &text, nullptr);
    ogl::glCompileShader(shader);
    // A zero-filled 4096-character buffer. glGetShaderInfoLog writes at most that many characters,
    // terminator included, so a longer log is cut there and still ends in a null.
    std::array<char, 4096> log{};
    ogl::glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    // Deleted before returning; the log has already been copied into the buffer.
    ogl::glDeleteShader(shader);
    return log.data();
}

} // namespace

using Shaders = GlTest;
using Renderer = GlTest;

TEST_F(Shaders, SettersSetDeclaredUniformsAndReportMissingOnes)
{
    LinkedProgram const program(uniformsSource);
    GLuint const id = program.id();
    // glUniform calls act on the program in use, so the program is selected before any setter
    // runs.
    EXPECT_TRUE(Shader::Select(id));

    Interpose<PFNGLUNIFORM1FPROC> const counting(ogl::glUniform1f, countingUniform1f);
    // An undeclared name returns false without any glUniform1f call, which shows the location is
    // looked up before anything is set.
    EXPECT_FALSE(Shader::SetFloat(id, "notDeclared", 1.0f));
    EXPECT_EQ(floatUniformCalls, 0) << "nothing is set for a missing uniform";

    float const three[] = {1.5f, 2.5f, 3.5f};
    float const four[] = {4.0f, 5.0f, 6.0f, 7.0f};
    float const list[] = {0.25f, 0.5f, 0.75f};
    float const pairs[] = {1.0f, 2.0f, 3.0f, 4.0f};
    int const intList[] = {-3, 9};
    struct Case
    {
        char const* what;
        bool result;
        bool expected;
    };
    // The setters run in this order as the array is built. SetTCCropping(0.125, 0.25, 0.0, 0.5)
    // becomes offset (0.125, 0.0) and scale (1 - 0.125 - 0.25, 1 - 0.0 - 0.5) = (0.625, 0.5).
    // SetTexDims(10, 8, 20, 16) writes oglTexWidth 10 and oglTexHeight 20 from its first and third
    // arguments, yet returns false.
    Case const cases[] = {
        {"SetInt", Shader::SetInt(id, "count", 7), true},
        {"SetFloat3", Shader::SetFloat3(id, "three", three), true},
        {"SetFloat4", Shader::SetFloat4(id, "four", four), true},
        {"SetFloatArray", Shader::SetFloatArray(id, "list", 3, list), true},
        {"SetFloat2Array", Shader::SetFloat2Array(id, "pairs", 2, pairs), true},
        {"SetIntArray", Shader::SetIntArray(id, "ints", 2, intList), true},
        {"SetTexCoordLimitsVec", Shader::SetTexCoordLimitsVec(id, 0.5f, 0.25f), true},
        // No "tcLimitX": "tcLimitY" is not set either.
        {"SetTexCoordLimits", Shader::SetTexCoordLimits(id, 0.5f, 0.25f), false},
        {"SetTCCropping", Shader::SetTCCropping(id, 0.125f, 0.25f, 0.0f, 0.5f), true},
        // No active sizes: the two ogl sizes are set all the same.
        {"SetTexDims", Shader::SetTexDims(id, 10, 8, 20, 16), false},
        // No "activeTexSize": "oglTexSize" is not set.
        {"SetTexDimsVec", Shader::SetTexDimsVec(id, 3, 2, 5, 4), false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    // Only glUniform1f is counted, so the vector and array setters add nothing. The total of 2
    // also shows that SetTexCoordLimits made no float call for tcLimitY, which is declared.
    EXPECT_EQ(floatUniformCalls, 2) << "the two of SetTexDims that are declared";
    EXPECT_EQ(ints(id, "count", 1), std::vector<int>({7}));
    EXPECT_EQ(floats(id, "three", 3), std::vector<float>({1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(floats(id, "four", 4), std::vector<float>({4.0f, 5.0f, 6.0f, 7.0f}));
    // Reading the last element confirms the whole array was written, not just its first element.
    EXPECT_EQ(floats(id, "list[2]", 1), std::vector<float>({0.75f}));
    EXPECT_EQ(floats(id, "pairs[1]", 2), std::vector<float>({3.0f, 4.0f}));
    EXPECT_EQ(ints(id, "ints[1]", 1), std::vector<int>({9}));
    EXPECT_EQ(floats(id, "tcLimit", 2), std::vector<float>({0.5f, 0.25f}));
    // tcLimitY still holds 0, the value GL gives a uniform that was never set. This shows
    // SetTexCoordLimits stopped at the missing tcLimitX.
    EXPECT_EQ(floats(id, "tcLimitY", 1), std::vector<float>({0.0f}));
    EXPECT_EQ(floats(id, "texCoordOffset", 2), std::vector<float>({0.125f, 0.0f}));
    EXPECT_EQ(floats(id, "texCoordScale", 2), std::vector<float>({0.625f, 0.5f}));
    EXPECT_EQ(floats(id, "oglTexWidth", 1), std::vector<float>({10.0f}));
    EXPECT_EQ(floats(id, "oglTexHeight", 1), std::vector<float>({20.0f}));
    // oglTexSize also stays at 0, so SetTexDimsVec set nothing after failing to find
    // activeTexSize.
    EXPECT_EQ(floats(id, "oglTexSize", 2), std::vector<float>({0.0f, 0.0f}));
    EXPECT_TRUE(Shader::SelectNone());
}

TEST_F(Shaders, StagesThatFailReportTheirInfoLog)
{
    std::string const broken = "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = notDeclared; }\n";
    std::string const log = compileLog(broken);
    // A non-empty log keeps the next comparison from matching the bare prefix alone.
    ASSERT_FALSE(log.empty());
    // createShader's message is the stage's info log prefixed with "GLSL shader info ".
    EXPECT_EQ(messageOf([&] { Shader::createShader(GL_FRAGMENT_SHADER, broken); }), "GLSL shader info " + log);

    // Compiles, but a program needs a main function.
    std::string const unlinkable = "#version 330 core\nout vec4 fragColor;\n"
                                   "void paint() { fragColor = vec4(1.0); }\n";
    // The temporary program is built and thrown away. Linking fails because the source has no
    // main.
    std::string const linkMessage = messageOf([&] { LinkedProgram{unlinkable}; });
    // The linker's wording varies by driver, so only the prefix (rfind at 0 acts as starts-with)
    // and some text after it are checked.
    EXPECT_EQ(linkMessage.rfind("GLSL program info ", 0), 0u) << linkMessage;
    EXPECT_GT(linkMessage.size(), std::string("GLSL program info ").size());

    // Objects that have no log yet.
    GLuint const shader = ogl::glCreateShader(GL_FRAGMENT_SHADER);
    // Objects that were never compiled or linked have an empty log. In that case the helpers
    // report that the log call failed instead of throwing an empty text.
    GLuint const program = ogl::glCreateProgram();
    EXPECT_EQ(messageOf([&] { Shader::throwWithShaderInfoLog(shader); }), "Call to glGetShaderInfoLog failed");
    EXPECT_EQ(messageOf([&] { Shader::throwWithProgramInfoLog(program); }), "Call to glGetProgramInfoLog failed");
    // Created by raw GL calls outside any owner, so the test deletes them itself.
    ogl::glDeleteShader(shader);
    ogl::glDeleteProgram(program);
}

TEST_F(Renderer, DrawsTheSourceIntoTheDestinationThroughTheProgramInUse)
{
    // A 2x3 BGRA frame of 24 bytes, all different, so any misplaced byte shows up in the
    // comparison.
    std::vector<unsigned char> const texels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                               21, 22, 23, 24};
    auto const source = upload<Vantrel::FullTexture>(F::BGRA_U8(), 2, 3, elements(F::BGRA_U8(), 2, 3, texels));
    Vantrel::FullTexture destination(F::BGRA_U8(), 2, 3);
    LinkedProgram const program(swapSource);
    // render draws with the program in use, so selecting it here decides that the swap shader
    // runs.
    Shader::Select(program.id());
    {
        // Interposed only for this scope, so the one framebuffer the renderer generates is the
        // name recorded.
        Interpose<PFNGLGENFRAMEBUFFERSPROC> const recording(ogl::glGenFramebuffers, recordingGenFramebuffers);
        Kalvio::TextureFrameRenderer renderer;
        renderer.render(*source, destination);
        GLint framebuffer = -1;
        GLint texture = -1;
        function<PFNGLGETINTEGERVPROC>("glGetIntegerv")(GL_FRAMEBUFFER_BINDING, &framebuffer);
        function<PFNGLGETINTEGERVPROC>("glGetIntegerv")(GL_TEXTURE_BINDING_2D, &texture);
        // After rendering, the renderer has left no framebuffer and no 2D texture bound.
        EXPECT_EQ(framebuffer, 0);
        EXPECT_EQ(texture, 0);
    }
    // Once the renderer is destroyed, the framebuffer name it generated is no longer a
    // framebuffer.
    EXPECT_EQ(function<PFNGLISFRAMEBUFFERPROC>("glIsFramebuffer")(lastFramebuffer), GL_FALSE);

    std::vector<unsigned char> expected = texels;
    for (std::size_t i = 0; i < expected.size(); i += 4)
    {
        // Swaps bytes 0 and 2 of each texel, the .bgra swizzle; for example 1,2,3,4 becomes
        // 3,2,1,4. Since texelFetch reads the same position it writes, no rows or columns move.
        std::swap(expected[i], expected[i + 2]);
    }
    EXPECT_EQ(bytesOf(download(destination)), expected);
}

TEST_F(Renderer, AnIncompleteFramebufferIsNamed)
{
    auto const source = upload<Vantrel::FullTexture>(F::BGRA_U8(), 1, 1, elements(F::BGRA_U8(), 1, 1, {1, 2, 3, 4}));
    // A destination with no texture gives the framebuffer no attachment. The renderer's message
    // names the status GL reported.
    Vantrel::FullTexture withoutTexture(F::BGRA_U8());
    EXPECT_EQ(messageOf([&] { Kalvio::TextureFrameRenderer().render(*source, withoutTexture); }),
              "glCheckFramebufferStatus returned: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT");

    Vantrel::FullTexture destination(F::BGRA_U8(), 1, 1);
    // With a valid destination, only the forced status of 0 can cause this failure.
    Interpose<PFNGLCHECKFRAMEBUFFERSTATUSPROC> const failing(ogl::glCheckFramebufferStatus, noStatus);
    EXPECT_EQ(messageOf([&] { Kalvio::TextureFrameRenderer().render(*source, destination); }),
              "glCheckFramebufferStatus returned: Unknown FramebufferStatus 0");
}
