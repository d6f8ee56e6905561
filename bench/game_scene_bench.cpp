// Simulation cost of a round of the shipped game scene, headless: everything a frame
// does but drawing (input, the characters, vision searches, agent brains, kills,
// captures, generators, physics, the camera rig). The round starts as the role button
// starts it, and 600 frames of 1/60 s run.
//
// BM_GameRound keeps the one arena: the scene's eight agents are joined by copies of
// its first agent at random free spots of the search field, so every search finds more
// characters as agents are added.
//
// BM_GameRoundDense keeps the crowding of the shipped scene instead, so the per-agent
// cost shows what the count itself costs: the arena grows with the agents. It is tiled,
// a square grid of tiles, one per eight agents, each a copy of the shipped arena's
// walls, obstacle slots and generators with the scene's eight agents copied to the same
// spots; tiles lie one arena apart (from the west wall's middle to the east wall's),
// so neighbours share a wall and no two overlap. Each copy wanders a search field of
// its own tile, placed as the scene's is
// in the first: a tile plays as the shipped round does (one floor stretched under the
// whole grid; the player stays in the first tile). The round's draw would make two
// impostors in all (one partner of an impostor player), so the roles are fixed per tile
// instead: the same one or two of the scene's agents are the impostors of every tile.
// At 8 agents both modes are the shipped scene itself, draw included.
//
// Counters: us_per_frame, the median over the rounds of a repetition, each round's frame
// time scaled by the share of the round its thread was on the processor (off_cpu, the
// share it was not, on average); us_per_agent (per frame and per agent at the start, of
// the same median round);
// within_8, the other characters an agent has within a vision radius at the start;
// tiles; agents_left at the end; cones_kept, the share of the frames' cone rebuilds
// that found their mesh already right.
// Args: agents, player role (0 survivor, 1 impostor).
//
// After the table comes a summary, one line a role: the frame at 8 agents and the
// per-agent cost at 128 against 8 in the dense mode (medians over repetitions). A round
// at 128 agents takes seconds, so those cases run rounds for at least kRoundsTime each
// repetition rather than one: a round preempted by other work is then outvoted.
// bench/frame_cost prints the same beside callgrind's instruction counts of the frames.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
#include "game/agents/AI.h"
#include "game/agents/FieldOfView.h"
#include "game/player/Controls.h"
#include "support/ShippedGame.h"

namespace {

constexpr int kFrames = 600;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kAgentsPerTile = 8;    // the shipped scene's
constexpr double kRoundsTime = 4.0;  // seconds of rounds a repetition of the 128 cases runs at least

using lk::support::UseShippedAssets;

// The calling thread's processor time. Read once a round: a call takes about as long
// as a microsecond, too long to read it every frame.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One timed frame, kept out of line so that callgrind can count just these
// (valgrind --tool=callgrind --toggle-collect='*TimedFrame*').
[[gnu::noinline]] void TimedFrame(lk::World& world) { world.Step(kStep); }

struct Round {
  std::unique_ptr<lk::World> world = std::make_unique<lk::World>();
  int agents = 0;
  int tiles = 1;
  // From one tile to the next: a tile's east wall is its neighbour's west wall.
  float pitch = 0.0f;
  double crowd = 0.0;  // other characters within 8 units of an agent, on average
  // The dense mode's search field of each tile (the scene's own for the first) and the
  // agents copied into each tile but the first.
  std::vector<lk::BoxCollider*> fields;
  std::vector<std::pair<lk::GameObject*, int>> copies;

  // Tiles the arena into a `side` x `side` grid growing towards +x and +z.
  bool Tile(int side, std::string& error) {
    tiles = side * side;
    if (side == 1) return true;
    lk::GameObject* north = world->Find("Arena/Wall North", true);
    lk::GameObject* south = world->Find("Arena/Wall South", true);
    lk::GameObject* east = world->Find("Arena/Wall East", true);
    lk::GameObject* west = world->Find("Arena/Wall West", true);
    if (!north || !south || !east || !west) return error = "the game scene lacks a wall", false;
    pitch = east->transform().position().x - west->transform().position().x;
    const float grown = static_cast<float>(side - 1) * pitch;
    const lk::Vec3 middle(grown * 0.5f, 0.0f, grown * 0.5f);
    auto stretch = [&](const char* path, lk::Vec3 move, lk::Vec3 grow) {
      lk::GameObject* go = world->Find(path, true);
      if (!go) return false;
      lk::Transform& t = go->transform();
      t.SetPosition(t.position() + move);
      t.SetLocalScale(t.localScale() + grow);
      return true;
    };
    if (!stretch("Arena/Floor", middle, lk::Vec3(grown, 0.0f, grown)))
      return error = "the game scene lacks a floor", false;
    // Every obstacle slot, as the level left it (the spare ones switched off), and generator.
    std::vector<lk::GameObject*> originals;
    for (int k = 1;; ++k) {
      lk::GameObject* obstacle = world->Find("Arena/Obstacle " + std::to_string(k), true);
      if (!obstacle) break;
      originals.push_back(obstacle);
    }
    if (originals.empty()) return error = "the game scene lacks an obstacle", false;
    for (int k = 1; k <= 4; ++k) originals.push_back(world->Find("Generator " + std::to_string(k), true));
    for (lk::GameObject* go : originals)
      if (!go) return error = "the game scene lacks a generator", false;
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        if (i == 0 && j == 0) continue;
        const lk::Vec3 offset(static_cast<float>(i) * pitch, 0.0f, static_cast<float>(j) * pitch);
        for (lk::GameObject* go : originals)
          world->Instantiate(*go, go->transform().position() + offset, go->transform().rotation());
        // Neighbours share a wall: the one towards -x or -z is the neighbour's, if any.
        for (lk::GameObject* wall : {north, east, i == 0 ? west : nullptr, j == 0 ? south : nullptr})
          if (wall)
            world->Instantiate(*wall, wall->transform().position() + offset, wall->transform().rotation());
        // The tile's search field: only its bounds are read, so it stays switched off,
        // out of the physics.
        lk::GameObject& field = world->CreateObject("Search Field " + std::to_string(i * side + j));
        field.SetActive(false);
        field.transform().SetPosition(fields.front()->bounds().center + offset);
        field.transform().SetLocalScale(fields.front()->bounds().size());
        fields[static_cast<size_t>(i * side + j)] = &field.AddComponent<lk::BoxCollider>();
      }
    return true;
  }

