// The end screens' recap through the binary: a caught player's recap names the catcher
// and the moment in its timeline and on its map, a replay of that round shows the same,
// and opening and closing it leaves what the end screen pays alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using test::LookoutRunTest;
using test::RunResult;
using ::testing::HasSubstr;

class RecapRunTest : public LookoutRunTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

// With seed 3 an impostor walking up to a survivor is caged by it within seconds.
TEST_F(RecapRunTest, ACaughtPlayersRecapNamesTheCatcherAndTheMomentAndAReplayShowsTheSame) {
  const RunResult rec = Run("--headless --seed 3 --record '" + Path("caught.json") + "' --script '" +
                            WriteScript("frames 1\nrole AI 1 survivor\npress Impostor\n"
                                        "goto AI 1 1 while playing\nwait 1\n"
                                        "expect @Game Over Panel.active == true\n"
                                        "print RoundRecord.pathPoints\npress How It Went\nframes 2\n"
                                        "print RecapView.isOpen\nsay map: {RecapView.markerLabels}\n"
                                        "print Text@Timeline.text\npress Recap Panel\nframes 1\n"
                                        "print RecapView.isOpen\n"
                                        "expect @Game Over Panel.active == true\nquit\n") +
                            "'");
  ASSERT_EQ(rec.code, 0) << rec.out << rec.err;
  std::smatch caught;
  ASSERT_TRUE(std::regex_search(rec.out, caught, std::regex(R"((\d:\d\d) you were caught by (\w+))")))
      << rec.out;
  const std::string when = caught[1], who = caught[2];
  EXPECT_NE(who, "someone");
  EXPECT_NE(who, "you");
  // The map marks the capture with the same moment and catcher, and the path leads there.
  EXPECT_THAT(rec.out, HasSubstr(when + " " + who + " caught you"));
  std::smatch points;
  ASSERT_TRUE(std::regex_search(rec.out, points, std::regex(R"(RoundRecord.pathPoints = (\d+))")));
  EXPECT_GE(std::stoi(points[1]), 2);
  // One tap opens it, one tap on it closes it.
  EXPECT_THAT(rec.out, HasSubstr("RecapView.isOpen = true\nmap:"));
  EXPECT_THAT(rec.out, HasSubstr("RecapView.isOpen = false"));

  const RunResult play =
      Run("--headless --log '" + Path("play.log") + "' --replay '" + Path("caught.json") + "'");
  ASSERT_EQ(play.code, 0) << play.out << play.err;
  EXPECT_THAT(Slurp(Path("play.log")), HasSubstr("Recap: " + when + " you were caught by " + who));
}

// An impostor who kills nobody wins on the clock: 25 earned. Opening and closing the recap
// first changes nothing of it: COLLECT still pays the 25, once.
TEST_F(RecapRunTest, CollectStillPaysAfterTheRecapWasOpenedAndClosed) {
  const RunResult r = Run("--headless --seed 5 --script '" +
                          WriteScript("frames 1\npress Impostor\nset AI@*.startSpeed 0\n"
                                      "set AI@*.movementSpeed 0\nset UIManager.timer 0.2\nwait 0.5\n"
                                      "press How It Went\nframes 2\nprint Text@Timeline.text\n"
                                      "press Recap Panel\nframes 1\npress Collect\nwait 2.5\n"
                                      "print UIManager.totalRewards\nprint prefs CASH_AMOUNT\n"
                                      "print prefs PENDING_EARNINGS\nquit\n") +
                          "'");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("you won the round"));
  EXPECT_THAT(r.out,
              HasSubstr("UIManager.totalRewards = 25\nprefs CASH_AMOUNT = 25\nprefs PENDING_EARNINGS = 0"));
}

}  // namespace
}  // namespace lk
