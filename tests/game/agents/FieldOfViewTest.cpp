#include <gtest/gtest.h>

#include "tests/game/RoundFixture.h"

namespace lk {
namespace {

class FieldOfViewTest : public test::RoundTest {
 protected:
  // Steps of 1/64 s add up exactly, so the search times below are exact.
  static constexpr float kDt = 1.0f / 64.0f;

  // The seer at the origin looking along +z, its eye at (0, kEyeHeight, 0).
  FieldOfView& MakeLookout(const std::string& tag = "AI") {
    seer = tag == "AI" ? &MakeAgent("Lookout", Vec3(0.0f)) : &MakeSeer("Player", tag, Vec3(0.0f));
    return Vision(*seer);
  }
  bool Sees(const Controls& c) const {
    for (const auto& t : Vision(*seer).visibleTargets)
      if (t.get() == &c.transform()) return true;
    return false;
  }
  // From a fresh scene: the scene start, then frames up to the first search, 0.0625 s later.
  void FirstSearch() { Frames(5, kDt); }
  // `n` more searches; every fourth frame has one.
  void Searches(int n) { Frames(n * 4, kDt); }

  Controls* seer = nullptr;
};

TEST_F(FieldOfViewTest, ConeTestIsStrictAtHalfTheViewAngleAndCountsHeight) {
  struct Case {
    const char* what;
    float viewAngle;
    Vec3 offset;  // from the eye
    bool seen;
  };
  const float h = kEyeHeight;
  for (Case c : {Case{"ahead", 90, {0, 0, 5}, true}, Case{"exactly at half of 90", 90, {4, 0, 4}, false},
                 Case{"just inside half of 90", 90, DirectionFromYaw(44.9f) * 5.0f, true},
                 Case{"just inside on the other side", 90, DirectionFromYaw(-44.9f) * 5.0f, true},
                 Case{"exactly at half of 180", 180, {5, 0, 0}, false},
                 Case{"just inside half of 180", 180, DirectionFromYaw(89.9f) * 5.0f, true},
                 Case{"behind the eye", 90, {0, 0, -3}, false},
                 Case{"dead ahead but high above", 90, {0, 6, 5}, false},
                 Case{"beyond the view radius", 90, {0, 0, 8.5f}, false},
                 // Wide enough to take in the seer's own feet, below the eye.
                 Case{"ahead, in a cone wider than a half turn", 200, {0, 0, 5}, true}}) {
    NewScene();
    FieldOfView& fov = MakeLookout();
    fov.viewAngle = c.viewAngle;
    Controls& target = MakeCharacter("Target", "AI", c.offset + Vec3(0, h, 0));
    Frames(1);
    fov.FindVisibleTargets();
    EXPECT_EQ(Sees(target), c.seen) << c.what;
    EXPECT_FALSE(Sees(*seer)) << "a seer never lists itself";
  }
}

TEST_F(FieldOfViewTest, OnlyAnObstacleBetweenTheEyeAndTheTargetHidesIt) {
  struct Case {
    const char* what;
    float wallZ;
    const char* layer;
    bool seen;
  };
  for (Case c : {Case{"wall between", 2.5f, "Obstacles", false}, Case{"wall beyond", 6.5f, "Obstacles", true},
                 Case{"wall between on a layer that does not block", 2.5f, "Default", true},
                 Case{"no wall", 100.0f, "Obstacles", true}}) {
    NewScene();
    MakeLookout();
    Controls& target = MakeCharacter("Target", "AI", Vec3(0, 0, 5));
    MakeWall(Vec3(0, 1, c.wallZ), Vec3(6, 3, 0.2f), c.layer);
    Frames(1);
    Vision(*seer).FindVisibleTargets();
    EXPECT_EQ(Sees(target), c.seen) << c.what;
  }
}

TEST_F(FieldOfViewTest, SearchRunsEveryFiftyMillisecondsOfGameTimeOnly) {
  MakeLookout();
  Controls& target = MakeCharacter("Target", "AI", Vec3(0, 0, 4));
  Frames(1, kDt);  // scene start
  Frames(3, kDt);  // 0.047 s later: too early
  EXPECT_TRUE(Vision(*seer).visibleTargets.empty());
  Frames(1, kDt);  // 0.0625 s
  EXPECT_TRUE(Sees(target));

  // The list is refreshed by the next search, not before.
  target.transform().SetPosition(Vec3(0, 0, -4));
  Frames(3, kDt);
  EXPECT_TRUE(Sees(target));
  Frames(1, kDt);
  EXPECT_FALSE(Sees(target));

  // A held game clock holds the search.
  target.transform().SetPosition(Vec3(0, 0, 4));
  world->time().timeScale = 0.0f;
  Frames(20, kDt);
  EXPECT_FALSE(Sees(target));
  world->time().timeScale = 1.0f;
  Searches(1);
  EXPECT_TRUE(Sees(target));
}

// What a survivor does to the characters it sees, by who looks at whom.
TEST_F(FieldOfViewTest, SurvivorsRevealHighlightAndCage) {
  struct Case {
    const char* what;
    const char* seerTag;
    bool seerSurvivor;
    const char* seenTag;
    bool seenImpostor;
    bool revealed, highlighted, caught;
  };
  for (Case c : {Case{"survivor player, survivor agent", "Player", true, "AI", false, true, true, false},
                 Case{"survivor agent, survivor agent", "AI", true, "AI", false, true, false, false},
                 Case{"survivor agent, impostor player", "AI", true, "Player", true, true, false, true},
                 Case{"survivor agent, impostor agent", "AI", true, "AI", true, true, false, true},
                 Case{"impostor agent, survivor player", "AI", false, "Player", false, false, false, false},
                 Case{"no role yet, impostor agent", "AI", false, "AI", true, false, false, false}}) {
    NewScene();
    MakeManagers();
    MakeJoystick();
    MakeLookout(c.seerTag);
    seer->isSurvivor = c.seerSurvivor;
    if (!c.seerSurvivor && std::string(c.seenTag) == "Player") Impostor(*seer);
    // Seen from behind, so it sees nothing back; no brain, so it stands as it is,
    // with the normal colour the brain would have kept for it.
    Controls& seen = MakeSeer("Seen", c.seenTag, Vec3(0, 0, 4));
    seen.isImpostor = c.seenImpostor;
    seen.isSurvivor = !c.seenImpostor;
    seen.SetDummyMaterial();
    if (seen.IsPlayer() && seen.isImpostor) {
      Impostor(seen);
      seen.speed = 0.0f;  // driven, so not hidden as a prop, but staying in place
      HoldAxis(0, 1);
    }
    auto colour = BodyMaterial(seen.gameObject());
    bool everRevealed = false, everHighlighted = false;
    for (int i = 0; i < 12; ++i) {
      Frames(1, kDt);
      everRevealed |= seen.isRevealed;
      everHighlighted |= BodyMaterial(seen.gameObject()) == highlight;
    }
    EXPECT_EQ(everRevealed, c.revealed) << c.what;
    EXPECT_EQ(everHighlighted, c.highlighted) << c.what;
    EXPECT_EQ(seen.cage->activeSelf(), c.caught) << c.what;
    EXPECT_EQ(seen.isImpostor, c.seenImpostor && !c.caught) << c.what;
    EXPECT_EQ(referee->userCaughtImpostor, c.caught && seer->IsPlayer() ? 1 : 0) << c.what;
    EXPECT_EQ(referee->impostorCaughtCounter, c.caught && !seen.IsPlayer() ? 1 : 0) << c.what;

    // Out of sight the normal colour comes back at the next search.
    seen.transform().SetPosition(Vec3(0, 0, -4));
    Searches(2);
    EXPECT_FALSE(seen.isRevealed) << c.what;
    EXPECT_EQ(BodyMaterial(seen.gameObject()), colour) << c.what;
  }
}

TEST_F(FieldOfViewTest, SurvivorPlayerCagesAnImpostorAgentAndCountsItOnce) {
  MakeManagers();
  MakeLookout("Player");
  seer->isSurvivor = true;
  // A survivor agent looks at the same impostor: one capture all the same.
  Controls& witness = MakeSeer("Witness", "AI", Vec3(2, 0, 0), -45.0f);
  witness.isSurvivor = true;
  Controls& impostor = MakeSeer("Impostor", "AI", Vec3(0, 0, 4));
  impostor.isImpostor = true;
  FirstSearch();
  Searches(6);
  EXPECT_FALSE(impostor.isImpostor);
  EXPECT_TRUE(impostor.cage->activeSelf());
  EXPECT_EQ(referee->userCaughtImpostor, 1);
  EXPECT_EQ(referee->impostorCaughtCounter, 1);
}

TEST_F(FieldOfViewTest, ImpostorDisguisedAsAPropIsNeverFound) {
  MakeManagers();
  MakeLookout("Player");
  seer->isSurvivor = true;
  Controls& impostor = Impostor(MakeAgent("Impostor", Vec3(0, 0, 4), 180.0f));
  Brain(impostor).movementSpeed = 0.0f;  // it stands still, so it hides
  FirstSearch();
  Searches(10);
  ASSERT_TRUE(impostor.hasSpawnedProp);
  EXPECT_FALSE(impostor.controller->enabled());
  EXPECT_TRUE(impostor.isImpostor);
  EXPECT_FALSE(impostor.cage->activeSelf());
  EXPECT_TRUE(Vision(*seer).visibleTargets.empty());
  EXPECT_EQ(referee->userCaughtImpostor, 0);
}

TEST_F(FieldOfViewTest, BodyInViewArmsTheAlertThenRaisesTheAlarmButNeverForThePlayer) {
  for (const char* tag : {"AI", "Player"}) {
    NewScene();
    MakeSearchField();
    MakeLookout(tag);
    if (!seer->GetComponent<AI>()) seer->gameObject().AddComponent<AI>();  // only the tag may stop it
    seer->isSurvivor = true;
    AI& brain = Brain(*seer);
    brain.movementSpeed = 0.0f;  // stands where it is
    MakeDeadBody(Vec3(0, 0, 4));
    const bool agent = std::string(tag) == "AI";
    FirstSearch();
    if (agent) {
      EXPECT_GT(brain.alertTimer, brain.alertTime - 0.1f) << "armed at the first search";
    }
    EXPECT_EQ(brain.rotationSpeed, AI::kCalmTurnRate) << tag;
    Searches(1);
    EXPECT_EQ(brain.rotationSpeed, agent ? AI::kAlarmedTurnRate : AI::kCalmTurnRate) << tag;
    if (GameObject* sign = brain.warningSignObj.get()) {
      EXPECT_EQ(sign->activeSelf(), agent);
    }
    EXPECT_EQ(brain.alertTimer >= 0.0f, agent) << tag;
  }
}

TEST_F(FieldOfViewTest, OnlyTheFirstDeadBodyTheQueryReturnsIsLookedAt) {
  struct Case {
    const char* what;
    Vec3 first, second;
    bool armed;
  };
  // The wall at z = 2 hides anything straight ahead; the other body lies in plain view.
  for (Case c : {Case{"first behind the wall, second in view", {0, 0, 4}, {2, 0, 3}, false},
                 Case{"first behind the eye, second in view", {0, 0, -3}, {2, 0, 3}, false},
                 Case{"first in view, second behind the wall", {2, 0, 3}, {0, 0, 4}, true}}) {
    NewScene();
    MakeSearchField();
    MakeLookout();
    seer->isSurvivor = true;
    Brain(*seer).movementSpeed = 0.0f;
    MakeWall(Vec3(0, 1, 2.5f), Vec3(2, 3, 0.2f));
    MakeDeadBody(c.first);
    MakeDeadBody(c.second);
    FirstSearch();
    EXPECT_EQ(Brain(*seer).alertTimer > 0.0f, c.armed) << c.what;
  }
}

}  // namespace
}  // namespace lk
