/*
 * Lists every OpenGL function the library calls as an X-macro and declares one pointer variable
 * for each in namespace Vantrel::ogl. Callers write Vantrel::ogl::glBindTexture(...) like an
 * ordinary call, and the call goes wherever the linked resolver made the pointer point, for
 * example to a stub that throws in a build without OpenGL. The same list is expanded here into
 * extern declarations and in a resolver into definitions, so the two cannot drift apart. To add an
 * entry point, add one X line with the matching PFNGL...PROC type from glcorearb.h, and keep a
 * trailing backslash on every line except the last.
 */
#pragma once

// The library reaches OpenGL only through these pointers, one per entry
// point, named like it and typed by the Khronos header (types and enumerants
// only: nothing is linked from it). A resolver unit defines and binds them;
// which resolver a binary carries is chosen by how it is linked.
#include <GL/glcorearb.h>

// Every entry point as X(name, pointer type), in the order the resolvers bind them.
#define VANTREL_OGL_ENTRY_POINTS(X) \
    X(glTexParameterf, PFNGLTEXPARAMETERFPROC) \
    X(glTexParameterfv, PFNGLTEXPARAMETERFVPROC) \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC) \
    X(glTexParameteriv, PFNGLTEXPARAMETERIVPROC) \
    X(glTexImage1D, PFNGLTEXIMAGE1DPROC) \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC) \
    X(glDrawBuffer, PFNGLDRAWBUFFERPROC) \
    X(glPixelStoref, PFNGLPIXELSTOREFPROC) \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC) \
    X(glReadBuffer, PFNGLREADBUFFERPROC) \
    X(glReadPixels, PFNGLREADPIXELSPROC) \
    X(glGetError, PFNGLGETERRORPROC) \
    X(glGetString, PFNGLGETSTRINGPROC) \
    X(glGetTexImage, PFNGLGETTEXIMAGEPROC) \
    X(glGetTexParameterfv, PFNGLGETTEXPARAMETERFVPROC) \
    X(glGetTexParameteriv, PFNGLGETTEXPARAMETERIVPROC) \
    X(glGetTexLevelParameterfv, PFNGLGETTEXLEVELPARAMETERFVPROC) \
    X(glGetTexLevelParameteriv, PFNGLGETTEXLEVELPARAMETERIVPROC) \
    X(glIsEnabled, PFNGLISENABLEDPROC) \
    X(glViewport, PFNGLVIEWPORTPROC) \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC) \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC) \
    X(glGetPointerv, PFNGLGETPOINTERVPROC) \
    X(glCopyTexImage1D, PFNGLCOPYTEXIMAGE1DPROC) \
    X(glCopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC) \
    X(glCopyTexSubImage1D, PFNGLCOPYTEXSUBIMAGE1DPROC) \
    X(glCopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC) \
    X(glTexSubImage1D, PFNGLTEXSUBIMAGE1DPROC) \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC) \
    X(glBindTexture, PFNGLBINDTEXTUREPROC) \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC) \
    X(glGenTextures, PFNGLGENTEXTURESPROC) \
    X(glIsTexture, PFNGLISTEXTUREPROC) \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC) \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC) \
    X(glCopyTexSubImage3D, PFNGLCOPYTEXSUBIMAGE3DPROC) \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC) \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC) \
    X(glBindBuffer, PFNGLBINDBUFFERPROC) \
    X(glBufferData, PFNGLBUFFERDATAPROC) \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC) \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC) \
    X(glGenBuffers, PFNGLGENBUFFERSPROC) \
    X(glGenQueries, PFNGLGENQUERIESPROC) \
    X(glGetBufferSubData, PFNGLGETBUFFERSUBDATAPROC) \
    X(glGetQueryiv, PFNGLGETQUERYIVPROC) \
    X(glGetQueryObjectiv, PFNGLGETQUERYOBJECTIVPROC) \
    X(glMapBuffer, PFNGLMAPBUFFERPROC) \
    X(glMapBufferRange, PFNGLMAPBUFFERRANGEPROC) \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC) \
    X(glGetBufferParameteriv, PFNGLGETBUFFERPARAMETERIVPROC) \
    X(glAttachShader, PFNGLATTACHSHADERPROC) \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC) \
    X(glCompileShader, PFNGLCOMPILESHADERPROC) \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC) \
    X(glCreateShader, PFNGLCREATESHADERPROC) \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC) \
    X(glDeleteShader, PFNGLDELETESHADERPROC) \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC) \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC) \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC) \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC) \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC) \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC) \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC) \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC) \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC) \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC) \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC) \
    X(glShaderSource, PFNGLSHADERSOURCEPROC) \
    X(glStencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC) \
    X(glUniform1f, PFNGLUNIFORM1FPROC) \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC) \
    X(glUniform1i, PFNGLUNIFORM1IPROC) \
    X(glUniform1iv, PFNGLUNIFORM1IVPROC) \
    X(glUniform2f, PFNGLUNIFORM2FPROC) \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC) \
    X(glUniform2i, PFNGLUNIFORM2IPROC) \
    X(glUniform3f, PFNGLUNIFORM3FPROC) \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC) \
    X(glUniform4f, PFNGLUNIFORM4FPROC) \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC) \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC) \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC) \
    X(glUseProgram, PFNGLUSEPROGRAMPROC) \
    X(glValidateProgram, PFNGLVALIDATEPROGRAMPROC) \
    X(glVertexAttrib1f, PFNGLVERTEXATTRIB1FPROC) \
    X(glVertexAttrib2f, PFNGLVERTEXATTRIB2FPROC) \
    X(glVertexAttrib3f, PFNGLVERTEXATTRIB3FPROC) \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC) \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC) \
    X(glBindBufferBase, PFNGLBINDBUFFERBASEPROC) \
    X(glBindBufferRange, PFNGLBINDBUFFERRANGEPROC) \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC) \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC) \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC) \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC) \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC) \
    X(glClampColor, PFNGLCLAMPCOLORPROC) \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC) \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC) \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC) \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC) \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC) \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC) \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC) \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC) \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC) \
    X(glGetStringi, PFNGLGETSTRINGIPROC) \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC) \
    X(glTexImage2DMultisample, PFNGLTEXIMAGE2DMULTISAMPLEPROC) \
    X(glCopyBufferSubData, PFNGLCOPYBUFFERSUBDATAPROC) \
    X(glGetUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC) \
    X(glUniformBlockBinding, PFNGLUNIFORMBLOCKBINDINGPROC) \
    X(glClientWaitSync, PFNGLCLIENTWAITSYNCPROC) \
    X(glIsSync, PFNGLISSYNCPROC) \
    X(glDeleteSync, PFNGLDELETESYNCPROC) \
    X(glFenceSync, PFNGLFENCESYNCPROC) \
    X(glFramebufferTexture, PFNGLFRAMEBUFFERTEXTUREPROC) \
    X(glGetInteger64v, PFNGLGETINTEGER64VPROC) \
    X(glGetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VPROC) \
    X(glQueryCounter, PFNGLQUERYCOUNTERPROC)

namespace Vantrel
{
namespace ogl
{

// Expands X(name, Pointer) to extern Pointer name; so that X(glGetError, PFNGLGETERRORPROC)
// becomes extern PFNGLGETERRORPROC glGetError;. Because they are extern, these are declarations
// only, and every unit that includes the header shares one variable per name. The resolver defines
// them by expanding the same list with its own macro, so each declared name gets exactly one
// definition, typed identically.
#define VANTREL_OGL_DECLARE_ENTRY_POINT(name, Pointer) extern Pointer name;
// Placing the declarations inside Vantrel::ogl keeps these pointer variables apart from any global
// gl functions declared by a system OpenGL header, so both can be visible in one unit. Code must
// qualify the ogl names, or bring them in, to reach the pointers. The helper macro is undefined
// right after use, so including this header leaves no helper macro behind in the includer.
VANTREL_OGL_ENTRY_POINTS(VANTREL_OGL_DECLARE_ENTRY_POINT)
#undef VANTREL_OGL_DECLARE_ENTRY_POINT

} // namespace ogl
} // namespace Vantrel
