// The player's pet: it waits for the round, follows beyond its threshold without
// leaving its own height, turns upright towards the player, and spins its rotor.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathUtil.h"
#include "game/match/EventsManager.h"
#include "game/player/Pet.h"
#include "game/player/PetAnimate.h"
#include "game/progression/SaveKeys.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using test::GameSceneTest;

constexpr float kDt = 1.0f / 60.0f;

class PetTest : public GameSceneTest {
 protected:
  PetTest() {
    round = &Make<EventsManager>("Managers");
    player = &world->CreateObject("Player").transform();
    pet = &Make<Pet>("Pet");
    pet->playerPos = player;
    pet->distanceThreshold = 5.0f;
    pet->speed = 3.0f;
    pet->rotateSpeed = 3.0f;
    pet->shouldRotate = false;
    Frames(1);  // everything starts
  }
  Vec3 PetAt() const { return pet->transform().position(); }

  EventsManager* round = nullptr;
  Transform* player = nullptr;
  Pet* pet = nullptr;
};

TEST_F(PetTest, StandsStillUntilTheRoundStartsThenFollowsAtItsSpeed) {
  pet->shouldRotate = true;
  player->SetPosition(Vec3(30.0f, 2.0f, -20.0f));
  Frames(120);
  EXPECT_EQ(PetAt(), Vec3(0.0f));
  EXPECT_EQ(pet->transform().rotation(), Identity()) << "nor does it turn";
  EXPECT_EQ(pet->speed, 0.0f);
  EXPECT_EQ(pet->startSpeed, 3.0f);

  round->StartGame();
  EXPECT_EQ(pet->speed, 3.0f);
  EXPECT_EQ(pet->rotateSpeed, 3.0f);
  Frames(60);
  EXPECT_NEAR(Magnitude(PetAt()), 3.0f, 1e-3f) << "one second at 3 units a second";
  EXPECT_EQ(PetAt().y, 0.0f);
}

