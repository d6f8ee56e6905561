// Where the shipped scene's characters stand when a side is picked: nobody may already
// see an impostor then, or the round is decided before anyone has moved.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "game/agents/AI.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using GameSceneSpawnTest = test::GameSceneTest;

// Each seed draws other impostors. Nobody moves after the pick: the agents are held
// still (held impostors hide as props, so only what was seen from the spawn spots can
// cage one) and the player does not steer.
TEST_F(GameSceneSpawnTest, NoImpostorIsCaughtFromTheSpawnSpotsWhicheverSideIsPicked) {
  for (const std::string side : {"Survivor", "Impostor"}) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
      SCOPED_TRACE(side + " seed " + std::to_string(seed));
      NewScene();
      Rng().Seed(seed);
      LoadGame();
      Frames(90);  // a moment on the menu: the cones search every 0.05 s
      ASSERT_TRUE(Object("Canvas/Start Screen/Role Buttons/" + side).GetComponent<Button>()->Press());
      for (GameObject* agent : world->FindGameObjectsWithTag("AI")) {
        AI* brain = agent->GetComponent<AI>();
        brain->startSpeed = 0.0f;
        brain->movementSpeed = 0.0f;
      }
      Frames(120);
      EXPECT_EQ(Referee().impostorCaughtCounter, 0);
      EXPECT_FALSE(Round().hasGameEnded);
      EXPECT_EQ(Player().isImpostor, side == "Impostor") << "a caught player is no impostor any more";
    }
  }
}

}  // namespace
}  // namespace lk
