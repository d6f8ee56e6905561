// Cost of one window frame: walking the renderers, sorting, uniform and draw calls,
// the interface batch, and re-uploading meshes rebuilt every frame (the vision
// cones), first in a synthetic arena, then in the shipped game scene. Runs on SDL's
// offscreen driver unless SDL_VIDEODRIVER names another, so the numbers include
// Mesa's software rasteriser; compare runs on one machine, not across machines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/window/GlFunctions.h"
#include "app/window/WindowFrontend.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/LevelCurve.h"
#include "game/progression/SaveKeys.h"
#include "support/ShippedGame.h"

namespace {

// An arena-sized scene: `objects` lit cubes in a grid, `cones` transparent fans
// rebuilt every frame, and a HUD of a few images and texts.
struct Arena {
  lk::World world;
  std::vector<std::shared_ptr<lk::Mesh>> cones;

  Arena(int objects, int cones) {
    lk::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 14, -14});
    cam.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), lk::Vec3(1, 0, 0)));
    cam.AddComponent<lk::Camera>();
    auto lit = std::make_shared<lk::Material>("crate", lk::Color(0.6f, 0.5f, 0.4f));
    auto glass =
        std::make_shared<lk::Material>("vision", lk::Color(1, 1, 0.6f, 0.35f), lk::ShaderKind::Transparent);
    auto cube = lk::MeshBuilder::Cube();
    for (int i = 0; i < objects; ++i) {
      lk::GameObject& go = world.CreateObject("Crate");
      go.transform().SetPosition(
          {static_cast<float>(i % 16) - 8.0f, 0.5f, static_cast<float>(i / 16) - 6.0f});
      go.AddComponent<lk::MeshFilter>().mesh = cube;
      go.AddComponent<lk::MeshRenderer>().SetSharedMaterial(lit);
    }
    for (int i = 0; i < cones; ++i) {
      lk::GameObject& go = world.CreateObject("Cone");
      go.transform().SetPosition({static_cast<float>(i) * 1.5f - 7.0f, 0.02f, 0.0f});
      this->cones.push_back(lk::MeshBuilder::Fan(4.0f, 90.0f, 40));
      go.AddComponent<lk::MeshFilter>().mesh = this->cones.back();
      go.AddComponent<lk::MeshRenderer>().SetSharedMaterial(glass);
    }
    lk::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<lk::Canvas>();
    for (int i = 0; i < 6; ++i) {
      lk::GameObject& go = world.CreateObject("Widget", &canvas.transform());
      auto& rt = go.AddComponent<lk::RectTransform>();
      rt.SetSizeDelta({200, 40});
      rt.SetAnchoredPosition({0, 300.0f - 60.0f * static_cast<float>(i)});
      go.AddComponent<lk::Image>().color = lk::Color(0, 0, 0, 0.5f);
      lk::GameObject& label = world.CreateObject("Label", &go.transform());
      label.AddComponent<lk::RectTransform>().SetSizeDelta({200, 40});
      auto& text = label.AddComponent<lk::Text>();
      text.text = "Survivors left: " + std::to_string(i);
      text.fontSize = 24;
    }
  }

  // What the vision cones do every frame: the same mesh objects, new vertices.
  void RebuildCones(int frame) {
    for (auto& mesh : cones) {
      std::vector<lk::Vec3> v = mesh->vertices();
      for (size_t k = 1; k < v.size(); ++k) v[k] *= 0.999f + 0.001f * static_cast<float>(frame % 2);
      mesh->SetVertices(std::move(v));
    }
  }
};

void BM_WindowFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  lk::WindowFrontend window;
  lk::WindowOptions options;
  options.hidden = true;
  options.audio = false;
  options.vsync = false;
  options.paced = false;
  options.fixedStep = 1.0f / 60.0f;
  std::string error;
  if (!window.Open(arena.world, options, error)) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    arena.RebuildCones(frame++);
    window.PumpEvents(arena.world);
    window.Frame(arena.world);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowFrame)->Args({50, 0})->Args({200, 0})->Args({200, 10})->Unit(benchmark::kMillisecond);

// The shipped game scene as the player sees it: "game" loaded through the scene
// loader, an impostor round started as the role button starts it (the HUD up, and
// every survivor agent's vision cone drawn: the most cones a round shows, 7 of the
// scene's 8 agents, besides the player's own), and one window frame per iteration
// (the round's own frame, the 3D scene, the interface, the swap) at 540x960,
// waited out with glFinish so the software rasteriser's work is in the time. The
// round is played again from the start every kRoundFrames frames, off the clock.
//
// Counters: fps and ms_per_frame over the timed frames, and the render scale.
//
// One run per arena theme, in the layout of the first level that wears it (the stored
// level number picks both): BM_GameSceneFrame/yard ... /desert. One theme alone:
//   taskset -c 5 ./build/render_bench --benchmark_filter=GameSceneFrame/snow
constexpr int kRoundFrames = 600;
// Frames the automatic render scale gets off the clock after each start of a round.
constexpr int kSettleFrames = 240;