  // False (with the reason in `error`) when the scene cannot be played.
  bool Build(int agentCount, bool impostorPlayer, std::string& error, bool dense = false) {
    lk::SetPrefs(nullptr);
    lk::Rng().Seed(7);
    if (!lk::support::LoadShippedGame(*world, error)) return false;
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
    const int side =
        dense ? static_cast<int>(std::ceil(std::sqrt(static_cast<double>(agentCount) / kAgentsPerTile))) : 1;
    fields.assign(static_cast<size_t>(side * side), field->GetComponent<lk::BoxCollider>());
    if (!Tile(side, error)) return false;
    const lk::LayerMask walls = lk::LayerMask::GetMask({"Obstacles"});
    const std::vector<lk::GameObject*> own = world->FindGameObjectsWithTag("AI");
    agents = static_cast<int>(own.size());
    while (agents < agentCount) {
      if (dense) {
        // Each tile in turn gets the scene's agents at the spots they have in the first.
        const int tile = agents / kAgentsPerTile;
        const lk::Vec3 offset(static_cast<float>(tile / side) * pitch, 0.0f,
                              static_cast<float>(tile % side) * pitch);
        const lk::GameObject* original = own[static_cast<size_t>(agents % kAgentsPerTile) % own.size()];
        lk::GameObject* copy = world->Instantiate(*original, original->transform().position() + offset,
                                                  original->transform().rotation());
        copy->SetName("AI " + std::to_string(++agents));
        copies.emplace_back(copy, tile);
        continue;
      }
      lk::Vec3 at(lk::Rng().Range(area.min().x + 0.6f, area.max().x - 0.6f), 0.0f,
                  lk::Rng().Range(area.min().z + 0.6f, area.max().z - 0.6f));
      if (physics->CheckSphere(at + lk::Vec3(0, 1, 0), 0.6f, walls)) continue;
      lk::GameObject* copy = world->Instantiate(*first, at, first->transform().rotation());
      copy->SetName("AI " + std::to_string(++agents));
    }
    if (!copies.empty()) {
      const int one = lk::Rng().Range(0, kAgentsPerTile);
      const int other = (one + 1 + lk::Rng().Range(0, kAgentsPerTile - 1)) % kAgentsPerTile;
      auto fix = [&](lk::GameObject* agent, int slot) {
        const bool impostor = slot == one || (!impostorPlayer && slot == other);
        agent->GetComponent<lk::Controls>()->fixedRole =
            impostor ? lk::Controls::FixedRole::Impostor : lk::Controls::FixedRole::Survivor;
      };
      for (size_t k = 0; k < own.size(); ++k) fix(own[k], static_cast<int>(k));
      for (size_t k = 0; k < copies.size(); ++k) fix(copies[k].first, static_cast<int>(k % kAgentsPerTile));
    }
    world->Step(kStep);  // scene start
    for (auto [copy, tile] : copies)
      copy->GetComponent<lk::AI>()->searchField = fields[static_cast<size_t>(tile)];

    // How crowded the arena is: the characters a vision search of radius 8 finds.
    std::vector<lk::Collider*> near;
    for (lk::GameObject* agent : world->FindGameObjectsWithTag("AI"))
      crowd += static_cast<double>(physics->OverlapSphereNonAlloc(agent->transform().position(), 8.0f, near,
                                                                  lk::LayerMask::GetMask({"Characters"}))) -
               1.0;
    crowd /= agents;

    return lk::support::StartRound(*world, impostorPlayer, error);
  }
};

