// Counts the heap allocations of each frame of headless runs of the game, as the binary
// plays them: for each seed and role, `lookout --headless --seed N --script ROUND` with a
// script that picks the role and lets the round run, and the allocations made inside each
// frame's step from frame 60 (after the first second) to frame 600 counted. Prints one line
// per run (frames that allocated, the total, the worst frame) and a summary; exits 1 when any
// counted frame allocated. Allocations between steps (the automation script's own work)
// are not counted.
//
// Usage: frame_allocations [--seeds N] [--first F] [--last L] [--verbose]
//   --seeds N   seeds 1..N for each role (default 10)
//   --first F   first counted frame (default 60); --last L: frames before L (default 600)
//   --verbose   also list each frame that allocated with its count
//
// Not a benchmark library program: it replaces operator new, so it is a tool of its own
// and the game's binary keeps the normal allocation functions.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/HeadlessFrontend.h"
#include "engine/core/World.h"

namespace {

bool gCounting = false;
long long gCount = 0;

int gFirst = 60, gLast = 600;
std::vector<long long>* gPerFrame = nullptr;  // allocations of frames gFirst..gLast-1
std::vector<char>* gChanged = nullptr;        // whether the frame made or removed objects
std::vector<lk::GameObject*> gObjects;
size_t gLive = 0;
lk::GameObject* gNewest = nullptr;

void Observe(lk::World& world, long long frame, bool after) {
  if (!after) {
    if (frame >= gFirst && frame < gLast) {
      world.AllObjects(gObjects);
      gLive = gObjects.size();
      gNewest = gObjects.empty() ? nullptr : gObjects.back();
      gCount = 0;
      gCounting = true;
    }
    return;
  }
  if (!gCounting) return;
  gCounting = false;
  const size_t i = static_cast<size_t>(frame - gFirst);
  (*gPerFrame)[i] = gCount;
  world.AllObjects(gObjects);
  (*gChanged)[i] = gObjects.size() != gLive || (gObjects.empty() ? nullptr : gObjects.back()) != gNewest;
}

}  // namespace

#include "tests/heap/CountingNew.h"

void lk::heap::OnAllocation() {
  if (gCounting) ++gCount;
}

int main(int argc, char** argv) {
  int seeds = 10;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seeds" && i + 1 < argc)
      seeds = std::atoi(argv[++i]);
    else if (a == "--first" && i + 1 < argc)
      gFirst = std::atoi(argv[++i]);
    else if (a == "--last" && i + 1 < argc)
      gLast = std::atoi(argv[++i]);
    else if (a == "--verbose")
      verbose = true;
    else {
      std::fprintf(stderr, "usage: %s [--seeds N] [--first F] [--last L] [--verbose]\n", argv[0]);
      return 2;
    }
  }
  if (gLast <= gFirst || seeds < 1) return 2;
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("lookout_frame_allocations_" + std::to_string(::getpid()));
  fs::create_directories(dir);
#ifdef LOOKOUT_SOURCE_DIR
  const std::string assets = std::string(LOOKOUT_SOURCE_DIR) + "/assets";
#else
  const std::string assets = "assets";
#endif
  lk::HeadlessFrontend::stepObserver = Observe;
  int failedRuns = 0;
  for (const char* side : {"Survivor", "Impostor"}) {
    const fs::path script = dir / (std::string(side) + ".txt");
    {
      std::ofstream out(script);
      out << "frames 1\nset prefs TAUGHT_SURVIVOR 1\nset prefs TAUGHT_IMPOSTOR 1\npress " << side
          << "\nframes " << gLast - 2 << "\n";
    }
    for (int seed = 1; seed <= seeds; ++seed) {
      std::vector<long long> perFrame(static_cast<size_t>(gLast - gFirst), -1);
      std::vector<char> changed(perFrame.size(), 0);
      gPerFrame = &perFrame;
      gChanged = &changed;
      gObjects.reserve(8192);
      const fs::path prefs = dir / (std::string(side) + std::to_string(seed) + ".db");
      std::vector<std::string> args = {"lookout",  "--headless",
                                       "--seed",   std::to_string(seed),
                                       "--script", script.string(),
                                       "--frames", std::to_string(gLast),
                                       "--prefs",  prefs.string(),
                                       "--assets", assets,
                                       "--log",    (dir / "log.txt").string()};
      std::vector<char*> argvRun;
      for (std::string& s : args) argvRun.push_back(s.data());
      // Each run in a process of its own, as the binary runs: nothing of one run's
      // services or caches carries into the next.
      std::fflush(stdout);
      const pid_t child = fork();
      if (child < 0) return 2;
      if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedRuns;
        continue;
      }
      const int code = lk::RunApp(static_cast<int>(argvRun.size()), argvRun.data());
      long long total = 0, worst = 0;
      int frames = 0, allocating = 0, worstFrame = -1, changing = 0, steadyAllocating = 0;
      std::string list;
      for (size_t i = 0; i < perFrame.size(); ++i) {
        if (perFrame[i] < 0) continue;
        ++frames;
        changing += changed[i];
        if (perFrame[i] == 0) continue;
        ++allocating;
        steadyAllocating += !changed[i];
        total += perFrame[i];
        if (perFrame[i] > worst) worst = perFrame[i], worstFrame = gFirst + static_cast<int>(i);
        list += " " + std::to_string(gFirst + static_cast<int>(i)) + ":" + std::to_string(perFrame[i]) +
                (changed[i] ? "*" : "");
      }
      std::printf(
          "%-8s seed %2d: exit %d, %d frames, %d allocated (%d of the %d that made or removed objects), "
          "%lld allocations, worst %lld (frame %d)\n",
          side, seed, code, frames, allocating, allocating - steadyAllocating, changing, total, worst,
          worstFrame);
      if (verbose && !list.empty()) std::printf("   %s   (* made or removed objects)\n", list.c_str());
      std::fflush(stdout);
      _exit(allocating > 0 || frames == 0 ? 1 : 0);
    }
  }
  gPerFrame = nullptr;
  lk::HeadlessFrontend::stepObserver = nullptr;
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf("%d of %d runs had a frame in %d..%d that allocated\n", failedRuns, 2 * seeds, gFirst,
              gLast - 1);
  return failedRuns == 0 ? 0 : 1;
}
