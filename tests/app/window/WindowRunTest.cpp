// The lookout binary with its window: screenshots from the command line and from a
// script, on SDL's offscreen driver.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "support/TempFolder.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class WindowRun : public ::testing::Test {
 protected:
  // Runs the binary on a scene (the demo one unless named) with a script; false when
  // it could not open a window here (it then says so and runs headless).
  bool Run(const std::string& script, const std::string& extra,
           const std::string& scene = LOOKOUT_SOURCE_DIR "/tests/app/window/fixtures/window_demo.json") {
    const fs::path scriptFile = dir_ / "script.txt";
    std::ofstream(scriptFile) << script;
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    const std::string cmd = "cd '" LOOKOUT_SOURCE_DIR
                            "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 "
                            "LANG=C.UTF-8 LANGUAGE= '" LOOKOUT_BINARY "' --prefs '" +
                            (dir_ / "prefs.db").string() + "' --scene '" + scene + "' --script '" +
                            scriptFile.string() + "' " + extra + " >'" + out.string() + "' 2>'" +
                            err.string() + "'";
    const int status = std::system(cmd.c_str());
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    err_ = s.str();
    return err_.find("No window") == std::string::npos;
  }

  struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 At(int x, int y) const {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
      return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
  };
  static Png Load(const fs::path& p) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(p.string().c_str(), &png.width, &png.height, &channels, 3);
    if (data)
      png.rgb.assign(data, data + static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 3);
    stbi_image_free(data);
    return png;
  }

  support::TempFolder temp_{"lookout-window-run"};
  fs::path dir_ = temp_.path();
  int code_ = -1;
  std::string err_;
};

TEST_F(WindowRun, ScriptAndCommandLineScreenshotsShowThePortraitFrame) {
  const fs::path mid = dir_ / "mid.png", last = dir_ / "last.png";
  if (!Run("frames 3\nscreenshot " + mid.string() + "\nframes 2\nquit\n",
           "--screenshot '" + last.string() + "'"))
    GTEST_SKIP() << "no window here: " << err_;
  ASSERT_EQ(code_, 0) << err_;
  for (const fs::path& p : {mid, last}) {
    SCOPED_TRACE(p.string());
    const Png png = Load(p);
    ASSERT_EQ(png.width, 540);
    ASSERT_EQ(png.height, 960);
    // Above the arena the camera's background shows (#304c78).
    const glm::ivec3 sky = png.At(270, 150);
    EXPECT_LE(std::abs(sky.x - 0x30) + std::abs(sky.y - 0x4c) + std::abs(sky.z - 0x78), 6);
    // The top bar darkens the first 90 rows; the hint text is bright near the bottom.
    EXPECT_LT(png.At(270, 5).z, sky.z - 30);
    int bright = 0;
    for (int y = 880; y < 940; ++y)
      for (int x = 0; x < 540; ++x) bright += png.At(x, y).x > 200;
    EXPECT_GT(bright, 200);
  }
}

TEST_F(WindowRun, AScreenshotThatCannotBeWrittenFailsTheRunAtItsLine) {
  const fs::path bad = dir_ / "no such folder" / "shot.png";
  if (!Run("frames 1\nscreenshot " + bad.string() + "\nquit\n", ""))
    GTEST_SKIP() << "no window here: " << err_;
  EXPECT_EQ(code_, 1);
  EXPECT_NE(err_.find("script.txt:2"), std::string::npos) << err_;
  EXPECT_NE(err_.find("cannot write"), std::string::npos) << err_;
}

// A phone's OpenGL ES 3.0 shows what the desktop's 3.3 core shows: the shipped scene's
// start screen (interface, text) and a round under way (lit and textured meshes, blob
// shadows, vision cones), taken on each context. Both run on the same rasteriser here, so
// only precision may part them: each channel of each pixel may differ by at most 2 of 255.
TEST_F(WindowRun, OpenGlEsAndCoreDrawTheSameFrames) {
  constexpr int kTolerance = 2;
  const char* apis[] = {"core", "es"};
  for (const char* api : apis) {
    const std::string a = api;
    const std::string script = "frames 3\nscreenshot " + (dir_ / (a + "_start.png")).string() +
                               "\nset prefs TAUGHT_SURVIVOR 1\npress Survivor\nframes 90\nscreenshot " +
                               (dir_ / (a + "_round.png")).string() + "\nquit\n";
    const fs::path log = dir_ / (a + ".log");
    const bool opened =
        Run(script, "--seed 42 --language en --gl " + a + " --log '" + log.string() + "'", "game");
    if (!opened && a == "core") GTEST_SKIP() << "no window here: " << err_;
    ASSERT_TRUE(opened) << "no OpenGL ES 3.0 context where 3.3 core works: " << err_;
    ASSERT_EQ(code_, 0) << err_;
    // The log names the context the window got.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("OpenGL OpenGL ES 3") != std::string::npos, a == "es") << text.str();
  }
  for (const char* shot : {"start", "round"}) {
    SCOPED_TRACE(shot);
    const Png core = Load(dir_ / (std::string("core_") + shot + ".png"));
    const Png es = Load(dir_ / (std::string("es_") + shot + ".png"));
    ASSERT_EQ(core.width, 540);
    ASSERT_EQ(core.height, 960);
    ASSERT_EQ(es.width, core.width);
    ASSERT_EQ(es.height, core.height);
    int worst = 0, beyond = 0;
    for (size_t i = 0; i < core.rgb.size(); ++i) {
      const int d = std::abs(int(core.rgb[i]) - int(es.rgb[i]));
      worst = std::max(worst, d);
      beyond += d > kTolerance;
    }
    EXPECT_EQ(beyond, 0) << "channels further apart than " << kTolerance << "; the worst by " << worst;
    // A blank frame would match a blank frame: the round shows many colours.
    int lit = 0;
    for (size_t i = 0; i < core.rgb.size(); i += 3)
      lit += core.rgb[i] + core.rgb[i + 1] + core.rgb[i + 2] > 60;
    EXPECT_GT(lit, core.width * core.height / 4);
  }
}

}  // namespace
}  // namespace lk
