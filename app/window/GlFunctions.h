#pragma once
// OpenGL entry points, fetched through SDL once a context is current.
//
// Every function is loaded by name rather than linked, because the same binary runs
// on a GLX context under X and on an EGL context under SDL's offscreen driver, and
// only the context's own loader is sure to hand back the right dispatch for both.
// The set is kept to what OpenGL 3.3 core and OpenGL ES 3.0 share, so the renderer
// ports to phones unchanged.
#include <GL/glcorearb.h>

#include <string>

#define LK_GL_FUNCTIONS(X)                              \
  X(GetString, GETSTRING)                               \
  X(GetIntegerv, GETINTEGERV)                           \
  X(GetError, GETERROR)                                 \
  X(Viewport, VIEWPORT)                                 \
  X(Scissor, SCISSOR)                                   \
  X(ClearColor, CLEARCOLOR)                             \
  X(ClearDepth, CLEARDEPTH)                             \
  X(Clear, CLEAR)                                       \
  X(Enable, ENABLE)                                     \
  X(Disable, DISABLE)                                   \
  X(BlendFunc, BLENDFUNC)                               \
  X(BlendFuncSeparate, BLENDFUNCSEPARATE)               \
  X(DepthFunc, DEPTHFUNC)                               \
  X(DepthMask, DEPTHMASK)                               \
  X(CullFace, CULLFACE)                                 \
  X(FrontFace, FRONTFACE)                               \
  X(Finish, FINISH)                                     \
  X(PixelStorei, PIXELSTOREI)                           \
  X(ReadPixels, READPIXELS)                             \
  X(CreateShader, CREATESHADER)                         \
  X(ShaderSource, SHADERSOURCE)                         \
  X(CompileShader, COMPILESHADER)                       \
  X(GetShaderiv, GETSHADERIV)                           \
  X(GetShaderInfoLog, GETSHADERINFOLOG)                 \
  X(DeleteShader, DELETESHADER)                         \
  X(CreateProgram, CREATEPROGRAM)                       \
  X(AttachShader, ATTACHSHADER)                         \
  X(BindAttribLocation, BINDATTRIBLOCATION)             \
  X(LinkProgram, LINKPROGRAM)                           \
  X(GetProgramiv, GETPROGRAMIV)                         \
  X(GetProgramInfoLog, GETPROGRAMINFOLOG)               \
  X(DeleteProgram, DELETEPROGRAM)                       \
  X(UseProgram, USEPROGRAM)                             \
  X(GetUniformLocation, GETUNIFORMLOCATION)             \
  X(Uniform1i, UNIFORM1I)                               \
  X(Uniform1f, UNIFORM1F)                               \
  X(Uniform3f, UNIFORM3F)                               \
  X(Uniform4f, UNIFORM4F)                               \
  X(Uniform4fv, UNIFORM4FV)                             \
  X(UniformMatrix3fv, UNIFORMMATRIX3FV)                 \
  X(UniformMatrix4fv, UNIFORMMATRIX4FV)                 \
  X(GenVertexArrays, GENVERTEXARRAYS)                   \
  X(BindVertexArray, BINDVERTEXARRAY)                   \
  X(DeleteVertexArrays, DELETEVERTEXARRAYS)             \
  X(GenBuffers, GENBUFFERS)                             \
  X(BindBuffer, BINDBUFFER)                             \
  X(BufferData, BUFFERDATA)                             \
  X(BufferSubData, BUFFERSUBDATA)                       \
  X(DeleteBuffers, DELETEBUFFERS)                       \
  X(VertexAttribPointer, VERTEXATTRIBPOINTER)           \
  X(VertexAttrib4f, VERTEXATTRIB4F)                     \
  X(VertexAttrib3f, VERTEXATTRIB3F)                     \
  X(VertexAttrib2f, VERTEXATTRIB2F)                     \
  X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY)   \
  X(DisableVertexAttribArray, DISABLEVERTEXATTRIBARRAY) \
  X(DrawArrays, DRAWARRAYS)                             \
  X(DrawElements, DRAWELEMENTS)                         \
  X(GenTextures, GENTEXTURES)                           \
  X(BindTexture, BINDTEXTURE)                           \
  X(ActiveTexture, ACTIVETEXTURE)                       \
  X(TexImage2D, TEXIMAGE2D)                             \
  X(TexParameteri, TEXPARAMETERI)                       \
  X(DeleteTextures, DELETETEXTURES)                     \
  X(GenFramebuffers, GENFRAMEBUFFERS)                   \
  X(BindFramebuffer, BINDFRAMEBUFFER)                   \
  X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)         \
  X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)   \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS)     \
  X(DeleteFramebuffers, DELETEFRAMEBUFFERS)             \
  X(GenRenderbuffers, GENRENDERBUFFERS)                 \
  X(BindRenderbuffer, BINDRENDERBUFFER)                 \
  X(RenderbufferStorage, RENDERBUFFERSTORAGE)           \
  X(DeleteRenderbuffers, DELETERENDERBUFFERS)

namespace lk::gl {

#define LK_GL_DECLARE(name, upper) extern PFNGL##upper##PROC name;
LK_GL_FUNCTIONS(LK_GL_DECLARE)
#undef LK_GL_DECLARE

// Loads every entry point from the current context. False with the names that are
// missing in `error` (a context older than 3.3 / ES 3.0).
bool Load(std::string& error);
bool Loaded();

// The context's GL_VERSION, GL_RENDERER and GLSL version on one line, for the log.
std::string Describe();

// True when the current context is OpenGL ES (shaders then get the ES preamble).
bool IsEs();

}  // namespace lk::gl
