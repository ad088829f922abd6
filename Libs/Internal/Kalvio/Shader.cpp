/*
 * Wraps one GL program name and a set of static uniform setters over the entry points in
 * Vantrel::ogl. Every setter goes through setIfDeclared, which looks the name up in the given
 * program and runs its GL call only when a location is found, so a missing uniform costs one
 * lookup and a false. Compile failures go through throwWithInfoLog, which reads the driver's log
 * into a fixed buffer and throws it as text. Delete and the destructor share the rule that
 * m_program 0 means no program is owned.
 */
#include "Kalvio/Shader.h"

#include "Kalvio/OpenGlEntryPoints.h"

#include <cstring>
#include <stdexcept>

namespace Kalvio
{
namespace ogl = Vantrel::ogl;

namespace
{

// The uniform's location, or -1 when the program has none of that name.
GLint locationOf(unsigned int program, std::string const& name)
{
    return ogl::glGetUniformLocation(program, name.c_str());
}

template <typename Set>
bool setIfDeclared(unsigned int program, std::string const& name, Set&& set)
{
    GLint const location = locationOf(program, name);
    // GL reports an unknown or optimised-away name as -1; location 0 is a real uniform, so the
    // test must be against -1, not zero.
    if (location == -1)
    {
        return false;
    }
    set(location);
    return true;
}

// GL writes at most the buffer's size, NUL included; the text ends at its first NUL.
template <typename ReadLog>
[[noreturn]] void throwWithInfoLog(char const* prefix, char const* failure, ReadLog&& readLog)
{
    // Zero-filled so that, if the driver writes nothing, strnlen finds an empty string rather than
    // stack garbage.
    char log[4096] = {};
    GLsizei length = 0;
    readLog(static_cast<GLsizei>(sizeof log), &length, log);
    // GL's returned length excludes the NUL; 0 means an empty log, and the fixed failure text is
    // thrown instead of a bare prefix.
    if (length > 0)
    {
        // strnlen is bounded by the buffer, so a log missing its NUL still stops at 4096 bytes; a
        // 20-character log becomes the prefix followed by those 20 characters.
        throw std::runtime_error(prefix + std::string(log, strnlen(log, sizeof log)));
    }
    throw std::runtime_error(failure);
}

} // namespace

// GLSL 330 core is the first version that accepts layout(location) on vertex inputs, which pins
// the attribute numbers without a bind call.
std::string const Shader::defaultVertexShaderSource = "#version 330 core\n"
                                                      "layout(location = 0) in vec3 positionCoord;\n"
                                                      "layout(location = 1) in vec2 texCoord;\n"
                                                      "out vec2 texCoordVarying;\n"
                                                      "void main()\n"
                                                      "{\n"
                                                      "    gl_Position = vec4(positionCoord, 1.0);\n"
                                                      "    texCoordVarying = texCoord;\n"
                                                      "}\n";

// A constructor that throws leaves ~Shader unrun; m_program is set to 0 only so the members are in
// a defined state while they are destroyed.
Shader::Shader(std::string const&) : m_program(0), m_label()
{
    throw std::runtime_error("Not built with OpenGL support");
}

Shader::~Shader()
{
    // A destructor is implicitly noexcept, so an exception escaping Delete would call
    // std::terminate; here it is dropped instead.
    try
    {
        Delete();
    }
    catch (...)
    {
    }
}

bool Shader::Delete()
{
    // Zero is GL's "no program" name, which makes a second Delete a no-op that returns false.
    if (m_program == 0)
    {
        return false;
    }
    ogl::glDeleteProgram(m_program);
    // Cleared so a later Delete or the destructor cannot delete the name again after GL has handed
    // it to another program.
    m_program = 0;
    return true;
}

bool Shader::Select()
{
    return Select(m_program);
}

bool Shader::Select(unsigned int program)
{
    // GL errors are not queried here, so the result is true whatever the name; passing 0 unbinds
    // every program.
    ogl::glUseProgram(program);
    return true;
}

bool Shader::SelectNone()
{
    return Select(0);
}

bool Shader::SetInt(unsigned int program, std::string const& name, int value)
{
    // The lambda captures by reference; that is sound because setIfDeclared calls it before
    // returning.
    return setIfDeclared(program, name, [&](GLint location) { ogl::glUniform1i(location, value); });
}

bool Shader::SetFloat(unsigned int program, std::string const& name, float value)
{
    return setIfDeclared(program, name, [&](GLint location) { ogl::glUniform1f(location, value); });
}

bool Shader::SetFloat2(unsigned int program, std::string const& name, float const* values)
{
    // values must hold at least two floats; SetFloat3 and SetFloat4 read three and four.
    return setIfDeclared(program, name, [&](GLint location) { ogl::glUniform2f(location, values[0], values[1]); });
}

bool Shader::SetFloat3(unsigned int program, std::string const& name, float const* values)
{
    return setIfDeclared(program, name,
                         [&](GLint location) { ogl::glUniform3f(location, values[0], values[1], values[2]); });
}

bool Shader::SetFloat4(unsigned int program, std::string const& name, float const* values)
{
    return setIfDeclared(program, name, [&](GLint location) {
        ogl::glUniform4f(location, values[0], values[1], values[2], values[3]);
    });
}

bool Shader::SetFloatArray(unsigned int program, std::string const& name, int count, float const* values)
{
    return setIfDeclared(program, name, [&](GLint location) { ogl::glUniform1fv(location, count, values); });
}

bool Shader::SetFloat2Array(unsigned int program, std::string const& name, int count, float const* values)
{
    // count is a number of vec2 elements, so values holds 2 × count floats.
    return setIfDeclared(program, name, [&](GLint location) { ogl::glUniform2fv(location, count, values); });
}

bool Shader::SetIntArray(unsigned int program, std::string const& name, int count, int const* values)
{
    return setIfDeclared(program, name, [&](GLint location) { ogl::glUniform1iv(location, count, values); });
}

bool Shader::SetTexCoordLimitsVec(unsigned int program, float x, float y)
{
    float const limit[] = {x, y};
    return SetFloat2(program, "tcLimit", limit);
}

bool Shader::SetTexCoordLimits(unsigned int program, float x, float y)
{
    return SetFloat(program, "tcLimitX", x) && SetFloat(program, "tcLimitY", y);
}

bool Shader::SetTCCropping(unsigned int program, float left, float right, float top, float bottom)
{
    float const offset[] = {left, top};
    // Offset plus scale maps 0..1 onto the kept band, e.g. left 0.1 and right 0.2 give offset 0.1
    // and scale 1 − 0.3 = 0.7.
    float const scale[] = {1.0f - (left + right), 1.0f - (top + bottom)};
    return SetFloat2(program, "texCoordOffset", offset) && SetFloat2(program, "texCoordScale", scale);
}

bool Shader::SetTexDimsVec(unsigned int program, int oglWidth, int activeWidth, int oglHeight, int activeHeight)
{
    // Converted to float because the shaders declare these uniforms as vec2; integers up to 2^24
    // convert exactly.
    float const active[] = {static_cast<float>(activeWidth), static_cast<float>(activeHeight)};
    float const oglSize[] = {static_cast<float>(oglWidth), static_cast<float>(oglHeight)};
    return SetFloat2(program, "activeTexSize", active) && SetFloat2(program, "oglTexSize", oglSize);
}

bool Shader::SetTexDims(unsigned int program, int oglWidth, int activeWidth, int oglHeight, int activeHeight)
{
    // Each result is kept in its own variable so that all four calls run; joining them with &&
    // would stop at the first missing name.
    bool const oglWidthSet = SetFloat(program, "oglTexWidth", static_cast<float>(oglWidth));
    bool const activeWidthSet = SetFloat(program, "activeTexWidth", static_cast<float>(activeWidth));
    bool const oglHeightSet = SetFloat(program, "oglTexHeight", static_cast<float>(oglHeight));
    bool const activeHeightSet = SetFloat(program, "activeTexHeight", static_cast<float>(activeHeight));
    return oglWidthSet && activeWidthSet && oglHeightSet && activeHeightSet;
}

unsigned int Shader::createShader(unsigned int type, std::string const& source)
{
    GLuint const shader = ogl::glCreateShader(type);
    GLchar const* text = source.c_str();
    // A count of 1 with a null length array tells GL the single string ends at its NUL, which
    // c_str guarantees.
    ogl::glShaderSource(shader, 1, &text, nullptr);
    ogl::glCompileShader(shader);
    GLint status = 0;
    // GL writes GL_FALSE, 0, when compilation failed.
    ogl::glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0)
    {
        // Never returns, so the return below is reached only by a stage that compiled.
        throwWithShaderInfoLog(shader);
    }
    return shader;
}

void Shader::throwWithShaderInfoLog(unsigned int shader)
{
    // The prefix is joined directly to the log text, with no separator added.
    throwWithInfoLog("GLSL shader info ", "Call to glGetShaderInfoLog failed",
                     [&](GLsizei size, GLsizei* length, GLchar* log) {
                         ogl::glGetShaderInfoLog(shader, size, length, log);
                     });
}

void Shader::throwWithProgramInfoLog(unsigned int program)
{
    throwWithInfoLog("GLSL program info ", "Call to glGetProgramInfoLog failed",
                     [&](GLsizei size, GLsizei* length, GLchar* log) {
                         ogl::glGetProgramInfoLog(program, size, length, log);
                     });
}

} // namespace Kalvio
