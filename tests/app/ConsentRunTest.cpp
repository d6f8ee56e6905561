// The consent prompt through the binary: a player in Germany is asked, cannot walk
// until OK, and is not asked at the next launch.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

class ConsentRunTest : public test::LookoutRunTest {
 protected:
  test::RunResult Play(const std::string& script) {
    test::RunResult r =
        Run("--headless --seed 2 --region DE --language de --script '" + WriteScript(script) + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return r;
  }
};

TEST_F(ConsentRunTest, TheClockHoldsUntilOkAndTheNextLaunchDoesNotAsk) {
  // `wait` counts real frame time while game time stands.
  const std::string walk = "axis 0 1\nwait 1\naxis off\nprint @Player.position\n";
  // The side is picked under the panel (no finger reaches it there: the press is forced),
  // so only the held clock can keep the player still: before a pick nobody walks anyway.
  test::RunResult first = Play(
      "frames 2\nprint @Consent Panel.active\npress Survivor force\nprint @Player.position\n" + walk +
      "press OK\nframes 1\nprint @Consent Panel.active\n" + walk + "print prefs UserAgreedWithGDPR\nquit\n");
  std::vector<std::string> lines = first.lines();
  ASSERT_EQ(lines.size(), 6u) << first.out << first.err;
  EXPECT_EQ(lines[0], "@Consent Panel.active = true");
  EXPECT_EQ(lines[2], lines[1]) << "nobody walks while the panel asks";
  EXPECT_EQ(lines[3], "@Consent Panel.active = false");
  EXPECT_NE(lines[4], lines[2]) << "after OK the player walks";
  EXPECT_EQ(lines[5], "prefs UserAgreedWithGDPR = 1");

  test::RunResult second = Play("frames 2\nprint @Consent Panel.active\nquit\n");
  EXPECT_EQ(second.out, "@Consent Panel.active = false\n");
}

}  // namespace
}  // namespace lk
