/*
 * Compiles, links and owns one GL program, and hands uniform values to it. Build assembles the
 * text of both stages and stores the program only after a successful link, so a failure leaves the
 * object empty and the reason in the error string. The setters find their uniform through a cache
 * filled on first use. They write to the program that is current in GL, so Use has to come before
 * them.
 */
#include "app/window/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace lk {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so the result is a valid empty string when the driver reports a log length
  // of 0.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  gl::GetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  gl::GetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

// Returns a shader the caller must delete, or 0 with `error` filled in and nothing left to free.
GLuint Compile(GLenum stage, std::string_view name, const std::string& source, std::string& error) {
  GLuint shader = gl::CreateShader(stage);
  const char* text = source.c_str();
  gl::ShaderSource(shader, 1, &text, nullptr);
  gl::CompileShader(shader);
  GLint ok = GL_FALSE;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The preamble is one or three lines; driver line numbers count it, so say so.
    error = std::string("shader \"") + std::string(name) +
            "\": " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " stage failed to compile (line numbers include the version preamble):\n" + ShaderLog(shader);
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

std::string ShaderProgram::Preamble(bool es) {
  return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
            : "#version 330 core\n";
}

std::string ShaderProgram::StageSource(const shaders::ProgramSource& source, bool fragment, bool es) {
  // GLSL wants the version directive ahead of other code, so the define goes after the preamble
  // and before the body.
  return Preamble(es) + source.define + (fragment ? source.fragment : source.vertex);
}

bool ShaderProgram::Build(const shaders::ProgramSource& source, std::string& error) {
  // Cached locations hold for one linked program only, so they go along with the old program
  // before a new one is built.
  Release();
  const std::string_view name = source.name;
  GLuint vs = Compile(GL_VERTEX_SHADER, name, StageSource(source, false, gl::IsEs()), error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, name, StageSource(source, true, gl::IsEs()), error);
  if (!fs) {
    gl::DeleteShader(vs);
    return false;
  }
  GLuint program = gl::CreateProgram();
  gl::AttachShader(program, vs);
  gl::AttachShader(program, fs);
  gl::LinkProgram(program);
  // GL keeps an attached shader until its program is deleted, so deleting both here covers a
  // failed link as well as a successful one.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = GL_FALSE;
  gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string("shader \"") + std::string(name) + "\" failed to link:\n" + ProgramLog(program);
    gl::DeleteProgram(program);
    return false;
  }
  program_ = program;
  return true;
}

void ShaderProgram::Release() {
  if (program_ && gl::Loaded()) gl::DeleteProgram(program_);
  // Resetting the id makes a repeated call harmless, such as the destructor's after an explicit
  // Release.
  program_ = 0;
  locations_.clear();
}

void ShaderProgram::Use() const { gl::UseProgram(program_); }

GLint ShaderProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = gl::GetUniformLocation(program_, uniform);
  // A result of -1 is cached too, so an absent uniform costs one driver query, not one per call.
  locations_.emplace(uniform, loc);
  return loc;
}

void ShaderProgram::Set(const char* uniform, int v) { gl::Uniform1i(Location(uniform), v); }
void ShaderProgram::Set(const char* uniform, float v) { gl::Uniform1f(Location(uniform), v); }
void ShaderProgram::Set(const char* uniform, const Vec3& v) {
  gl::Uniform3f(Location(uniform), v.x, v.y, v.z);
}
void ShaderProgram::Set(const char* uniform, const Vec4& v) {
  gl::Uniform4f(Location(uniform), v.x, v.y, v.z, v.w);
}
void ShaderProgram::Set(const char* uniform, const Mat4& m) {
  // glm stores matrices by column, as GL expects, so no transpose is requested.
  gl::UniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::Set(const char* uniform, const glm::mat3& m) {
  gl::UniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace lk
