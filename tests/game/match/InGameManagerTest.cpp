/*
 * Builds small arenas and checks which roles the referee hands out, when a round ends and for
 * whom. Each test makes a referee, a generator, a player and some agents, sets the player's side
 * by hand, and has the referee draw the agents' roles. It then reads flags and counters, or runs a
 * frame and looks at the camera rig, the teleporter and the player's pointer. The side has to be
 * set before the draw, because the number of impostors depends on it. A test that builds several
 * arenas starts each with a new scene and an emptied agent list.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/EventsManager.h"
#include "game/match/InGameManager.h"
#include "game/match/Teleporter.h"
#include "game/player/CameraFollow.h"
#include "game/player/Controls.h"
#include "game/player/Pointer.h"
#include "tests/game/CharacterFixture.h"

namespace lk {
namespace {

class RefereeTest : public test::CharacterTest {
 protected:
  // A player and `agents` agents, shipped characters at the origin, and a generator well off.
  void Build(int agents) {
    referee = &Make<InGameManager>("InGameManager");
    generator = &MakeGenerator("Generator 1", Vec3(0, 0, 20));
    player = &MakeCharacter("Player", "Player");
    // The parameter hides the member of the same name, hence this-> below. Names count from 1, so
    // index 0 is "AI 1".
    for (int i = 0; i < agents; ++i)
      this->agents.push_back(&MakeCharacter("AI " + std::to_string(i + 1), "AI"));
  }
  // Taking the flag as a pointer to member lets one loop count either role. The player is not in
  // the list and so is never counted.
  int Count(bool Controls::*flag) const {
    int n = 0;
    for (Controls* a : agents) n += (a->*flag) ? 1 : 0;
    return n;
  }

  InGameManager* referee = nullptr;
  ButtonGenerator* generator = nullptr;
  Controls* player = nullptr;
  // Build only appends, so a test that builds again must clear this first or Count would still
  // read the earlier scene's agents.
  std::vector<Controls*> agents;
};

TEST_F(RefereeTest, SurvivorPlayerFacesExactlyTwoDistinctImpostorsWithHiddenKnives) {
  for (uint64_t seed = 0; seed < 20; ++seed) {
    NewScene();
    agents.clear();
    Rng().Seed(seed);
    Build(8);
    player->isSurvivor = true;
    referee->SetRolesForAI();
    referee->SetFOVForAI();
    EXPECT_EQ(Count(&Controls::isImpostor), 2) << "seed " << seed;
    EXPECT_EQ(Count(&Controls::isSurvivor), 6);
    EXPECT_EQ(referee->impostorCounter, 2);
    // Only the side facing the player is counted: six agents are survivors here, yet this stays at
    // 0.
    EXPECT_EQ(referee->survivorCounter, 0);
    for (Controls* a : agents) {
      // Two bools that differ mean exactly one role, neither both nor none.
      EXPECT_NE(a->isImpostor, a->isSurvivor);
      EXPECT_FALSE(a->aiShowKnife);
      EXPECT_FALSE(a->VisualFOVObj()->activeSelf());
    }
    EXPECT_TRUE(player->VisualFOVObj()->activeSelf());
    EXPECT_EQ(referee->player.get(), player);
  }
}

TEST_F(RefereeTest, ImpostorPlayerGetsOnePartnerWithAVisibleKnife) {
  Build(8);
  player->isImpostor = true;
  // With every cone off beforehand, a cone that is on afterwards was switched on by SetFOVForAI.
  for (Controls* a : agents) a->VisualFOVObj()->SetActive(false);
  referee->SetRolesForAI();
  referee->SetFOVForAI();
  EXPECT_EQ(Count(&Controls::isImpostor), 1);
  EXPECT_EQ(Count(&Controls::isSurvivor), 7);
  EXPECT_EQ(referee->impostorCounter, 0);
  EXPECT_EQ(referee->survivorCounter, 7);
  for (Controls* a : agents) {
    EXPECT_EQ(a->aiShowKnife, a->isImpostor);
    EXPECT_EQ(a->VisualFOVObj()->activeSelf(), a->isSurvivor);  // the partner's cone stays as it was
  }
}

TEST_F(RefereeTest, SmallArenasMakeEveryAgentAnImpostorAndStillFinish) {
  // Two impostors are wanted, so one agent cannot fill the number. A draw that kept looking for a
  // second distinct agent would never return.
  for (int n : {1, 2}) {
    NewScene();
    agents.clear();
    Build(n);
    player->isSurvivor = true;
    referee->SetRolesForAI();
    EXPECT_EQ(Count(&Controls::isImpostor), n);
    EXPECT_EQ(Count(&Controls::isSurvivor), 0);
  }
}

// A role fixed before the draw is kept whatever the seed, and the rest is drawn so
// each side still faces the game's number of impostors.
TEST_F(RefereeTest, FixedRolesSurviveTheDrawAndTheRestIsDrawnAsUsual) {
  using Role = Controls::FixedRole;
  struct Case {
    const char* what;
    bool survivorPlayer;
    int agents;
    std::vector<std::pair<int, Role>> fixed;  // agent index, role
    int impostors;
  };
  // Fixed impostors count toward the wanted number, 2 against a survivor player and 1 beside an
  // impostor. With three agents and two fixed as survivors, only one is left to draw, so the
  // result is 1 and not 2.
  const Case cases[] = {
      {"one impostor fixed", true, 8, {{2, Role::Impostor}}, 2},
      {"two impostors fixed", true, 8, {{0, Role::Impostor}, {7, Role::Impostor}}, 2},
      {"survivors fixed", true, 8, {{1, Role::Survivor}, {4, Role::Survivor}, {5, Role::Survivor}}, 2},
      {"only one agent left to draw", true, 3, {{0, Role::Survivor}, {2, Role::Survivor}}, 1},
      {"nobody left to draw", true, 2, {{0, Role::Survivor}, {1, Role::Survivor}}, 0},
      {"the partner fixed", false, 8, {{5, Role::Impostor}}, 1},
      {"survivors fixed beside an impostor", false, 4, {{0, Role::Survivor}, {1, Role::Survivor}}, 1},
      {"nobody left to be the partner", false, 2, {{0, Role::Survivor}, {1, Role::Survivor}}, 0},
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 0; seed < 10; ++seed) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      NewScene();
      agents.clear();
      Rng().Seed(seed);
      Build(c.agents);
      for (auto [index, role] : c.fixed) agents[static_cast<size_t>(index)]->fixedRole = role;
      (c.survivorPlayer ? player->isSurvivor : player->isImpostor) = true;
      referee->SetRolesForAI();
      EXPECT_EQ(Count(&Controls::isImpostor), c.impostors);
      EXPECT_EQ(Count(&Controls::isSurvivor), c.agents - c.impostors);
      // Beside an impostor player the counter stays at 0 even when a partner is drawn, so it is
      // compared for survivors only.
      if (c.survivorPlayer) {
        EXPECT_EQ(referee->impostorCounter, c.impostors);
      }
      for (auto [index, role] : c.fixed)
        EXPECT_EQ(agents[static_cast<size_t>(index)]->isImpostor, role == Role::Impostor)
            << "AI " << index + 1;
      for (Controls* a : agents) EXPECT_EQ(a->aiShowKnife, a->isImpostor && !c.survivorPlayer);
    }
  }
}

// The per-frame checks show their verdict through the camera's end view.
TEST_F(RefereeTest, ImpostorWinsWhenAtMostOneAgentIsLeftUnlessTheRoundHasEnded) {
  struct Case {
    int agents;
    bool ended;
    bool endView;
  };
  // Beside an impostor player, two agents make one partner and one survivor, and play goes on. A
  // single agent leaves no survivor to hunt, which ends the round unless it had already ended.
  for (Case c : {Case{2, false, false}, Case{1, false, true}, Case{0, false, true}, Case{1, true, false}}) {
    NewScene();
    agents.clear();
    auto& em = Make<EventsManager>("EventsManager");
    auto& rig = Make<CameraFollow>("Main Camera");
    Build(c.agents);
    player->isImpostor = true;
    referee->SetRolesForAI();
    // The rig is put in play first, so that finding it out of play after the frame is the
    // verdict's doing.
    rig.StartGameCamera();
    if (c.ended) em.hasGameEnded = true;
    Frames(1);
    EXPECT_EQ(!rig.inPlay, c.endView) << c.agents << " agents, ended " << c.ended;
    if (c.endView) {
      EXPECT_EQ(rig.offsetPosition, Vec3(0, 3, -3));
    }
  }
}

TEST_F(RefereeTest, TwoCapturesWinOnlyForASurvivorPlayer) {
  for (bool survivor : {true, false}) {
    NewScene();
    agents.clear();
    auto& rig = Make<CameraFollow>("Main Camera");
    // Four agents give an impostor player one partner and three survivors, so a lack of survivors
    // cannot end the round in place of the captures.
    Build(4);
    (survivor ? player->isSurvivor : player->isImpostor) = true;
    referee->SetRolesForAI();
    rig.StartGameCamera();
    referee->impostorCaughtCounter = 2;
    Frames(1);
    EXPECT_EQ(rig.inPlay, !survivor);
  }
}

TEST_F(RefereeTest, AllGeneratorsOnOpenTheTeleporterForASurvivorAndLoseForAnImpostor) {
  for (bool survivor : {true, false}) {
    NewScene();
    agents.clear();
    auto& rig = Make<CameraFollow>("Main Camera");
    auto& exit = MakeTeleporter(Vec3(0, 0, -20));
    Collider& volume = *exit.teleporterCollider;
    Build(3);
    auto& second = MakeGenerator("Generator 2", Vec3(20, 0, 20));
    auto& pointer = *player->arrowPointerObj->GetComponent<Pointer>();
    (survivor ? player->isSurvivor : player->isImpostor) = true;
    referee->SetRolesForAI();
    rig.StartGameCamera();
    // The second press on the same generator must not count again, or one generator could stand in
    // for two.
    generator->ButtonPressed();
    generator->ButtonPressed();
    EXPECT_EQ(referee->buttonCounter, 1);
    Frames(1);
    EXPECT_TRUE(rig.inPlay);
    EXPECT_FALSE(volume.enabled());
    second.ButtonPressed();
    EXPECT_EQ(referee->buttonCounter, 2);
    Frames(1);
    EXPECT_EQ(volume.enabled(), survivor);
    EXPECT_EQ(pointer.targetPos.get() == &exit.transform(), survivor);
    EXPECT_EQ(rig.inPlay, survivor);  // the impostor's side has lost
  }
}

TEST_F(RefereeTest, EscapeCagesEveryAgentImpostor) {
  Build(5);
  player->isSurvivor = true;
  referee->SetRolesForAI();
  // Five agents hold two impostors, and caging both clears their flag and brings the caught
  // counter to 2.
  referee->WinSurvivor();
  for (Controls* a : agents) EXPECT_FALSE(a->isImpostor);
  EXPECT_EQ(referee->impostorCaughtCounter, 2);
}

}  // namespace
}  // namespace lk
