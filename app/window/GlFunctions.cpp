/*
 * Defines the OpenGL function pointers and fills them by name through SDL. They start out null, so
 * Load must run with a context current before the renderer calls any of them.
 */
#include "app/window/GlFunctions.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace lk::gl {

#define LK_GL_DEFINE(name, upper) PFNGL##upper##PROC name = nullptr;
LK_GL_FUNCTIONS(LK_GL_DEFINE)
#undef LK_GL_DEFINE

namespace {
bool gLoaded = false;
bool gIsEs = false;

std::string Str(GLenum e) {
  // A null pointer or a null answer gives "?", so Describe has text to return even before Load.
  const GLubyte* s = GetString ? GetString(e) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "?";
}
}  // namespace

bool Load(std::string& error) {
  std::string missing;
#define LK_GL_LOAD(name, upper)                                                   \
  name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
  LK_GL_FUNCTIONS(LK_GL_LOAD)
#undef LK_GL_LOAD
  // ES contexts have glClearDepthf only; the renderer never changes the clear depth
  // from its default, so a missing glClearDepth is not fatal.
  if (missing == "glClearDepth") missing.clear();
  if (!missing.empty()) {
    error = "OpenGL entry points missing from the context: " + missing;
    gLoaded = false;
    return false;
  }
  // Reads the version through GetString, so it has to follow the loading.
  gIsEs = std::strstr(Str(GL_VERSION).c_str(), "OpenGL ES") != nullptr;
  gLoaded = true;
  return true;
}

bool Loaded() { return gLoaded; }
bool IsEs() { return gIsEs; }

std::string Describe() {
  return "OpenGL " + Str(GL_VERSION) + " on " + Str(GL_RENDERER) + ", GLSL " +
         Str(GL_SHADING_LANGUAGE_VERSION);
}

}  // namespace lk::gl