void RunRounds(benchmark::State& state, bool dense) {
  UseShippedAssets();
  const int agentCount = static_cast<int>(state.range(0));
  const bool impostorPlayer = state.range(1) != 0;
  std::vector<double> rounds;  // each round's seconds
  int agents = 0, tiles = 1;
  double crowd = 0.0;
  long long left = 0, cones = 0, kept = 0;
  double offCpu = 0.0;
  for (auto _ : state) {
    Round round;
    std::string error;
    if (!round.Build(agentCount, impostorPlayer, error, dense)) {
      state.SkipWithError(error.c_str());
      return;
    }
    agents = round.agents;
    tiles = round.tiles;
    crowd = round.crowd;
    std::chrono::duration<double> took{0.0};
    const auto roundStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    for (int i = 0; i < kFrames; ++i) {
      auto start = std::chrono::steady_clock::now();
      TimedFrame(*round.world);
      took += std::chrono::steady_clock::now() - start;
      // Untimed: which cones kept their mesh this frame.
      for (lk::FieldOfView* fov : round.world->FindObjectsOfType<lk::FieldOfView>()) {
        ++cones;
        kept += fov->lastRebuildSkipped() ? 1 : 0;
      }
    }
    // The share of the round the thread spent on the processor: on a core another
    // program shares, the frames' clock time counts that program's turns too, and this
    // takes them out again (a round that ran alone keeps its clock time).
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - roundStart).count();
    const double onCpu = wall > 0.0 ? std::min(1.0, (ThreadSeconds() - cpuStart) / wall) : 1.0;
    offCpu += 1.0 - onCpu;
    state.SetIterationTime(took.count() * onCpu);
    rounds.push_back(took.count() * onCpu);
    left += static_cast<long long>(round.world->CountWithTag("AI"));
  }
  std::sort(rounds.begin(), rounds.end());
  const size_t n = rounds.size();
  const double median = n == 0 ? 0.0 : n % 2 ? rounds[n / 2] : 0.5 * (rounds[n / 2 - 1] + rounds[n / 2]);
  state.counters["us_per_frame"] = median * 1e6 / kFrames;
  state.counters["us_per_agent"] = median * 1e6 / kFrames / agents;
  state.counters["within_8"] = crowd;
  state.counters["tiles"] = tiles;
  state.counters["cones_kept"] = cones > 0 ? static_cast<double>(kept) / static_cast<double>(cones) : 0.0;
  state.counters["agents_left"] = static_cast<double>(left) / static_cast<double>(state.iterations());
  state.counters["off_cpu"] = offCpu / static_cast<double>(state.iterations());
  state.SetLabel(impostorPlayer ? "impostor player" : "survivor player");
}

void BM_GameRound(benchmark::State& state) { RunRounds(state, false); }
void BM_GameRoundDense(benchmark::State& state) { RunRounds(state, true); }

// Both modes at 8 and 32 agents, then at 128 with rounds for at least kRoundsTime.
void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"agents", "impostor"})->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_GameRound)->Apply(Cases)->ArgsProduct({{8, 32}, {0, 1}});
BENCHMARK(BM_GameRound)->Apply(Cases)->ArgsProduct({{128}, {0, 1}})->MinTime(kRoundsTime);
BENCHMARK(BM_GameRoundDense)->Apply(Cases)->ArgsProduct({{8, 32}, {0, 1}});
BENCHMARK(BM_GameRoundDense)->Apply(Cases)->ArgsProduct({{128}, {0, 1}})->MinTime(kRoundsTime);

// The console table, then the summary lines from the runs it printed.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  explicit SummaryReporter(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      Figures& f = figures_[run.run_name.function_name + "/" + run.run_name.args];
      f.frame.push_back(run.counters.at("us_per_frame"));
      f.agent.push_back(run.counters.at("us_per_agent"));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() {
    for (const char* role : {"0", "1"}) {
      const Figures* at8 = Find("agents:8/impostor:", role, true);
      if (!at8) at8 = Find("agents:8/impostor:", role, false);
      const Figures* at128 = Find("agents:128/impostor:", role, true);
      if (!at8) continue;
      std::printf("summary %-8s frame_at_8=%.1f us  per_agent_at_8=%.2f us",
                  *role == '1' ? "impostor" : "survivor", Median(at8->frame), Median(at8->agent));
      if (at128)
        std::printf("  per_agent_at_128_dense=%.2f us  per_agent_128_over_8=%.2f", Median(at128->agent),
                    Median(at128->agent) / Median(at8->agent));
      std::printf("\n");
    }
  }

 private:
  struct Figures {
    std::vector<double> frame, agent;
  };
  const Figures* Find(const std::string& args, const char* role, bool dense) const {
    auto it = figures_.find(std::string(dense ? "BM_GameRoundDense/" : "BM_GameRound/") + args + role);
    return it == figures_.end() ? nullptr : &it->second;
  }
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
  std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  // Colours as the library's own reporter chooses them: on a terminal, unless told not to.
  bool color = isatty(fileno(stdout)) != 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--benchmark_color=")) color = arg.substr(18) == "true" || arg.substr(18) == "yes";
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter(color);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
