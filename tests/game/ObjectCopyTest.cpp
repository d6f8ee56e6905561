// Copies of live objects (World::Instantiate) take what scene data could have written,
// never what the original has lived through.
#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "game/agents/AI.h"
#include "game/match/EventsManager.h"
#include "tests/game/CharacterFixture.h"

namespace lk::test {
namespace {

// Walks depth first, an object's own components before its children's, so two trees of the same
// shape give lists that match index by index.
std::vector<Component*> ComponentsInTree(GameObject& root) {
  std::vector<Component*> out;
  for (auto& c : root.components()) out.push_back(c.get());
  for (Transform* child : root.transform().children()) {
    auto more = ComponentsInTree(child->gameObject());
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

class ObjectCopyTest : public CharacterTest {
 protected:
  // Each call builds another agent from the same JSON, so two agents differ only by what happened
  // to them since loading. A failed load is reported but doesn't stop the test, and gives null if
  // no root was built, so callers assert on the result.
  GameObject* LoadAgent() {
    const Json scene = Json::parse(R"({"objects": [{"template": "characters/character", "name": "Agent",
        "tag": "AI", "components": [{"type": "AI", "stoppingDistance": 0.75}]}]})");
    std::vector<GameObject*> roots;
    std::string error;
    EXPECT_TRUE(SceneLoader::LoadSceneJson(*world, scene, "agent", error, &roots)) << error;
    return roots.empty() ? nullptr : roots.front();
  }
};

TEST_F(ObjectCopyTest, ACopyHasTheSettingsOfItsSourceButNoRuntimeStateAndNoSubscriber) {
  GameObject& managers = world->CreateObject("Managers");
  auto& events = managers.AddComponent<EventsManager>();
  GameObject* agent = LoadAgent();
  ASSERT_NE(agent, nullptr);
  Frames(3);
  ASSERT_GT(events.OnGameStart.Count(), 0u) << "the agent's brain listens for the round's start";

  // A round under way on the source.
  auto& controls = *agent->GetComponent<Controls>();
  controls.isImpostor = true;
  controls.isRevealed = true;
  controls.closestGuy = agent;
  auto& brain = *agent->GetComponent<AI>();
  brain.alertTimer = 2.0f;
  brain.reachedDestination = true;
  brain.startSpeed = 9.0f;
  events.hasRoundStarted = true;
  events.levelTimer = 12.0f;

  // No frame runs between this copy and the comparisons below, so neither the copy nor the fresh
  // agent has time to change.
  GameObject* copy = world->Instantiate(*agent);
  // What the copy's runtime state must be: that of a fresh instance, woken the same way.
  GameObject* fresh = LoadAgent();
  ASSERT_NE(fresh, nullptr);

  const auto sources = ComponentsInTree(*agent), copies = ComponentsInTree(*copy),
             freshOnes = ComponentsInTree(*fresh);
  // The loop indexes all three lists with one counter, so unequal lengths must stop the test here.
  ASSERT_EQ(copies.size(), sources.size());
  ASSERT_EQ(copies.size(), freshOnes.size());
  int settings = 0, states = 0;
  for (size_t i = 0; i < copies.size(); ++i) {
    // The copy's field descriptors also read the source and the fresh agent, which is only valid
    // when the types match.
    ASSERT_STREQ(copies[i]->TypeName(), sources[i]->TypeName());
    for (const FieldDesc& f : copies[i]->schema().fields()) {
      SCOPED_TRACE(std::string(copies[i]->TypeName()) + "@" + copies[i]->name() + "." + f.name);
      // Settings must follow the source and state the fresh agent; fields of any other kind are
      // not compared.
      if (f.kind == FieldKind::Setting) {
        ++settings;
        EXPECT_EQ(f.get(*copies[i]), f.get(*sources[i]));
      } else if (f.kind == FieldKind::State) {
        ++states;
        EXPECT_EQ(f.get(*copies[i]), f.get(*freshOnes[i]));
      }
    }
    EXPECT_EQ(copies[i]->enabled(), sources[i]->enabled());
  }
  // Without these counts the loop would also pass if no field were marked as a setting or as
  // state.
  EXPECT_GT(settings, 0);
  EXPECT_GT(states, 0);
  EXPECT_FLOAT_EQ(copy->GetComponent<AI>()->stoppingDistance, 0.75f);
  EXPECT_FALSE(copy->GetComponent<Controls>()->isRevealed);
  // References into the source tree lead into the copy.
  GameObject* copiedBody = copy->GetComponent<Controls>()->visualCharacterObj.get();
  ASSERT_NE(copiedBody, nullptr);
  // A reference carried over unchanged would lead to a body whose parent is the source agent.
  EXPECT_EQ(copiedBody->transform().parent(), &copy->transform());

  // Subscribers belong to the instance they subscribed to.
  GameObject* managersCopy = world->Instantiate(managers);
  auto& copiedEvents = *managersCopy->GetComponent<EventsManager>();
  // The source's count was above zero earlier, so zero here means the list was not carried over.
  EXPECT_EQ(copiedEvents.OnGameStart.Count(), 0u);
  EXPECT_FALSE(copiedEvents.hasRoundStarted);
  // The source's timer was set to 12, so the expected value comes from a newly constructed
  // manager.
  EXPECT_FLOAT_EQ(copiedEvents.levelTimer, EventsManager().levelTimer);
}

}  // namespace
}  // namespace lk::test
