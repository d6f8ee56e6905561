/*
 * Checks how Controls turns joystick axes into walking, facing and animation, and how a match end
 * or a stored hat affects the character. Input takes a frame to arrive: the joystick is sampled in
 * one frame and the character moves in the next, so the tests step frames between setting an axis
 * and reading the result. The fixture builds joystick, camera rig and player, then runs one frame
 * so that their start code is done before a test begins.
 */
#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "game/match/EventsManager.h"
#include "game/progression/SaveKeys.h"
#include "tests/game/CharacterFixture.h"

namespace lk {
namespace {

class ControlsMovementTest : public test::CharacterTest {
 protected:
  ControlsMovementTest() {
    MakeJoystick();
    rig = &Make<CameraFollow>("Main Camera");
    player = &MakeCharacter("Player", "Player");
    Frames(1);  // scene start
  }
  Vec3 Position() const { return player->transform().position(); }

  CameraFollow* rig;
  Controls* player;
};

// The axis value scales the step but not the turn, and there is no dead zone: at 0.01 the player
// covers a hundredth of its full step, yet faces fully along +x.
TEST_F(ControlsMovementTest, AxesWalkAtTheirFractionOfSpeedAndTurnAtOnce) {
  struct Case {
    float h, v;
    Vec3 facing;
  };
  const float dt = 1.0f / 60.0f;
  for (Case c : {Case{0.01f, 0.0f, {1, 0, 0}}, Case{0.0f, 1.0f, {0, 0, 1}}, Case{-1.0f, 0.0f, {-1, 0, 0}},
                 Case{0.7071f, 0.7071f, {0.7071f, 0, 0.7071f}}}) {
    HoldAxis(c.h, c.v);
    Frames(1);  // the reader samples the joystick
    Vec3 before = Position();
    Frames(1);
    Vec3 step = Position() - before;
    EXPECT_NEAR(step.x, c.h * player->speed * dt, 1e-4f) << c.h << "," << c.v;
    EXPECT_NEAR(step.z, c.v * player->speed * dt, 1e-4f);
    EXPECT_NEAR(Angle(player->transform().forward(), c.facing), 0.0f, 0.05f);
    EXPECT_TRUE(player->isInput);
  }
}

TEST_F(ControlsMovementTest, ZeroAxesStopWithoutTurningAndIsMovingFollowsAFrameLater) {
  HoldAxis(0.0f, 1.0f);
  Frames(3);
  EXPECT_TRUE(player->anim->GetBool("isMoving"));
  Quat facing = player->transform().rotation();
  HoldAxis(0.0f, 0.0f);
  // The release also takes a moment to be sampled, so this waits up to three frames and stops in
  // the very frame that clears isInput, which the next check depends on.
  for (int i = 0; i < 3 && player->isInput; ++i) Frames(1);
  ASSERT_FALSE(player->isInput);
  EXPECT_TRUE(player->anim->GetBool("isMoving"));  // set from isInput before the input test cleared it
  Vec3 before = Position();
  Frames(1);
  EXPECT_FALSE(player->anim->GetBool("isMoving"));
  EXPECT_EQ(Position(), before);
  EXPECT_EQ(player->transform().rotation(), facing);
}

TEST_F(ControlsMovementTest, InputMakesTheCharacterTheCameraTargetAndLeavesADisguise) {
  GameObject& prop = world->CreateObject("Prop");
  prop.transform().SetPosition(Vec3(3, 0.5f, -2));
  // The disguise is set by hand, both the object and the flag, in place of waiting for the game to
  // spawn one.
  player->spawnedProp = &prop;
  player->hasSpawnedProp = true;
  Ref<GameObject> propRef(&prop);
  HoldAxis(1.0f, 0.0f);
  Frames(2);
  EXPECT_FALSE(propRef.valid());
  EXPECT_FALSE(player->hasSpawnedProp);
  EXPECT_NEAR(Position().x, 3.0f, 0.1f);  // at the prop's x and z, then one step on
  EXPECT_NEAR(Position().z, -2.0f, 1e-4f);
  // The prop's height of 0.5 is not taken over; the character stays on the ground.
  EXPECT_NEAR(Position().y, 0.0f, 1e-4f);
  EXPECT_EQ(rig->target.get(), &player->transform());
}

TEST_F(ControlsMovementTest, AnAgentAlwaysAnimatesAsMoving) {
  Controls& agent = MakeCharacter("AI 1", "AI", Vec3(5, 0, 5));
  Frames(2);
  EXPECT_TRUE(agent.anim->GetBool("isMoving"));
  EXPECT_FALSE(agent.isInput);
}

TEST_F(ControlsMovementTest, FirstEndStopsInputAndLaterOnesChangeNothing) {
  NewScene();
  MakeJoystick();
  // The scene is built anew so that the events manager exists before the player and its first
  // frame.
  auto& em = Make<EventsManager>("EventsManager");
  player = &MakeCharacter("Player", "Player");
  Frames(1);
  HoldAxis(0, 1);
  Frames(2);
  em.Win();
  EXPECT_EQ(player->speed, 0.0f);
  EXPECT_FALSE(player->isInput);
  // Put back by hand: if a later call stopped the input again, the speed would drop to 0 and show
  // it.
  player->speed = 4.0f;  // a later end call must leave it alone
  player->isInput = true;
  em.Lose();
  player->StopInput();
  EXPECT_EQ(player->speed, 4.0f);
  EXPECT_TRUE(player->isInput);
}

TEST_F(ControlsMovementTest, StoredHatIsShownAndAnIndexOutsideTheHolderShowsNone) {
  struct Case {
    int stored;
    int shown;  // -1: none
  };
  // The holder has ten hats, so 9 is the last valid index and 10 the first outside.
  for (Case c : {Case{2, 2}, Case{0, 0}, Case{9, 9}, Case{10, -1}, Case{-1, -1}, Case{99, -1}}) {
    Prefs().SetInt(keys::kHatIndex, c.stored);
    // Clears the hat left by the previous case, which could otherwise pass for the one expected
    // now.
    for (Transform* hat : player->HatPos()->children()) hat->gameObject().SetActive(false);
    player->ShowStoredHat();
    for (size_t i = 0; i < player->HatPos()->childCount(); ++i)
      EXPECT_EQ(player->HatPos()->GetChild(i)->gameObject().activeSelf(), static_cast<int>(i) == c.shown)
          << "stored " << c.stored << ", hat " << i;
  }
}

}  // namespace
}  // namespace lk
