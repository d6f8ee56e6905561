// Pausing a round of the shipped game scene: game time stops for the player, the clock and
// the agents while the pause panel's buttons keep working, and resuming gives back the
// time scale that was in force before.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "game/match/AudioManager.h"
#include "game/progression/SaveKeys.h"
#include "game/services/SoundButton.h"
#include "game/services/VibrateButton.h"
#include "game/ui/PauseMenu.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

constexpr const char* kPanel = "Canvas/Pause Panel";
constexpr const char* kPauseButton = "Canvas/Pause Menu/Pause";

class PauseMenuTest : public test::GameSceneTest {
 protected:
  void SetUp() override { LoadGame(); }

  bool Press(const std::string& path) { return Object(path).GetComponent<Button>()->Press(); }
  void StartRound() {
    ASSERT_TRUE(PressRole("Survivor"));
    Frames(2);
    ASSERT_TRUE(Round().hasRoundStarted);
  }
  Vec3 PlayerPosition() const { return Player().transform().position(); }
  static PauseMenu& Menu() { return *PauseMenu::instance.get(); }
};

TEST_F(PauseMenuTest, APausedRoundStandsStillWhileThePanelsButtonsWorkAndResumeRestoresTheScale) {
  EXPECT_FALSE(Shown(kPauseButton)) << "nothing to pause before a round";
  StartRound();
  EXPECT_TRUE(Shown(kPauseButton));
  world->time().timeScale = 0.5f;  // a slowed game must come back slowed, not at 1
  Input::Of(*world)->SetAxisOverride(Vec2(0.0f, 1.0f));
  SendAgentsWalking();
  Frames(30);  // the agents get going

  ASSERT_TRUE(Press(kPauseButton));
  EXPECT_EQ(world->time().timeScale, 0.0f);
  EXPECT_TRUE(Shown(kPanel));
  EXPECT_FALSE(Shown(kPauseButton)) << "the panel has its own way back";
  const Vec3 player = PlayerPosition();
  const float clock = Ui().timer;
  const std::vector<Vec3> agents = AgentPositions();
  const double gameTime = world->time().time;
  Frames(120);
  EXPECT_EQ(PlayerPosition(), player);
  EXPECT_EQ(Ui().timer, clock);
  EXPECT_EQ(AgentPositions(), agents);
  EXPECT_EQ(world->time().time, gameTime);

  // The interface runs on: the toggles flip their settings, Resume lets go.
  ASSERT_TRUE(Press(std::string(kPanel) + "/Sound"));
  EXPECT_FALSE(AudioManager::Instance->soundOn());
  EXPECT_TRUE(AudioManager::Instance->sfxSource->mute);
  ASSERT_TRUE(Press(std::string(kPanel) + "/Vibration"));
  Frames(1);  // the panel's toggle starts (reads the store) on the frame after it was first shown
  EXPECT_EQ(Prefs().GetInt(keys::kVibrateValue), 0);
  EXPECT_FALSE(VibrateButton::instance->isVibrate);
  EXPECT_FALSE(Object("Canvas/VibrateButton").GetComponent<VibrateButton>()->isVibrate)
      << "the HUD's toggle shows the same setting";

  ASSERT_TRUE(Press(std::string(kPanel) + "/Resume"));
  EXPECT_EQ(world->time().timeScale, 0.5f);
  EXPECT_FALSE(Shown(kPanel));
  Frames(60);
  EXPECT_GT(PlayerPosition().z, player.z + 0.1f);
  EXPECT_LT(Ui().timer, clock);
  EXPECT_NE(AgentPositions(), agents);
  EXPECT_TRUE(Shown(kPauseButton));
  EXPECT_FALSE(Object(std::string(kPanel) + "/Sound").GetComponent<SoundButton>()->isSoundOn())
      << "sound stays off for the run";
}

TEST_F(PauseMenuTest, EscapeTogglesAndFocusLossPausesOnce) {
  StartRound();
  Input& input = *Input::Of(*world);
  // A quick tap of the key, down and up between two frames, still counts.
  input.SetKey(Key::Escape, true);
  input.SetKey(Key::Escape, false);
  Frames(1);
  EXPECT_TRUE(Menu().isPaused());
  Frames(5);
  EXPECT_TRUE(Menu().isPaused()) << "one press is one toggle";
  input.SetKey(Key::Escape, true);
  Frames(1);
  EXPECT_FALSE(Menu().isPaused());
  EXPECT_EQ(world->time().timeScale, 1.0f);
  Frames(1);
  EXPECT_FALSE(Menu().isPaused()) << "a held key does not toggle again";
  input.SetKey(Key::Escape, false);

  Platform().ReportFocus(false);
  Platform().ReportFocus(false);  // a phone going to the background also takes the focus
  Frames(1);
  EXPECT_TRUE(Menu().isPaused());
  EXPECT_TRUE(Shown(kPanel));
  Platform().ReportFocus(true);
  Frames(3);
  EXPECT_TRUE(Menu().isPaused()) << "coming back waits for the player's Resume";
  Menu().Resume();
  Frames(3);
  EXPECT_FALSE(Menu().isPaused()) << "the old loss does not pause again";
  EXPECT_EQ(Platform().focusLosses(), 1);
}

TEST_F(PauseMenuTest, APauseDoesNotOutliveItsScene) {
  StartRound();
  world->time().timeScale = 0.75f;
  Menu().Pause();
  ASSERT_EQ(world->time().timeScale, 0.0f);
  ASSERT_TRUE(world->LoadSceneNow("game"));
  Frames(1);
  EXPECT_EQ(world->time().timeScale, 0.75f);
  EXPECT_FALSE(Menu().isPaused());
  EXPECT_FALSE(Shown(kPanel));
}

}  // namespace
}  // namespace lk
