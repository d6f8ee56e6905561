/*
 * Checks what happens to a character that is caught or escapes, and how its hats and colour carry
 * over to the dummy in the cage. The tests set up what a character shows, call Caught, Win or a
 * dressing method directly, then read the state of its child objects. Capture reaches beyond the
 * character: the camera rig, the referee's counter, the agent's brain and the phone's vibration
 * are checked too. Tests that loop over cases build a new scene per case, so the managers have to
 * be made again each time.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/progression/SaveKeys.h"
#include "tests/game/RoundFixture.h"

namespace lk {
namespace {

class CaptureTest : public test::RoundTest {
 protected:
  CaptureTest() {
    OnPhoneWithVibration();
    MakeManagers();
    MakeJoystick();
  }
  // Exactly these of the holder's children (the template shows its last weapon).
  static void Show(Transform* holder, const std::vector<int>& shown) {
    for (Transform* child : holder->children()) child->gameObject().SetActive(false);
    for (int i : shown) holder->GetChild(static_cast<size_t>(i))->gameObject().SetActive(true);
  }
  static std::vector<int> Shown(Transform* holder) {
    std::vector<int> out;
    for (size_t i = 0; i < holder->childCount(); ++i)
      if (holder->GetChild(i)->gameObject().activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  // Picks the dressing lines out of the log and keeps their order, so the two-hat case also proves
  // that hats are logged in index order and before the weapon.
  static std::vector<std::string> DressingLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.lines())
      if (line.ends_with(" Hat") || line.ends_with(" Knife")) out.push_back(line);
    return out;
  }
};

TEST_F(CaptureTest, CageDressesTheDummyInWhatWasShownAtThatMoment) {
  struct Case {
    const char* what;
    bool disguised;
    std::vector<int> hats, weapons;
    std::vector<int> dummyHats, dummyWeapons;
    std::vector<std::string> lines;
  };
  for (const Case& c :
       std::vector<Case>{{"walking with hat 3 and weapon 5", false, {3}, {5}, {3}, {5}, {"3 Hat", "5 Knife"}},
                         {"two hats at once", false, {1, 3}, {0}, {1, 3}, {0}, {"1 Hat", "3 Hat", "0 Knife"}},
                         {"disguised as a prop", true, {3}, {5}, {}, {}, {}}}) {
    NewScene();
    MakeManagers();
    Controls& agent = Impostor(MakeAgent("AI 1", Vec3(1, 0, 2)));
    Show(agent.HatPos(), c.hats);
    Show(agent.knifePos.get(), c.weapons);
    Frames(1);  // not started, so standing still: a prop
    if (!c.disguised) {
      // A moving agent drops its disguise, which turns the prop from the frame before back into a
      // walking character; the assertion below confirms it.
      Brain(agent).movementSpeed = 2.0f;
      agent.aiShowKnife = true;
      Frames(1);
    }
    ASSERT_EQ(agent.hasSpawnedProp, c.disguised) << c.what;
    // Held by a handle because the capture is expected to destroy the prop, which a plain pointer
    // could not tell.
    Ref<GameObject> prop(agent.spawnedProp.get());

    // Capturing starts after the setup, so dressing lines logged before the catch do not count.
    LogCapture log;
    agent.Caught();
    Frames(1);
    EXPECT_EQ(Shown(agent.dummyHatPos.get()), c.dummyHats) << c.what;
    EXPECT_EQ(Shown(agent.dummyKnifePos.get()), c.dummyWeapons) << c.what;
    EXPECT_EQ(DressingLines(log), c.lines) << c.what;
    EXPECT_FALSE(prop.valid()) << c.what;
    EXPECT_TRUE(agent.cage->activeSelf()) << c.what;
    EXPECT_FALSE(agent.VisualCharacterObj()->activeSelf()) << c.what;
    EXPECT_FALSE(agent.HatPos()->gameObject().activeSelf()) << c.what;
    EXPECT_FALSE(agent.knife->activeSelf()) << c.what;
    EXPECT_FALSE(agent.controller->enabled()) << c.what;
    EXPECT_FALSE(agent.isImpostor) << c.what;
    EXPECT_EQ(agent.speed, 0.0f) << c.what;

    // No longer an impostor: it never hides again, whatever its speed.
    Brain(agent).movementSpeed = 0.0f;
    // A standing impostor took a prop after a single frame above, so ten frames leave ample time
    // for a wrong one to appear.
    Frames(10);
    EXPECT_FALSE(agent.spawnedProp.valid()) << c.what;
    EXPECT_TRUE(agent.cage->activeSelf()) << c.what;
  }
}

TEST_F(CaptureTest, CaughtPlayerGetsTheEndViewAndACaughtAgentCountsAndStops) {
  for (bool playerCaught : {true, false}) {
    NewScene();
    MakeManagers();
    Controls& player = MakeCharacter("Player", "Player", Vec3(0));
    Controls& agent = MakeAgent("AI 1", Vec3(3, 0, 0));
    Frames(1);
    rig->target = &player.transform();
    rig->StartGameCamera();
    // Drops whatever the setup sent to the device, so the vibrations read below come from the
    // catch alone.
    deviceEvents.Clear();
    // A speed other than zero makes the stop visible: it falls to 0 when the agent is caught and
    // stays 2.5 when the player is.
    Brain(agent).movementSpeed = 2.5f;
    (playerCaught ? player : agent).isImpostor = true;
    (playerCaught ? player : agent).Caught();
    EXPECT_EQ(referee->impostorCaughtCounter, playerCaught ? 0 : 1);
    EXPECT_EQ(rig->inPlay, !playerCaught);
    EXPECT_EQ(rig->offsetPosition, playerCaught ? Vec3(0, 3, -3) : Vec3(0, 11, -10));
    EXPECT_EQ(rig->target.get(), &player.transform()) << "the end view keeps its target";
    EXPECT_EQ(Brain(agent).movementSpeed, playerCaught ? 2.5f : 0.0f);
    EXPECT_EQ(Vibrations(), playerCaught ? std::vector<int>{80} : std::vector<int>{});
  }
}

TEST_F(CaptureTest, HatsAndColourDressTheCharacterAndItsDummy) {
  Controls& player = MakeSeer("Player", "Player", Vec3(0));
  Frames(1);
  // Starts from another hat so that ApplyHat(2) has to hide hat 0 as well as show its own.
  Show(player.HatPos(), {0});
  player.ApplyHat(2);
  EXPECT_EQ(Shown(player.HatPos()), std::vector<int>{2});
  EXPECT_EQ(Prefs().GetInt(keys::kHatIndex), 2);
  // A hat the holder does not have is neither shown nor remembered.
  for (int outside : {-1, static_cast<int>(player.HatPos()->childCount()), 99}) {
    // The first index past the end is childCount itself, as indices start at 0. The preference
    // must still hold the 2 stored before.
    player.ApplyHat(outside);
    EXPECT_EQ(Shown(player.HatPos()), std::vector<int>{}) << outside;
    EXPECT_EQ(Prefs().GetInt(keys::kHatIndex), 2) << outside;
  }

  // A random hat joins what is shown: two hats may be worn at once.
  bool twoAtOnce = false;
  for (uint64_t seed = 0; seed < 20; ++seed) {
    Rng().Seed(seed);
    // Back to hat 2 alone for each seed; without this, random hats from earlier rounds could pile
    // up. One hat shown afterwards means the draw hit 2 again, two means it added another.
    player.ApplyHat(2);
    player.RandomizeHat();
    std::vector<int> shown = Shown(player.HatPos());
    ASSERT_TRUE(shown.size() == 1 || shown.size() == 2) << seed;
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), 2) != shown.end()) << seed;
    twoAtOnce |= shown.size() == 2;
  }
  EXPECT_TRUE(twoAtOnce);

  auto blue = std::make_shared<Material>("blue");
  SetBodyMaterial(player.gameObject(), blue);
  player.SetDummyMaterial();
  EXPECT_EQ(player.dummyObj->sharedMaterial(), blue);
  EXPECT_EQ(Vision(player).startMat, blue);
  // Frames run after the change because the vision code keeps a start material: had startMat
  // stayed on the old colour, the body could be turned back to it.
  Frames(2);
  EXPECT_EQ(BodyMaterial(player.gameObject()), blue) << "the new colour is the one kept";
}

TEST_F(CaptureTest, EscapeTakesTheCharacterOutOfPlayAndEndPosesAreTriggers) {
  Controls& player = MakeCharacter("Player", "Player", Vec3(0));
  // Switched on first, so that finding it off after Win proves that Win hid it.
  player.arrowPointerObj->SetActive(true);
  player.Win();
  EXPECT_EQ(player.speed, 0.0f);
  EXPECT_FALSE(player.VisualCharacterObj()->activeSelf());
  EXPECT_FALSE(player.HatPos()->gameObject().activeSelf());
  EXPECT_FALSE(player.arrowPointerObj->activeSelf());
  EXPECT_FALSE(player.cage->activeSelf()) << "an escape is no capture";
  for (const char* pose : {"win", "lose"}) {
    player.OnEndAnimation(pose);
    EXPECT_TRUE(player.anim->IsTriggerSet(pose)) << pose;
  }
}

}  // namespace
}  // namespace lk
