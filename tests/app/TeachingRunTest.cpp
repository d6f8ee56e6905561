// A first launch of the shipped game, driven through the binary with nothing but what a
// finger could tap: the survivor's teaching card comes up on the pick and holds the round,
// one tap on it lets the round run with "YOU" over the player until the first step, and
// the next launch on the same store goes straight into the round, the "?" still showing
// both cards.
#include <gtest/gtest.h>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using TeachingRunTest = test::LookoutRunTest;

constexpr const char* kCard = "Canvas/Teaching Cards/Survivor Card";

TEST_F(TeachingRunTest, AFirstRoundIsTaughtOnceAndTheYouLabelGoesAtTheFirstStep) {
  ForgetTeaching();
  const std::string first = std::string(R"(
frames 1
press Survivor
frames 2
expect @)") + kCard + R"(/Box/Title.text == SURVIVOR
expect @)" + kCard + R"(/Box/Tap.text == "Tap to play"
wait 2
expect EventsManager.levelTimer == 0
expect prefs TAUGHT_SURVIVOR == (absent)
press Survivor Card
frames 2
expect @)" + kCard + R"(.active == false
expect @Player Label.text == YOU
expect EventsManager.levelTimer > 0
axis 0 1
wait 0.5
expect @Canvas/Player Label/You.active == false
expect @Player Label.text == ""
axis off
wait 1
expect @Canvas/Player Label/You.active == false
expect prefs TAUGHT_SURVIVOR == 1
quit
)";
  test::RunResult r = Run("--headless --seed 42 --script '" + WriteScript(first) + "'");
  ASSERT_EQ(r.code, 0) << r.err;

  const std::string again = std::string(R"(
frames 1
press Help
frames 1
expect @)") + kCard + R"(.active == true
press Survivor Card
frames 1
expect @Canvas/Teaching Cards/Impostor Card/Box/Title.text == IMPOSTOR
press Impostor Card
frames 1
expect TeachingCard.showing == 0
press Survivor
frames 2
expect @)" + kCard + R"(.active == false
expect TeachingCard.holding == false
expect @Player Label.text == YOU
quit
)";
  r = Run("--headless --seed 42 --script '" + WriteScript(again) + "'");
  EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
}  // namespace lk
