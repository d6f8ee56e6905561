#pragma once
// A fresh run for game tests: an empty in-memory preferences store, desktop platform
// defaults, a seeded generator and a world to build small scenes in.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "game/services/Vibration.h"

namespace lk::test {

class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    SetPrefs(nullptr);
    Platform() = PlatformServices{};
    Vibration::Reset();
    Rng().Seed(1);
    world = std::make_unique<World>();
  }
  ~GameTest() override {
    world.reset();
    SetPrefs(nullptr);
    Platform() = PlatformServices{};
    Vibration::Reset();
  }

  template <class T>
  T& Make(const std::string& name, const std::string& tag = "Untagged") {
    GameObject& go = world->CreateObject(name);
    go.SetTag(tag);
    return go.AddComponent<T>();
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  // Throws the current scene away and builds the next one, as a restart does.
  void NewScene() {
    world.reset();
    world = std::make_unique<World>();
  }

  std::unique_ptr<World> world;
};

}  // namespace lk::test
