// The shipped binary maps SDL, its font and sound libraries and fontconfig only once its
// window calls into them: a headless run of the game loads none of them, a run with the
// window loads them all and plays its frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class LibraryLoaderRunTest : public test::LookoutRunTest {
 protected:
  // The libraries of the window's kind the dynamic loader mapped during `args`' run.
  std::set<std::string> WindowLibrariesMapped(const std::string& args) {
    const fs::path log = dir_ / "loader";
    wrapper_ = "env LD_DEBUG=files LD_DEBUG_OUTPUT='" + log.string() + "' ";
    const test::RunResult r = Run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    std::set<std::string> mapped;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind("loader.", 0) != 0) continue;
      std::istringstream in(Slurp(e.path()));
      for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("file=");
        if (at == std::string::npos) continue;
        const std::string file = line.substr(at + 5, line.find_first_of(" ;", at) - at - 5);
        for (const char* prefix : {"libSDL2", "libfontconfig", "libfreetype", "libpulse", "libX11"})
          if (file.rfind(prefix, 0) == 0) mapped.insert(file);
      }
      fs::remove(e.path());
    }
    return mapped;
  }
};

TEST_F(LibraryLoaderRunTest, HeadlessRunsMapNoWindowLibraryAndTheWindowMapsThemAll) {
  EXPECT_EQ(WindowLibrariesMapped("--headless --frames 2"), std::set<std::string>{});
  const std::set<std::string> windowed = WindowLibrariesMapped("--frames 2");
  for (const char* library :
       {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libSDL2_mixer-2.0.so.0", "libfontconfig.so.1"})
    EXPECT_TRUE(windowed.count(library)) << library;
}

}  // namespace
}  // namespace lk
