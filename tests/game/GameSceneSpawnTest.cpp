// Where the shipped scene's characters stand when a side is picked: nobody may already
// see an impostor then, or the round is decided before anyone has moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/agents/AI.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using GameSceneSpawnTest = test::GameSceneTest;

// What decides it is who the impostors are, so every way the draw can fall is tried
// once: each pair of agents as a survivor's two impostors, each agent as an impostor
// player's one partner (fixed before the pick; the draw keeps fixed roles). Nobody moves
// after the pick: the agents are held still (held impostors hide as props, so only what
// was seen from the spawn spots can cage one) and the player does not steer.
TEST_F(GameSceneSpawnTest, NoImpostorIsCaughtFromTheSpawnSpotsWhicheverSideIsPicked) {
  constexpr int kAgents = 8;
  struct Draw {
    std::string side;
    int first, second;  // the agents fixed impostors; -1 for none
  };
  std::vector<Draw> draws;
  for (int a = 0; a < kAgents; ++a) {
    draws.push_back({"Impostor", a, -1});
    for (int b = a + 1; b < kAgents; ++b) draws.push_back({"Survivor", a, b});
  }
  for (const Draw& d : draws) {
    SCOPED_TRACE(d.side + " with agents " + std::to_string(d.first) + " and " + std::to_string(d.second) +
                 " impostors");
    NewScene();
    Rng().Seed(1);
    LoadGame();
    Frames(90);  // a moment on the menu: the cones search every 0.05 s
    std::vector<GameObject*> agents = world->FindGameObjectsWithTag("AI");
    ASSERT_EQ(agents.size(), static_cast<size_t>(kAgents));
    for (int i = 0; i < kAgents; ++i)
      agents[i]->GetComponent<Controls>()->fixedRole =
          i == d.first || i == d.second ? Controls::FixedRole::Impostor : Controls::FixedRole::Survivor;
    ASSERT_TRUE(PressRole(d.side));
    int impostors = 0;
    for (GameObject* agent : agents) {
      AI* brain = agent->GetComponent<AI>();
      brain->startSpeed = 0.0f;
      brain->movementSpeed = 0.0f;
      impostors += agent->GetComponent<Controls>()->isImpostor;
    }
    ASSERT_EQ(impostors, d.side == "Survivor" ? 2 : 1) << "the draw kept the fixed roles";
    Frames(120);
    EXPECT_EQ(Referee().impostorCaughtCounter, 0);
    EXPECT_FALSE(Round().hasGameEnded);
    EXPECT_EQ(Player().isImpostor, d.side == "Impostor") << "a caught player is no impostor any more";
  }
}

}  // namespace
}  // namespace lk
