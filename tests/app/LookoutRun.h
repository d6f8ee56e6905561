#pragma once
// Runs the lookout binary from the outside, as a player's automation would: each test
// gets its own folder and preferences store. The store starts with both teaching cards
// seen, so a round starts the moment a side is picked; a test of the cards themselves
// calls ForgetTeaching() first.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/PreferencesStore.h"
#include "game/progression/SaveKeys.h"
#include "support/ShippedGame.h"
#include "support/TempFolder.h"

namespace lk::test {

namespace fs = std::filesystem;

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

class LookoutRunTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshStore(); }
  // A store as a first launch finds it: no file at all.
  void ForgetTeaching() {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(prefs_ + suffix, ec);
  }
  // A new store holding nothing but both teaching cards seen.
  void FreshStore() {
    ForgetTeaching();
    std::unique_ptr<PreferencesStore> store = PreferencesStore::Open(prefs_);
    support::MarkTaught(*store);
  }
  static std::string Fixture(const std::string& name) {
    return std::string(LOOKOUT_SOURCE_DIR) + "/tests/app/fixtures/" + name;
  }

  std::string WriteScript(const std::string& text) {
    fs::path p = dir_ / "script.txt";
    std::ofstream(p) << text;
    return p.string();
  }

  // Runs the binary from the source tree (so ./assets is found) with the test's own store,
  // on a system that reports no language or region (so no consent prompt holds the game
  // unless a test asks for one with --region).
  RunResult Run(const std::string& args) {
    fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    const std::string limit = limitSeconds_ > 0 ? "timeout -k 5 " + std::to_string(limitSeconds_) + " " : "";
    std::string cmd =
        "cd '" LOOKOUT_SOURCE_DIR
        "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= " +
        limit + wrapper_ + "'" LOOKOUT_BINARY "' --prefs '" + prefs_ + "' " + args + " >'" + out.string() +
        "' 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }
  RunResult RunScript(const std::string& script, const std::string& extra = "") {
    return Run("--headless --scene '" + Fixture("arena.json") + "' --script '" + WriteScript(script) + "' " +
               extra);
  }

  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  support::TempFolder temp_{"lookout-run"};
  fs::path dir_ = temp_.path();
  std::string prefs_ = temp_.File("prefs.db");
  // When set, a run still going after this many seconds is killed (its code is then 124).
  int limitSeconds_ = 0;
  // A command the binary runs under (prlimit, say), with its trailing space.
  std::string wrapper_;
};

}  // namespace lk::test
