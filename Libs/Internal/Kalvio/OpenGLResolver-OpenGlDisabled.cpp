// The resolver of a build without OpenGL: every entry point throws
// "Not built with OpenGL support", so the texture path fails at its first GL
// call and nothing else is touched. No GL library is linked or loaded.
#include "Kalvio/OpenGlEntryPoints.h"

#include <stdexcept>

namespace
{

// One stub per pointer type, so every call goes through a pointer of the
// function's own type.
template <typename Pointer>
struct NotBuiltWithOpenGl;

template <typename Result, typename... Arguments>
struct NotBuiltWithOpenGl<Result(APIENTRY*)(Arguments...)>
{
    [[noreturn]] static Result APIENTRY call(Arguments...)
    {
        throw std::runtime_error("Not built with OpenGL support");
    }
};

} // namespace

namespace Vantrel
{
namespace ogl
{

// Constant-initialised: every pointer holds its stub before any load-time
// initialiser of the library runs.
#define VANTREL_OGL_BIND_STUB(name, Pointer) Pointer name = &NotBuiltWithOpenGl<Pointer>::call;
VANTREL_OGL_ENTRY_POINTS(VANTREL_OGL_BIND_STUB)
#undef VANTREL_OGL_BIND_STUB

} // namespace ogl
} // namespace Vantrel
