#pragma once

#include <string>

namespace Kalvio
{

// A GLSL program: the default vertex shader with one fragment program. The
// uniform setters are class-level: they look the uniform up by name in the
// given program and set it in the program in use, so the caller selects the
// program first. A uniform the program does not declare (or that its
// compiler dropped as unused) is reported by returning false, never by
// throwing.
class Shader
{
public:
    // Passes a full-screen quad through: attribute 0 the position, 1 the
    // texture coordinate, handed on as texCoordVarying.
    static std::string const defaultVertexShaderSource;

    // This build makes no programs: always throws "Not built with OpenGL support".
    explicit Shader(std::string const& fragmentSource);
    Shader(Shader const&) = delete;
    Shader& operator=(Shader const&) = delete;
    ~Shader();

    unsigned int program() const { return m_program; }

    // Deletes the program; false when there is none.
    bool Delete();
    bool Select();

    static bool Select(unsigned int program);
    static bool SelectNone();

    static bool SetInt(unsigned int program, std::string const& name, int value);
    static bool SetFloat(unsigned int program, std::string const& name, float value);
    static bool SetFloat2(unsigned int program, std::string const& name, float const* values);
    static bool SetFloat3(unsigned int program, std::string const& name, float const* values);
    static bool SetFloat4(unsigned int program, std::string const& name, float const* values);
    static bool SetFloatArray(unsigned int program, std::string const& name, int count, float const* values);
    static bool SetFloat2Array(unsigned int program, std::string const& name, int count, float const* values);
    static bool SetIntArray(unsigned int program, std::string const& name, int count, int const* values);

    // "tcLimit" := (x, y).
    static bool SetTexCoordLimitsVec(unsigned int program, float x, float y);
    // "tcLimitX" := x, then "tcLimitY" := y only if the first was found.
    static bool SetTexCoordLimits(unsigned int program, float x, float y);
    // "texCoordOffset" := (left, top), then, only if found, "texCoordScale"
    // := (1 - (left + right), 1 - (top + bottom)).
    static bool SetTCCropping(unsigned int program, float left, float right, float top, float bottom);
    // "activeTexSize", then, only if found, "oglTexSize".
    static bool SetTexDimsVec(unsigned int program, int oglWidth, int activeWidth, int oglHeight, int activeHeight);
    // All four of "oglTexWidth", "activeTexWidth", "oglTexHeight" and
    // "activeTexHeight" are attempted; true only if all were found.
    static bool SetTexDims(unsigned int program, int oglWidth, int activeWidth, int oglHeight, int activeHeight);

    // Compiles one stage; a stage that does not compile throws its info log.
    static unsigned int createShader(unsigned int type, std::string const& source);
    [[noreturn]] static void throwWithShaderInfoLog(unsigned int shader);
    [[noreturn]] static void throwWithProgramInfoLog(unsigned int program);

private:
    unsigned int m_program = 0;
    // A name for the program, left empty: nothing in this system names its
    // programs. Released after the destructor's Delete(), as members are.
    std::string m_label;
};

} // namespace Kalvio