// The threshold counts the straight distance, height included; the step is level.
TEST_F(PetTest, MovesOnlyBeyondTheThresholdAndOnlySideways) {
  round->StartGame();
  struct Case {
    const char* what;
    Vec3 playerAt;  // the threshold is 5
    bool moves;
  };
  const Case cases[] = {
      {"exactly at the threshold", Vec3(3.0f, 0.0f, 4.0f), false},
      {"a hair beyond", Vec3(3.0f, 0.0f, 4.001f), true},
      {"inside it", Vec3(0.0f, 0.0f, -4.9f), false},
      {"4 up and 3 along: at it", Vec3(0.0f, 4.0f, 3.0f), false},
      {"4 up and 3.5 along: beyond", Vec3(0.0f, 4.0f, 3.5f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pet->transform().SetPosition(Vec3(0.0f));
    player->SetPosition(c.playerAt);
    Frames(1);
    const Vec3 step = Normalized(Vec3(c.playerAt.x, 0.0f, c.playerAt.z)) * (3.0f * kDt);
    EXPECT_LT(Distance(PetAt(), c.moves ? step : Vec3(0.0f)), 1e-5f);
  }

  // Far below a player it walks to the point right under them and stops there.
  pet->transform().SetPosition(Vec3(0.0f));
  player->SetPosition(Vec3(0.0f, 6.0f, 2.0f));
  Frames(120);
  EXPECT_EQ(PetAt(), Vec3(0.0f, 0.0f, 2.0f));
}

TEST_F(PetTest, TurnsTowardsThePlayerAtItsRateAndStaysUpright) {
  round->StartGame();
  pet->shouldRotate = true;
  pet->distanceThreshold = 100.0f;  // turning only

  // Level, a quarter turn to the right: rotateSpeed x frame time radians a frame.
  player->SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  Frames(10);
  EXPECT_NEAR(pet->transform().eulerAngles().y, glm::degrees(10 * 3.0f * kDt), 0.01f);
  Frames(60);
  EXPECT_NEAR(pet->transform().eulerAngles().y, 90.0f, 0.01f);

  // Above and behind it: it comes round in yaw and never pitches up. Part of each
  // frame's turn goes on the pitch it then drops, so it comes round more slowly.
  player->SetPosition(Vec3(0.0f, 6.0f, -8.0f));
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const Vec3 e = pet->transform().eulerAngles();
    ASSERT_NEAR(DeltaAngle(0.0f, e.x), 0.0f, 1e-3f);
    ASSERT_NEAR(DeltaAngle(0.0f, e.z), 0.0f, 1e-3f);
  }
  EXPECT_NEAR(pet->transform().eulerAngles().y, 180.0f, 0.01f);

  // Straight behind it, level: it still comes round.
  player->SetPosition(Vec3(0.0f, 0.0f, 10.0f));
  Frames(120);
  EXPECT_NEAR(pet->transform().eulerAngles().y, 0.0f, 0.01f);
}

TEST_F(PetTest, WithoutTurningItSlidesAfterThePlayerFacingAsItWas) {
  round->StartGame();
  pet->transform().SetRotation(Euler(0.0f, 30.0f, 0.0f));
  const Quat facing = pet->transform().rotation();
  player->SetPosition(Vec3(-12.0f, 0.0f, 0.0f));
  Frames(60);
  EXPECT_NEAR(PetAt().x, -3.0f, 1e-3f);
  EXPECT_EQ(pet->transform().rotation(), facing);
}

// The shop swaps pets by hiding and showing them: a pet shown again, before or after
// the start, follows in the round all the same.
TEST_F(PetTest, APetHiddenAndShownAgainStillFollowsInTheRound) {
  pet->gameObject().SetActive(false);
  EXPECT_FALSE(round->OnGameStart.Contains(Callback::Bind(pet, &Pet::OnGameStarted)));
  pet->gameObject().SetActive(true);
  EXPECT_EQ(round->OnGameStart.Count(), 1u);
  round->StartGame();
  EXPECT_EQ(pet->speed, 3.0f);

  Pet& late = Make<Pet>("Late Pet");
  late.gameObject().SetActive(false);
  late.speed = 2.0f;
  late.playerPos = player;
  Frames(1);
  late.gameObject().SetActive(true);  // first shown mid-round
  Frames(1);
  EXPECT_EQ(late.speed, 2.0f);
  EXPECT_EQ(late.startSpeed, 2.0f);
}

TEST_F(PetTest, AnimatedPartSpinsSteadilyAboutItsOwnForwardAxis) {
  PetAnimate& rotor = Make<PetAnimate>("Rotor");
  rotor.rotateSpeed = 90.0f;
  rotor.transform().SetRotation(Euler(90.0f, 30.0f, 0.0f));
  const Vec3 axis = rotor.transform().forward();
  Frames(1);
  for (int i = 0; i < 30; ++i) {
    const Quat before = rotor.transform().rotation();
    Frames(1);
    const Quat step = glm::inverse(before) * rotor.transform().rotation();
    ASSERT_NEAR(glm::degrees(2.0f * std::atan2(step.z, step.w)), 90.0f * kDt, 1e-3f);
    ASSERT_NEAR(std::abs(step.x) + std::abs(step.y), 0.0f, 1e-5f) << "about its own z only";
  }
  EXPECT_LT(Distance(rotor.transform().forward(), axis), 1e-5f);

  // Half a second at 30 frames a second turns it as far as at 60.
  const Quat start = rotor.transform().rotation();
  Frames(15, 1.0f / 30.0f);
  EXPECT_NEAR(QuatAngle(start, rotor.transform().rotation()), 45.0f, 0.01f);
}

// The shipped pet hovers by the player, waits for the round, then keeps up with them.
using PetSceneTest = GameSceneTest;

TEST_F(PetSceneTest, TheScenesPetFollowsThePlayerOnceTheRoundStarts) {
  Prefs().SetInt(keys::kPetIndex, 0);  // the drone worn
  LoadGame();
  Transform& shipped = Object("Pet").transform();
  Transform& rotor = Object("Pet/Pet 0/Rotor").transform();
  Transform& me = Player().transform();
  const Vec3 start = shipped.position();
  const float threshold = shipped.gameObject().GetComponent<Pet>()->distanceThreshold;
  me.SetPosition(Vec3(4.0f, 0.0f, -4.0f));
  const Quat spin = rotor.localRotation();
  Frames(30);
  EXPECT_EQ(shipped.position(), start);
  EXPECT_NE(rotor.localRotation(), spin) << "the rotor spins from the start";

  Round().StartGame();
  Frames(180);
  EXPECT_LE(Distance(shipped.position(), me.position()), threshold + 1e-3f);
  EXPECT_EQ(shipped.position().y, start.y);
  EXPECT_NEAR(DeltaAngle(shipped.eulerAngles().y, YawOf(me.position() - shipped.position())), 0.0f, 0.5f);
}

}  // namespace
}  // namespace lk
