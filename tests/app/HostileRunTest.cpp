// Hostile command lines, scripts and stores, through the binary: each is refused with a
// message naming the option or the line, or run without harm, and the store is never
// written over by mistake.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
using test::RunResult;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

class HostileRunTest : public LookoutRunTest {};

TEST_F(HostileRunTest, OptionValuesOutOfRangeAndOutputsOverTheStoreAreRefusedBeforeAnythingOpens) {
  ASSERT_EQ(RunScript("set prefs CASH_AMOUNT 41\nquit\n").code, 0);
  const std::string before = Slurp(prefs_);
  ASSERT_FALSE(before.empty());
  const std::string other = (dir_ / "out.txt").string();
  // Links made the way a player (or an attack) would: to the store, to its sidecar files before
  // they exist, from a folder of their own, to another output, and round in a circle.
  fs::create_directory(dir_ / "shots");
  fs::create_symlink(prefs_, dir_ / "store.png");
  fs::create_symlink("../prefs.db-shm", dir_ / "shots" / "shm.png");
  fs::create_symlink("shots/shm.png", dir_ / "via.png");
  fs::create_symlink("prefs.db-wal", dir_ / "wal.txt");
  fs::create_symlink(other, dir_ / "other.txt");
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  // A script that would hold the run for ever if it were opened for reading.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  limitSeconds_ = 60;
  const std::string script = (dir_ / "script.txt").string();
  const std::string scene = Fixture("arena.json");
  struct Case {
    std::string args;
    std::string mention;
    std::string script;  // a script run with the options, when not empty
  };
  const Case cases[] = {
      {"--seed -1", "--seed", ""},
      {"--seed 18446744073709551616", "--seed", ""},
      {"--seconds nan", "--seconds", ""},
      {"--seconds inf", "--seconds", ""},
      {"--seconds -1", "--seconds", ""},
      {"--frames -3", "--frames", ""},
      {"--fps nan", "--fps", ""},
      {"--size 63x960", "--size", ""},
      {"--size 540x99999", "--size", ""},
      {"--size 540", "--size", ""},
      {"--size -540x960", "--size", ""},
      {"--render-scale 0.2", "--render-scale", ""},
      {"--render-scale fast", "--render-scale", ""},
      {"--ads length=3e9", "--ads: length must be at most 86400 seconds", ""},
      {"--script '" + dir_.string() + "'", "is a folder", ""},
      {"--script '" + dir_.string() + "/fifo'", "fifo: is a FIFO, not a regular file", ""},
      {"--events '" + prefs_ + "'", "--events " + prefs_ + ": that is the preferences store", ""},
      {"--log '" + prefs_ + "-wal'", "that is the preferences store file " + prefs_ + "-wal", ""},
      {"--screenshot '" + dir_.string() + "/./prefs.db'", "that is the preferences store", ""},
      {"--events '" + other + "' --log '" + other + "'", "name the same file", ""},
      {"--events '" + other + "' --log '" + dir_.string() + "/other.txt'", "name the same file", ""},
      {"--log '" + dir_.string() + "/wal.txt'", "that is the preferences store file " + prefs_ + "-wal", ""},
      {"--screenshot '" + dir_.string() + "/loop-a'", "too many links", ""},
      {"", "script.txt:2: screenshot " + prefs_ + ": that is the preferences store",
       "frames 1\nscreenshot " + prefs_},
      {"", "that is the preferences store", "screenshot " + dir_.string() + "/store.png"},
      {"", "that is the preferences store file " + prefs_ + "-shm",
       "screenshot " + dir_.string() + "/shots/shm.png"},
      {"", "that is the preferences store file " + prefs_ + "-shm",
       "screenshot " + dir_.string() + "/via.png"},
      {"", "that is the script", "screenshot " + script},
      {"--scene '" + scene + "'", "that is the scene", "screenshot " + scene},
      {"", "that is inside the assets folder", "screenshot assets/../assets/scenes/x.png"},
      {"--log '" + dir_.string() + "/log.txt'",
       "--log " + dir_.string() + "/log.txt and " + script + ":1: screenshot",
       "screenshot " + dir_.string() + "/./log.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + c.script);
    RunResult r = Run("--headless --frames 1 " + c.args +
                      (c.script.empty() ? "" : " --script '" + WriteScript(c.script + "\nquit\n") + "'"));
    EXPECT_NE(r.code, 0) << r.err;
    EXPECT_THAT(r.err + r.out, HasSubstr(c.mention));
    EXPECT_TRUE(Slurp(prefs_) == before) << "the store was written over";
  }
  EXPECT_FALSE(fs::exists(other));
  EXPECT_FALSE(fs::exists(prefs_ + "-shm")) << "a link led a write to a sidecar not yet there";
  // The edges of the seed are fine.
  EXPECT_EQ(Run("--headless --frames 1 --seed 18446744073709551615").code, 0);
  EXPECT_EQ(Run("--headless --frames 1 --seed 0").code, 0);
}

TEST_F(HostileRunTest, ScriptValuesBeyondTheirTypeOrTooDeepNameTheLine) {
  struct Case {
    std::string script;
    std::string mention;
  };
  const Case cases[] = {
      {"frames 1\nset prefs CASH_AMOUNT 4294967296\n", "script.txt:2: prefs CASH_AMOUNT: out of range"},
      {"set prefs SESSION_TIMER 1e39\n", "script.txt:1: prefs SESSION_TIMER: out of the range"},
      {"set prefs SessionsCount -2147483649\n", "script.txt:1: prefs SessionsCount: out of range"},
      {"frames 1\n\nset prefs X " + std::string(200, '[') + std::string(200, ']') + "\n",
       "script.txt:3: the value is nested more than 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.substr(0, 40));
    RunResult r = RunScript(c.script + "quit\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr(c.mention));
  }
  RunResult r = RunScript("print prefs CASH_AMOUNT\n");
  EXPECT_THAT(r.lines(), ElementsAre("prefs CASH_AMOUNT = (absent)")) << "nothing was cut and stored";
}

TEST_F(HostileRunTest, AStoreThatCannotBeOpenedRunsInMemoryWithANoticeAndIsNotTouched) {
  ASSERT_EQ(RunScript("set prefs CASH_AMOUNT 41\nquit\n").code, 0);
  const std::string before = Slurp(prefs_);
  fs::create_directory(prefs_ + "-wal");
  RunResult r =
      RunScript("print prefs CASH_AMOUNT\nset prefs CASH_AMOUNT 5\nprint Text@Store Notice Line.text\n");
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines().size(), 2u) << r.out;
  EXPECT_EQ(r.lines()[0], "prefs CASH_AMOUNT = (absent)");
  EXPECT_THAT(r.lines()[1], HasSubstr("Progress is not saved this run"));
  EXPECT_THAT(r.err, HasSubstr("the file is left as it is"));
  fs::remove(prefs_ + "-wal");
  EXPECT_TRUE(Slurp(prefs_) == before);
  EXPECT_THAT(RunScript("print prefs CASH_AMOUNT\n").lines(), ElementsAre("prefs CASH_AMOUNT = 41"));
}

// The disk fills up midway through a run: the player is told as when the store cannot be
// opened, and every write kept before stays.
TEST_F(HostileRunTest, AFullDiskAfterTheStoreOpenedShowsTheNoticeAndKeepsWhatWasSaved) {
  ASSERT_EQ(RunScript("set prefs CASH_AMOUNT 41\nquit\n").code, 0);
  // Files may grow to 128 KiB: small writes fit, a 300 KB name does not. Past the limit a
  // write fails as on a full disk (the signal that would stop the process is ignored).
  wrapper_ = "prlimit --fsize=131072 ";
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  RunResult r = RunScript(
      "frames 1\nset prefs CASH_AMOUNT 99\nframes 1\n"
      "set prefs PLAYER_NAME " +
      std::string(300000, 'x') + "\nframes 1\nprint Text@Store Notice Line.text\nquit\n");
  std::signal(SIGXFSZ, previous);
  wrapper_.clear();
  EXPECT_EQ(r.code, 0) << r.err.substr(0, 2000);
  ASSERT_EQ(r.lines().size(), 1u) << r.out.substr(0, 2000);
  EXPECT_THAT(r.lines()[0], HasSubstr("Progress is not saved this run (cannot write to " + prefs_));
  EXPECT_THAT(r.err, HasSubstr("cannot write \"PLAYER_NAME\""));
  EXPECT_THAT(RunScript("print prefs CASH_AMOUNT\nprint prefs PLAYER_NAME\n").lines(),
              ElementsAre("prefs CASH_AMOUNT = 99", "prefs PLAYER_NAME = (absent)"));
}

TEST_F(HostileRunTest, ANotificationsFileThatIsDamagedOrNotAFileIsSetAsideAndTheLaunchGoesOn) {
  const std::string file = prefs_ + "-notifications.json";
  // A FIFO would hold the launch for ever if it were opened for reading.
  limitSeconds_ = 60;
  struct Case {
    std::string name;
    std::string text;  // empty: a FIFO
    std::string mention;
  };
  const Case cases[] = {
      {"deep after a comment ended by CR", "// r\r" + std::string(250000, '[') + std::string(250000, ']'),
       "nested more than 100"},
      {"deep after a block comment", "/* // */" + std::string(250000, '['), "nested more than 100"},
      {"a FIFO", "", "is a FIFO, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove(file + ".damaged", ec);
    if (c.text.empty())
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    else
      std::ofstream(file, std::ios::binary) << c.text;
    RunResult r = RunScript("print prefs SessionsCount\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines().size(), 1u) << r.out;
    EXPECT_THAT(r.err, HasSubstr(c.mention));
    EXPECT_THAT(r.err, HasSubstr("the file is moved aside"));
    EXPECT_EQ(fs::is_fifo(file + ".damaged"), c.text.empty());
    EXPECT_TRUE(fs::exists(file + ".damaged"));
    // The next launch finds nothing to complain about.
    r = RunScript("quit\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_THAT(r.err, Not(HasSubstr("Notifications:")));
  }
}

TEST_F(HostileRunTest, ACounterThatOnlyGrowsStaysAtItsTop) {
  ASSERT_EQ(
      Run("--headless --script '" + WriteScript("set prefs SessionsCount 2147483647\nquit\n") + "'").code, 0);
  RunResult r = Run("--headless --seed 42 --script '" + WriteScript(R"(frames 1
press Impostor
set AI@*.startSpeed 0
set AI@*.movementSpeed 0
set UIManager.timer 0.3
wait 1
print EventsManager.hasGameEnded
print prefs SessionsCount
quit
)") + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.lines(),
              ElementsAre("EventsManager.hasGameEnded = true", "prefs SessionsCount = 2147483647"));
}

// Values at the edges of their types in the store and in the notifications file beside it:
// each is refused or clamped with one short line, and the launch's log stays small.
TEST_F(HostileRunTest, HugeStoredValuesCostOneShortLineEachAndNoOverflow) {
  ASSERT_EQ(RunScript("set prefs UNLOCKED_HATS " + std::string(40000, 'x') +
                      "\nset prefs COLOR_INDEX 2147483647\nquit\n")
                .code,
            0);
  {
    std::ofstream(prefs_ + "-notifications.json")
        << R"({"channels": [{"id": "c"}], "displayed": [], "scheduled": [)"
        << R"({"channel": "c", "fireTimeMs": 1.8e22}, {"channel": "c", "fireTimeMs": 9223372036854775807}]})";
  }
  const std::string logFile = (dir_ / "log.txt").string();
  RunResult r =
      Run("--headless --seed 42 --log '" + logFile + "' --script '" +
          WriteScript("frames 1\ncall VisualManager.CycleColors 1\nprint prefs COLOR_INDEX\nquit\n") + "'");
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
  EXPECT_THAT(r.lines(), ElementsAre("prefs COLOR_INDEX = 0"));
  size_t hatWarnings = 0;
  for (size_t at = r.err.find("Unlocked hats text"); at != std::string::npos;
       at = r.err.find("Unlocked hats text", at + 1))
    ++hatWarnings;
  EXPECT_EQ(hatWarnings, 1u);
  EXPECT_THAT(r.err, HasSubstr("holds 40000 characters that are not hat indexes"));
  EXPECT_THAT(r.err, HasSubstr("fireTimeMs \"1.8e+22\" is beyond the clock"));
  EXPECT_THAT(r.err, HasSubstr("fireTimeMs \"9223372036854775807\" is beyond the clock"));
  EXPECT_LT(r.err.size(), 20000u);
  EXPECT_LT(fs::file_size(logFile), 100000u);
}

}  // namespace
}  // namespace lk
