#pragma once
// A linked GLSL program with cached uniform locations.
//
// Sources are written without a #version line, in the subset GLSL 3.30 and
// GLSL ES 3.00 share; Build puts the right preamble in front for the current
// context. Compile and link failures come back as text naming the program, the
// stage and the driver's log, so a typo in a shader reads like a compiler error.
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/window/GlFunctions.h"
#include "app/window/Shaders.h"
#include "engine/math/Types.h"

namespace lk {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Attribute locations are fixed by `layout(location = N)` in the sources.
  bool Build(const shaders::ProgramSource& source, std::string& error);
  void Release();

  bool valid() const { return program_ != 0; }
  GLuint id() const { return program_; }
  void Use() const;

  // -1 for a uniform the program does not have (optimised out, or misspelt): setting
  // it is then a no-op, as in GL.
  GLint Location(const char* uniform);
  void Set(const char* uniform, int v);
  void Set(const char* uniform, float v);
  void Set(const char* uniform, const Vec3& v);
  void Set(const char* uniform, const Vec4& v);
  void Set(const char* uniform, const Mat4& m);
  void Set(const char* uniform, const glm::mat3& m);

  // The preamble Build prepends: "#version 330 core" or "#version 300 es" with
  // default precisions.
  static std::string Preamble(bool es);
  // The full text of one stage as Build hands it to the driver of an ES or a core context.
  static std::string StageSource(const shaders::ProgramSource& source, bool fragment, bool es);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace lk
