// Simulation cost of a round of the shipped game scene, headless: everything a frame
// does but drawing (input, the characters, vision searches, agent brains, kills,
// captures, generators, physics, the camera rig). The scene's eight agents are
// joined by copies of its first agent, placed at random free spots of the search
// field, until the round has the benchmark's count; then the round starts as the role
// button starts it, and 600 frames of 1/60 s run.
//
// Counters: us_per_frame; us_per_agent (per frame and per agent at the start);
// within_8, the other characters an agent has within a vision radius at the start (the
// arena stays the same size, so every search finds more of them as agents are added);
// agents_left at the end.
// Args: agents, player role (0 survivor, 1 impostor).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ShippedAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "game/match/EventsManager.h"
#include "game/match/InGameManager.h"
#include "game/player/CameraFollow.h"
#include "game/player/Controls.h"

namespace {

constexpr int kFrames = 600;
constexpr float kStep = 1.0f / 60.0f;

using lk::bench::UseShippedAssets;

struct Round {
  std::unique_ptr<lk::World> world = std::make_unique<lk::World>();
  int agents = 0;
  double crowd = 0.0;  // other characters within 8 units of an agent, on average

  // False (with the reason in `error`) when the scene cannot be played.
  bool Build(int agentCount, bool impostorPlayer, std::string& error) {
    lk::SetPrefs(nullptr);
    lk::Rng().Seed(7);
    lk::SceneLoader::Install(*world);
    if (!world->LoadSceneNow("game")) {
      error = "the game scene did not load";
      return false;
    }
    lk::GameObject* first = world->FindWithTag("AI");
    lk::GameObject* field = world->FindWithTag("Search Field");
    lk::GameObject* player = world->FindWithTag("Player");
    if (!first || !field || !player || !field->GetComponent<lk::BoxCollider>()) {
      error = "the game scene has no agent, player or search field";
      return false;
    }
    // Copies made before the first frame start with the scene's own settings.
    lk::PhysicsWorld* physics = lk::PhysicsWorld::Of(*world);
    const lk::Bounds area = field->GetComponent<lk::BoxCollider>()->bounds();
    const lk::LayerMask walls = lk::LayerMask::GetMask({"Obstacles"});
    agents = static_cast<int>(world->CountWithTag("AI"));
    while (agents < agentCount) {
      lk::Vec3 at(lk::Rng().Range(area.min().x + 0.6f, area.max().x - 0.6f), 0.0f,
                  lk::Rng().Range(area.min().z + 0.6f, area.max().z - 0.6f));
      if (physics->CheckSphere(at + lk::Vec3(0, 1, 0), 0.6f, walls)) continue;
      lk::GameObject* copy = world->Instantiate(*first, at, first->transform().rotation());
      copy->SetName("AI " + std::to_string(++agents));
    }
    world->Step(kStep);  // scene start

    auto* me = player->GetComponent<lk::Controls>();
    auto* referee = lk::InGameManager::instance.get();
    auto* events = lk::EventsManager::instance.get();
    auto* rig = lk::CameraFollow::instance.get();
    if (!me || !referee || !events || !rig) {
      error = "the game scene lacks a manager or the player's character";
      return false;
    }
    // How crowded the arena is: the characters a vision search of radius 8 finds.
    std::vector<lk::Collider*> near;
    for (lk::GameObject* agent : world->FindGameObjectsWithTag("AI"))
      crowd += static_cast<double>(physics->OverlapSphereNonAlloc(agent->transform().position(), 8.0f, near,
                                                                  lk::LayerMask::GetMask({"Characters"}))) -
               1.0;
    crowd /= agents;

    (impostorPlayer ? me->isImpostor : me->isSurvivor) = true;
    referee->SetRolesForAI();
    referee->SetFOVForAI();
    rig->StartGameCamera();
    events->StartGame();
    return true;
  }
};

void BM_GameRound(benchmark::State& state) {
  UseShippedAssets();
  const int agentCount = static_cast<int>(state.range(0));
  const bool impostorPlayer = state.range(1) != 0;
  double seconds = 0.0;
  int agents = 0;
  double crowd = 0.0;
  long long left = 0;
  for (auto _ : state) {
    Round round;
    std::string error;
    if (!round.Build(agentCount, impostorPlayer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    agents = round.agents;
    crowd = round.crowd;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) round.world->Step(kStep);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    seconds += took.count();
    left += static_cast<long long>(round.world->CountWithTag("AI"));
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["us_per_frame"] = seconds * 1e6 / frames;
  state.counters["us_per_agent"] = seconds * 1e6 / frames / agents;
  state.counters["within_8"] = crowd;
  state.counters["agents_left"] = static_cast<double>(left) / static_cast<double>(state.iterations());
  state.SetLabel(impostorPlayer ? "impostor player" : "survivor player");
}

BENCHMARK(BM_GameRound)
    ->ArgNames({"agents", "impostor"})
    ->ArgsProduct({{8, 32, 128}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
