// Cost of the engine's object model: creation, updates and destruction.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

struct Spin : lk::Component {
  LK_COMPONENT(Spin)
 public:
  float angle = 0.0f;
  void Update() override { angle += world().time().deltaTime; }
};

struct Empty : lk::Component {
  LK_COMPONENT(Empty)
};

// 10,000 objects with two components each, created, updated once and destroyed in
// one frame.
void BM_CreateUpdateDestroy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  lk::World world;
  std::vector<lk::GameObject*> objects;
  objects.reserve(static_cast<size_t>(n));
  for (auto _ : state) {
    objects.clear();
    for (int i = 0; i < n; ++i) {
      lk::GameObject& go = world.CreateObject("Object");
      go.AddComponent<Spin>();
      go.AddComponent<Empty>();
      objects.push_back(&go);
    }
    world.Step(1.0f / 60.0f);
    for (lk::GameObject* go : objects) world.Destroy(go);
    world.Step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateUpdateDestroy)->Arg(10000)->Unit(benchmark::kMillisecond);

// One frame of an update loop over components that do nothing.
void BM_EmptyFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  lk::World world;
  for (int i = 0; i < n; ++i) world.CreateObject("Object").AddComponent<Empty>();
  world.Step(1.0f / 60.0f);
  for (auto _ : state) world.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EmptyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