struct GameRound {
  std::unique_ptr<lk::World> world = std::make_unique<lk::World>();

  bool Build(int level, const std::string& theme, std::string& error) {
    lk::SetPrefs(nullptr);
    lk::Prefs().SetInt(lk::keys::kWinCount, level);
    lk::Rng().Seed(7);
    if (!lk::support::LoadShippedGame(*world, error)) return false;
    const auto* curve = lk::LevelCurve::instance.get();
    if (!curve || curve->theme != theme)
      return error = "level " + std::to_string(level) + " does not wear the theme " + theme, false;
    world->Step(1.0f / 60.0f);  // scene start
    return lk::support::StartRound(*world, true, error);
  }
};

// Plays the round of `level` (which must wear `theme`) in a window of that size at that
// render scale, one timed frame per iteration; see BM_GameSceneFrame and BM_LargeScreenFrame.
void PlayRounds(benchmark::State& state, int level, const char* theme, int width, int height, float scale) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  lk::support::UseShippedAssets();
  lk::WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  options.audio = false;
  options.vsync = false;
  options.paced = false;
  options.fixedStep = 1.0f / 60.0f;
  options.renderScale = scale;
  std::unique_ptr<GameRound> round;
  lk::WindowFrontend window;
  int played = kRoundFrames;
  double seconds = 0.0, scales = 0.0;
  long long frames = 0;
  for (auto _ : state) {
    if (played == kRoundFrames) {
      window.Close();
      round = std::make_unique<GameRound>();
      std::string error;
      if (!round->Build(level, theme, error) || !window.Open(*round->world, options, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      // A few frames to upload meshes and textures before the clock runs; the automatic
      // scale gets long enough to find its level.
      const int warmUp = scale == lk::kAutoRenderScale ? kSettleFrames : 3;
      for (int i = 0; i < warmUp; ++i) {
        window.PumpEvents(*round->world);
        window.Frame(*round->world);
      }
      lk::gl::Finish();
      played = 0;
    }
    scales += window.renderScale();
    const auto start = std::chrono::steady_clock::now();
    window.PumpEvents(*round->world);
    window.Frame(*round->world);
    lk::gl::Finish();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    seconds += took.count();
    ++frames;
    ++played;
  }
  window.Close();
  if (frames > 0 && seconds > 0.0) {
    state.counters["fps"] = static_cast<double>(frames) / seconds;
    state.counters["ms_per_frame"] = seconds * 1e3 / static_cast<double>(frames);
    state.counters["scale"] = scales / static_cast<double>(frames);
  }
}

void BM_GameSceneFrame(benchmark::State& state, int level, const char* theme) {
  PlayRounds(state, level, theme, 540, 960, 1.0f);
}
BENCHMARK_CAPTURE(BM_GameSceneFrame, yard, 1, "yard")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_GameSceneFrame, warehouse, 4, "warehouse")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_GameSceneFrame, snow, 7, "snow")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_GameSceneFrame, desert, 10, "desert")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The shipped round (yard, level 1) on a phone-sized window and on the reference one,
// with the 3D view at full resolution (_full), at the scale chosen to hold 60 fps
// (_auto), or at a forced 0.7 (_0.7): BM_LargeScreenFrame/1080x1920_auto and so on. The
// automatic choice gets kSettleFrames off the clock after each start of the round to
// find its scale, and goes on choosing while the clock runs; `scale` is the mean scale
// of the timed frames. On one core of Mesa's software rasteriser, as the issue measures:
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 taskset -c 9 ./build/render_bench \
//     --benchmark_filter=LargeScreenFrame
// (LP_NUM_THREADS=0 rasterises on the calling thread: on one core a rasteriser thread
// only takes turns with it.)
void BM_LargeScreenFrame(benchmark::State& state, int width, int height, float scale) {
  PlayRounds(state, 1, "yard", width, height, scale);
}
BENCHMARK_CAPTURE(BM_LargeScreenFrame, 1080x1920_full, 1080, 1920, 1.0f)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
BENCHMARK_CAPTURE(BM_LargeScreenFrame, 1080x1920_auto, 1080, 1920, lk::kAutoRenderScale)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
BENCHMARK_CAPTURE(BM_LargeScreenFrame, 1080x1920_0.7, 1080, 1920, 0.7f)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
BENCHMARK_CAPTURE(BM_LargeScreenFrame, 540x960_full, 540, 960, 1.0f)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
BENCHMARK_CAPTURE(BM_LargeScreenFrame, 540x960_auto, 540, 960, lk::kAutoRenderScale)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
