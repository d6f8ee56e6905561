// Every program the renderer links, checked by the reference GLSL compiler as GLSL ES
// 3.00 (what a phone's driver takes) and as GLSL 3.30 core, from the very text the
// renderer hands its driver. A desktop driver forgives much that a phone's rejects, so
// this is the check that keeps the shaders portable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/window/ShaderProgram.h"
#include "app/window/Shaders.h"
#include "support/TempFolder.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class ShaderCheck : public ::testing::Test {
 protected:
  // Runs the validator on one stage; its exit code, with what it printed in `log`.
  int Validate(const std::string& file, const std::string& text, std::string& log) {
    const fs::path source = dir_ / file, out = dir_ / (file + ".log");
    std::ofstream(source) << text;
    const std::string cmd = "glslangValidator '" + source.string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    log = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  support::TempFolder temp_{"lookout-shaders"};
  fs::path dir_ = temp_.path();
};

TEST_F(ShaderCheck, EveryProgramCompilesAsGlslEs300AndAsGlsl330) {
  std::string log;
  ASSERT_EQ(Validate("probe.vert", "#version 300 es\nvoid main() {}\n", log), 0)
      << "glslangValidator (glslang-tools) is needed here; scripts/setup installs it\n"
      << log;
  int checked = 0;
  for (const shaders::ProgramSource& program : shaders::kPrograms) {
    for (bool es : {true, false}) {
      for (bool fragment : {false, true}) {
        std::string file =
            std::string(program.name) + (es ? "_es" : "_core") + (fragment ? ".frag" : ".vert");
        for (char& c : file) c = c == ' ' ? '_' : c;
        const std::string text = ShaderProgram::StageSource(program, fragment, es);
        EXPECT_EQ(Validate(file, text, log), 0) << file << ":\n" << log << "\n--- source ---\n" << text;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 24);  // six programs, two stages, two dialects
}

// What the desktop's GLSL 3.30 takes and ES 3.00 refuses is caught: an int where a float
// is wanted, a float without a precision in a fragment shader.
TEST_F(ShaderCheck, WhatOnlyTheDesktopAcceptsIsRejectedAsEs) {
  struct Case {
    const char* what;
    const char* file;
    const char* body;
  };
  const Case cases[] = {
      {"implicit int to float", "convert.vert", "void main() { float x = 1; gl_Position = vec4(x); }\n"},
      {"no default float precision", "precision.frag", "out vec4 c;\nvoid main() { c = vec4(1.0); }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log;
    EXPECT_EQ(Validate(std::string("core_") + c.file, std::string("#version 330 core\n") + c.body, log), 0)
        << log;
    EXPECT_NE(Validate(std::string("es_") + c.file, std::string("#version 300 es\n") + c.body, log), 0)
        << log;
  }
}

}  // namespace
}  // namespace lk
