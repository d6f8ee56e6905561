#pragma once
// The shipped game scene, loaded into a test world: its real canvas, managers and
// characters, with the test's own empty store. Each load marks both teaching cards seen
// in whatever store is in use, so picking a side starts the round at once; the cards'
// own tests turn that off (markTaught). Loading and the role buttons are the scenario
// library's (support/ShippedGame.h), which the benchmarks play the same way.
#include <string>
#include <vector>

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "game/agents/AI.h"
#include "game/match/EventsManager.h"
#include "game/match/InGameManager.h"
#include "game/player/Controls.h"
#include "game/progression/ProfileManager.h"
#include "game/progression/SaveKeys.h"
#include "game/ui/UIManager.h"
#include "support/ShippedGame.h"
#include "tests/game/GameFixture.h"

namespace lk::test {

class GameSceneTest : public GameTest {
 protected:
  // Loads (or reloads) the scene and lets its first frame run, so every component started.
  void LoadGame() {
    if (markTaught) MarkTaught();
    std::string error;
    ASSERT_TRUE(support::LoadShippedGame(*world, error)) << error;
    Frames(1);
    ASSERT_NE(UIManager::instance.get(), nullptr);
  }
  // Taps the start screen's button for `side` ("Survivor" or "Impostor"); fails when the
  // button is missing or not shown.
  ::testing::AssertionResult PressRole(const std::string& side) const {
    std::string error;
    if (!support::PressRoleButton(*world, side, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
  }

  GameObject& Object(const std::string& path) const {
    GameObject* go = world->Find(path, true);
    EXPECT_NE(go, nullptr) << path;
    return *go;
  }
  bool Shown(const std::string& path) const { return Object(path).activeSelf(); }
  const std::string& TextOf(const std::string& path) const { return Object(path).GetComponent<Text>()->text; }

  // An agent stands until it reaches its spot or is found stuck; one that spawned far
  // from generators and from everyone else stands for the first seconds of a round.
  // Marking every spot reached sends each agent to a fresh point of the search field on
  // its next frame, so a test sees the agents walk whatever the level's layout.
  void SendAgentsWalking() const {
    for (GameObject* agent : world->FindGameObjectsWithTag("AI"))
      if (AI* brain = agent->GetComponent<AI>()) brain->reachedDestination = true;
  }
  std::vector<Vec3> AgentPositions() const {
    std::vector<Vec3> out;
    for (GameObject* agent : world->FindGameObjectsWithTag("AI"))
      out.push_back(agent->transform().position());
    return out;
  }

  bool markTaught = true;
  static void MarkTaught() { support::MarkTaught(); }

  static UIManager& Ui() { return *UIManager::instance.get(); }
  static InGameManager& Referee() { return *InGameManager::instance.get(); }
  static EventsManager& Round() { return *EventsManager::instance.get(); }
  static Controls& Player() { return *Ui().player.get(); }
};

}  // namespace lk::test
