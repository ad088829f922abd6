// The resolver of the GL tests: a headless OpenGL 3.3 core context on
// Mesa's software renderer, made through EGL's surfaceless platform, with
// every entry point bound to that context's function of the same name.
// Linked into the GL test binaries in place of the library's disabled
// resolver; the library and the plug-ins never carry it.
#include "GlTestContext.h"

#include "Kalvio/OpenGlEntryPoints.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Vantrel
{
namespace ogl
{

#define VNT_TEST_DEFINE_ENTRY_POINT(name, Pointer) Pointer name = nullptr;
VANTREL_OGL_ENTRY_POINTS(VNT_TEST_DEFINE_ENTRY_POINT)
#undef VNT_TEST_DEFINE_ENTRY_POINT

} // namespace ogl
} // namespace Vantrel

namespace gltest
{
namespace
{

void require(bool condition, std::string const& what)
{
    if (!condition)
    {
        char error[16];
        std::snprintf(error, sizeof error, "0x%04X", static_cast<unsigned int>(eglGetError()));
        throw std::runtime_error("No headless OpenGL 3.3 context: " + what + " (EGL error " + error + ")");
    }
}

template <typename Pointer>
void bind(Pointer& pointer, char const* name)
{
    pointer = reinterpret_cast<Pointer>(entryPoint(name));
    require(pointer != nullptr, std::string("no entry point ") + name);
}

class Context
{
public:
    Context()
    {
        auto const platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        require(platformDisplay != nullptr, "eglGetPlatformDisplayEXT missing");
        m_display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        require(m_display != EGL_NO_DISPLAY, "no surfaceless display");
        require(eglInitialize(m_display, nullptr, nullptr) == EGL_TRUE, "eglInitialize failed");
        char const* extensions = eglQueryString(m_display, EGL_EXTENSIONS);
        require(extensions != nullptr && std::strstr(extensions, "EGL_KHR_no_config_context") != nullptr,
                "EGL_KHR_no_config_context missing");
        require(eglBindAPI(EGL_OPENGL_API) == EGL_TRUE, "eglBindAPI failed");
        EGLint const attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
        m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        require(m_context != EGL_NO_CONTEXT, "eglCreateContext failed");
        require(eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE,
                "eglMakeCurrent failed");
#define VNT_TEST_BIND_ENTRY_POINT(name, Pointer) bind(Vantrel::ogl::name, #name);
        VANTREL_OGL_ENTRY_POINTS(VNT_TEST_BIND_ENTRY_POINT)
#undef VNT_TEST_BIND_ENTRY_POINT
    }

    Context(Context const&) = delete;
    Context& operator=(Context const&) = delete;

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
};

} // namespace

// Never torn down (Context has nothing to do when destroyed): the process's
// end releases it. Terminating the display at exit would leave driver
// allocations that only the driver's own mappings point to, which the leak
// checker would report.
void makeContextCurrent()
{
    static Context const context;
}

void* entryPoint(char const* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

} // namespace gltest
