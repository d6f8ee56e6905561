#pragma once
// A fresh run for game tests: an empty in-memory preferences store, desktop platform
// defaults, a seeded generator, a world to build small scenes in and the shipped assets
// to build them from.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/Services.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/Teleporter.h"
#include "game/services/Vibration.h"
#include "support/ShippedGame.h"

namespace lk::test {

class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    SetPrefs(nullptr);
    Platform() = PlatformServices{};
    ResetServices();
    Vibration::Reset();
    Rng().Seed(1);
    AssetDatabase::Instance().SetRoot(support::ShippedAssetsFolder());
    world = std::make_unique<World>();
  }
  ~GameTest() override {
    world.reset();
    SetPrefs(nullptr);
    Platform() = PlatformServices{};
    ResetServices();
    Vibration::Reset();
  }

  template <class T>
  T& Make(const std::string& name, const std::string& tag = "Untagged") {
    GameObject& go = world->CreateObject(name);
    go.SetTag(tag);
    return go.AddComponent<T>();
  }
  // An instance of a shipped template placed as a scene file places one: `instance`
  // holds its own keys ("name", "transform", "overrides", ...). Creation callbacks have
  // run when it returns.
  GameObject& Place(const std::string& templateName, Json instance = Json::object()) {
    instance["template"] = templateName;
    std::vector<GameObject*> made;
    std::string error;
    if (!SceneLoader::LoadSceneJson(*world, {{"objects", {instance}}}, "test instance", error, &made))
      throw std::runtime_error(error);
    return *made.front();
  }
  static Json At(Vec3 p) { return {{"position", {p.x, p.y, p.z}}}; }

  // The shipped generator (trigger volume, wire, hidden power-on light) and teleporter
  // (volume and beam off until activated), standing at `at`.
  ButtonGenerator& MakeGenerator(const std::string& name, Vec3 at) {
    return *Place("match/generator", {{"name", name}, {"transform", At(at)}}).GetComponent<ButtonGenerator>();
  }
  Teleporter& MakeTeleporter(Vec3 at) {
    return *Place("match/teleporter", {{"transform", At(at)}}).GetComponent<Teleporter>();
  }

  void Frames(int n, float dt = support::kFrameStep) { support::StepFrames(*world, n, dt); }
  // Throws the current scene away and builds the next one, as a restart does.
  void NewScene() {
    world.reset();
    world = std::make_unique<World>();
  }

  std::unique_ptr<World> world;
};

}  // namespace lk::test
