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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/App.h"
#include "app/HeadlessFrontend.h"

namespace {

bool gCounting = false;
long long gCount = 0;

int gFirst = 60, gLast = 600;
std::vector<long long>* gPerFrame = nullptr;  // allocations of frames gFirst..gLast-1

void Observe(long long frame, bool after) {
  if (!after) {
    gCount = 0;
    gCounting = frame >= gFirst && frame < gLast;
    return;
  }
  if (gCounting) (*gPerFrame)[static_cast<size_t>(frame - gFirst)] = gCount;
  gCounting = false;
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
    if (a == "--seeds" && i + 1 < argc) seeds = std::atoi(argv[++i]);
    else if (a == "--first" && i + 1 < argc) gFirst = std::atoi(argv[++i]);
    else if (a == "--last" && i + 1 < argc) gLast = std::atoi(argv[++i]);
    else if (a == "--verbose") verbose = true;
    else {
      std::fprintf(stderr, "usage: %s [--seeds N] [--first F] [--last L] [--verbose]\n", argv[0]);
      return 2;
    }
  }
  if (gLast <= gFirst || seeds < 1) return 2;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lookout_frame_allocations_" + std::to_string(::getpid()));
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
      gPerFrame = &perFrame;
      const fs::path prefs = dir / (std::string(side) + std::to_string(seed) + ".db");
      std::vector<std::string> args = {"lookout",       "--headless", "--seed",   std::to_string(seed),
                                       "--script",      script.string(), "--frames", std::to_string(gLast),
                                       "--prefs",       prefs.string(),  "--assets", assets,
                                       "--log",         (dir / "log.txt").string()};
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
      long long total = 0, worst = 0, run = 0;
      int frames = 0, allocating = 0, worstFrame = -1;
      std::string list;
      for (size_t i = 0; i < perFrame.size(); ++i) {
        if (perFrame[i] < 0) continue;
        ++run;
        ++frames;
        if (perFrame[i] == 0) continue;
        ++allocating;
        total += perFrame[i];
        if (perFrame[i] > worst) worst = perFrame[i], worstFrame = gFirst + static_cast<int>(i);
        list += " " + std::to_string(gFirst + static_cast<int>(i)) + ":" + std::to_string(perFrame[i]);
      }
      std::printf("%-8s seed %2d: exit %d, %d frames counted, %d allocated, %lld allocations, worst %lld (frame %d)\n",
                  side, seed, code, frames, allocating, total, worst, worstFrame);
      if (verbose && !list.empty()) std::printf("   %s\n", list.c_str());
      (void)run;
      std::fflush(stdout);
      _exit(allocating > 0 || frames == 0 ? 1 : 0);
    }
  }
  gPerFrame = nullptr;
  lk::HeadlessFrontend::stepObserver = nullptr;
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf("%d of %d runs had a frame in %d..%d that allocated\n", failedRuns, 2 * seeds, gFirst, gLast - 1);
  return failedRuns == 0 ? 0 : 1;
}
