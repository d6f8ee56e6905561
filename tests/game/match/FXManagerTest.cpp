// The round's big moments in the shipped scene: a kill shakes the camera and holds game
// time for a blink, unless the reduced-motion switch is on; the hold never outlives a
// pause; the switch lives in the store.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "game/match/FXManager.h"
#include "game/player/CameraFollow.h"
#include "game/ui/PauseMenu.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

constexpr const char* kSwitch = "Canvas/Pause Panel/Reduced Motion";

class FXManagerTest : public test::GameSceneTest {
 protected:
  // As the window frontend does on the real clock.
  void SetUp() override { FXManager::SetHitStopAllowed(true); }
  void TearDown() override { FXManager::SetHitStopAllowed(false); }

  bool Press(const std::string& path) { return Object(path).GetComponent<Button>()->Press(); }
  // The impostor player slashes the first agent of the round.
  void KillAnAgent() {
    ASSERT_TRUE(PressRole("Impostor"));
    Frames(2);
    GameObject* victim = nullptr;
    for (GameObject* agent : world->FindGameObjectsWithTag("AI"))
      if (!agent->GetComponent<Controls>()->isImpostor) victim = agent;
    ASSERT_NE(victim, nullptr);
    Player().closestGuy = victim;
    Player().Slash();
  }
  static CameraFollow& Rig() { return *CameraFollow::instance.get(); }
};

TEST_F(FXManagerTest, AKillShakesAndHoldsTimeUnlessMotionIsReduced) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    SetPrefs(nullptr);
    FXManager::SetReducedMotion(reduced);
    NewScene();
    LoadGame();
    KillAnAgent();
    EXPECT_EQ(world->time().timeScale < 0.1f, !reduced) << "the hit-stop holds game time";
    Frames(1);
    EXPECT_EQ(Rig().shakeOffset() != Vec3(0.0f), !reduced) << "the camera shakes";
    Frames(20);  // a third of a second of real time
    EXPECT_EQ(world->time().timeScale, 1.0f) << "time runs again";
    EXPECT_EQ(Rig().shakeOffset(), Vec3(0.0f)) << "the shake has died away";
  }
}

TEST_F(FXManagerTest, APauseDuringTheHoldResumesAtFullPace) {
  LoadGame();
  KillAnAgent();
  ASSERT_LT(world->time().timeScale, 0.1f);
  PauseMenu::instance->Pause();
  EXPECT_EQ(world->time().timeScale, 0.0f);
  Frames(30);  // the hold's time runs out while paused: the pause stands
  EXPECT_EQ(world->time().timeScale, 0.0f);
  PauseMenu::instance->Resume();
  EXPECT_EQ(world->time().timeScale, 1.0f);
  Frames(30);
  EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(FXManagerTest, ScriptedAndHeadlessRunsNeverHoldTime) {
  FXManager::SetHitStopAllowed(false);
  LoadGame();
  KillAnAgent();
  EXPECT_EQ(world->time().timeScale, 1.0f);
  Frames(1);
  EXPECT_NE(Rig().shakeOffset(), Vec3(0.0f)) << "the shake is for the eye only and stays";
}

TEST_F(FXManagerTest, TheSwitchIsStoredAndShownAgainOnTheNextLaunch) {
  LoadGame();
  PauseMenu::instance->Pause();
  Frames(1);
  EXPECT_EQ(TextOf(std::string(kSwitch) + "/Label"), "REDUCED MOTION: OFF");
  ASSERT_TRUE(Press(kSwitch));
  EXPECT_EQ(Prefs().GetInt(keys::kReducedMotion), 1);
  EXPECT_EQ(TextOf(std::string(kSwitch) + "/Label"), "REDUCED MOTION: ON");

  NewScene();  // the next launch, with the same store
  LoadGame();
  EXPECT_TRUE(FXManager::ReducedMotion());
  PauseMenu::instance->Pause();
  Frames(1);
  EXPECT_EQ(TextOf(std::string(kSwitch) + "/Label"), "REDUCED MOTION: ON");
  ASSERT_TRUE(Press(kSwitch));
  EXPECT_EQ(Prefs().GetInt(keys::kReducedMotion), 0);
  EXPECT_FALSE(FXManager::ReducedMotion());
}

}  // namespace
}  // namespace lk
