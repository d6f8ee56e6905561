// The game killed at any moment while rounds write the store: the next launch opens the
// store as it is (nothing moved aside) and nothing the player earned goes backwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/PreferencesStore.h"
#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
namespace fs = std::filesystem;

// Rounds an impostor wins on the clock, each collected and restarted, with the shop's keys
// written between them as the shop writes them: the selected items and one more owned hat.
// The presses are forced: the rate prompt after the fourth round stays up over the buttons.
std::string Rounds(int run) {
  std::string s;
  for (int round = 1; round <= 80; ++round) {
    const std::string n = std::to_string(run * 100 + round);
    s += "frames 1\npress Impostor force\nset AI@*.startSpeed 0\nset AI@*.movementSpeed 0\nset "
         "UIManager.timer 0.2\n"
         "wait 0.5\npress Collect force\n";
    for (const char* key : {"COLOR_INDEX", "HAT_INDEX", "WEAPON_INDEX", "PET_INDEX"})
      s += std::string("set prefs ") + key + " " + n + "\n";
    s += "set prefs HATS_" + n + " 1\nwait 0.1\npress Restart force\nframes 2\n";
  }
  return s + "quit\n";
}

// Counts the commits in a store's write-ahead log as they land, by reading the log from the
// outside. Each frame (a 24-byte header and a page, after the log's own 32-byte header)
// carries, when it ends a commit, the store's size in pages after it, and zero otherwise; its
// salt is the log header's while the frame belongs to the log's current pass. When the log
// starts over (after a checkpoint, or as a new file) the header's salt changes and the
// frames are read again from the first, so commits are counted once each.
class WalCommits {
 public:
  explicit WalCommits(std::string path) : path_(std::move(path)) {}

  int Read() {
    std::ifstream in(path_, std::ios::binary);
    unsigned char header[32];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return commits_;
    const uint64_t salt = Be64(header + 16);
    if (salt != salt_) salt_ = salt, next_ = 0;
    const uint64_t frame = 24 + uint64_t{Be32(header + 8)};
    in.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    for (unsigned char f[24]; 32 + (next_ + 1) * frame <= size; ++next_) {
      in.seekg(static_cast<std::streamoff>(32 + next_ * frame));
      if (!in.read(reinterpret_cast<char*>(f), sizeof f) || Be64(f + 8) != salt_) break;
      if (Be32(f + 4) != 0) ++commits_;
    }
    return commits_;
  }

 private:
  static uint32_t Be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  }
  static uint64_t Be64(const unsigned char* p) { return uint64_t{Be32(p)} << 32 | Be32(p + 4); }

  std::string path_;
  uint64_t salt_ = 0;
  uint64_t next_ = 0;
  int commits_ = 0;
};

class StoreKillRunTest : public LookoutRunTest {
 protected:
  // Starts the binary and kills it as soon as `commits` writes of its own have reached the
  // store; true when the kill came before the script ended. Where the kill lands after that
  // commit depends on the machine, what was written before it does not.
  bool RunAndKill(const std::string& script, int commits) {
    std::string path = WriteScript(script);
    // Whatever a log left from before holds is not the run's.
    WalCommits wal(prefs_ + "-wal");
    commits += wal.Read();
    pid_t child = fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      return false;
    }
    if (child == 0) {
      chdir(LOOKOUT_SOURCE_DIR);
      freopen("/dev/null", "w", stdout);
      freopen((dir_ / "stderr.txt").c_str(), "w", stderr);
      execl(LOOKOUT_BINARY, LOOKOUT_BINARY, "--headless", "--prefs", prefs_.c_str(), "--script", path.c_str(),
            "--seed", "5", static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (wal.Read() >= commits || std::chrono::steady_clock::now() > giveUp) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        EXPECT_GE(wal.Read(), commits) << "the run stopped writing";
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

TEST_F(StoreKillRunTest, KilledDuringRoundsTheStoreOpensAndNothingGoesBackwards) {
  const std::vector<std::string> grows = {"CASH_AMOUNT", "WIN_COUNT",    "SessionsCount", "COLOR_INDEX",
                                          "HAT_INDEX",   "WEAPON_INDEX", "PET_INDEX"};
  std::map<std::string, int> seen;
  int ownedBefore = 0;
  // A round writes about six times: kills one commit apart fall at each moment of a round in
  // turn. Each comes after the run's first hat, which the first launch writes later (about
  // its twelfth commit, after the starting items) than the others do (about their eighth).
  for (int run = 1; run <= 8; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    EXPECT_TRUE(RunAndKill(Rounds(run), run == 1 ? 16 : 10 + run)) << "the script ended before the kill";

    LogCapture log;
    auto store = PreferencesStore::Open(prefs_);
    EXPECT_FALSE(store->inMemory());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_THAT(entry.path().filename().string(), ::testing::Not(::testing::HasSubstr("corrupt")));
    for (const std::string& key : grows) {
      int now = store->GetInt(key);
      EXPECT_GE(now, seen[key]) << key;
      seen[key] = now;
    }
    // Every hat owned before is still owned, and the run added at least one.
    int owned = 0;
    for (int r = 1; r <= run; ++r)
      for (int round = 1; round <= 80; ++round)
        owned += store->GetInt("HATS_" + std::to_string(r * 100 + round));
    EXPECT_GT(owned, ownedBefore);
    ownedBefore = owned;
  }
  EXPECT_GT(seen["WIN_COUNT"], 0);
  EXPECT_GT(seen["CASH_AMOUNT"], 0);
}

// Rounds that all pay 25, some collected, some left on the end screen and restarted (the
// next scene pays what they left owed), killed at any moment: the sum paid plus the sum owed
// is always 25 per round won, and a launch afterwards settles it into the wallet, once.
TEST_F(StoreKillRunTest, KilledAroundARoundsEndEarningsAreNeverLostNorPaidTwice) {
  std::string script;
  for (int round = 1; round <= 60; ++round) {
    script +=
        "frames 1\npress Impostor force\nset AI@*.startSpeed 0\nset AI@*.movementSpeed 0\n"
        "set UIManager.timer 0.2\nwait 0.5\n";
    // Forced, as above: the rate prompt after the fourth round stays up.
    script += round % 2 ? "press Collect force\nwait 0.1\npress Restart force\nframes 2\n"
                        : "call UIManager.RestartGame\nframes 2\n";
  }
  script += "quit\n";
  int lastWins = 0;
  // Kills two commits apart land around another moment of a round's end each run.
  for (int run = 1; run <= 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    EXPECT_TRUE(RunAndKill(script, 2 + 2 * run)) << "the script ended before the kill";
    int wins = 0;
    {
      auto store = PreferencesStore::Open(prefs_);
      wins = std::max(store->GetInt("WIN_COUNT") - 1, 0);
      EXPECT_EQ(store->GetInt("CASH_AMOUNT") + store->GetInt("PENDING_EARNINGS"), 25 * wins);
    }
    EXPECT_GE(wins, lastWins);
    lastWins = wins;
    ASSERT_EQ(Run("--headless --script '" + WriteScript("frames 2\nquit\n") + "'").code, 0);
    auto store = PreferencesStore::Open(prefs_);
    EXPECT_EQ(store->GetInt("CASH_AMOUNT"), 25 * wins);
    EXPECT_EQ(store->GetInt("PENDING_EARNINGS"), 0);
  }
  EXPECT_GT(lastWins, 0);
}

}  // namespace
}  // namespace lk
