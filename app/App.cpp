#include "app/App.h"

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

#include "app/AppOptions.h"
#include "app/Frontend.h"
#include "app/HeadlessFrontend.h"
#include "app/Replay.h"
#include "app/RunFiles.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SchemaReference.h"
#include "engine/physics/Layers.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/NotificationService.h"
#include "engine/services/Services.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

std::function<void(World&, long long)>& FrameHook() {
  static std::function<void(World&, long long)> hook;
  return hook;
}

fs::path ExecutableDir(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) self = fs::absolute(argv0, ec);
  return self.parent_path();
}

// --assets DIR, else ./assets, else the folder beside the binary (the build links one there).
bool FindAssets(const AppOptions& o, const char* argv0, fs::path& out, std::string& error) {
  std::error_code ec;
  if (!o.assets.empty()) {
    if (!fs::is_directory(o.assets, ec)) return error = "--assets " + o.assets + ": no such folder", false;
    out = o.assets;
    return true;
  }
  if (fs::is_directory("assets", ec)) {
    out = "assets";
    return true;
  }
  fs::path beside = ExecutableDir(argv0) / "assets";
  if (fs::is_directory(beside, ec)) {
    out = beside;
    return true;
  }
  error =
      "no assets folder in the working directory or at " + beside.string() + "; give one with --assets DIR";
  return false;
}

// What the run reads and writes, for the check that no output reaches an input or another
// output: opening an output truncates it. Empty when they are apart, else the refusal.
std::string ClaimOutputs(const AppOptions& o, const std::string& store, const fs::path& assets) {
  RunFiles& files = TheRunFiles();
  files.Clear();
  // SQLite names the sidecar files after the file the store's name reaches, so both count.
  for (const std::string& name : {store, RunFiles::RealTarget(store).string()}) {
    if (name.empty()) continue;
    files.Reads("the preferences store", name);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
      files.Reads("the preferences store file " + name + suffix, name + suffix);
    // The reminders beside it, with the names their saving and setting aside write to.
    const std::string reminders = FileNotificationService::BesidePrefs(name);
    for (const std::string& file :
         {reminders, reminders + ".damaged", reminders + ".tmp" + std::to_string(getpid())})
      files.Reads("the preferences store file " + file, file);
  }
  files.Reads("the script", o.script);
  if (!o.replay.empty()) files.Reads("the replay", o.replay);
  if (!assets.empty()) {
    files.ReadsFolder("inside the assets folder " + assets.string(), assets);
    files.Reads("the scene", SceneLoader::SceneFile(o.scene));
  }
  files.Reads("the game's program", "/proc/self/exe");
  for (const auto& [option, file] :
       {std::pair{"--events", &o.events}, std::pair{"--log", &o.log}, std::pair{"--record", &o.record}})
    if (!file->empty())
      if (std::string clash = files.Claim(option, *file); !clash.empty()) return clash;
  // A picture may be written over by another (the script's own screenshot of the last frame).
  if (!o.screenshot.empty()) return files.Check("--screenshot", o.screenshot);
  return {};
}

// Everything outside the world that the run uses: log, assets, settings, store, events,
// platform, random seed. False with the message logged. A replay's run keeps its store in
// memory, filled as the recorded run found it; `start` is what a replay of this run starts
// from.
bool SetUpServices(const AppOptions& o, const char* argv0, const Replay* playing, Replay& start) {
  const std::string store = o.prefs.empty() ? PreferencesStore::DefaultPath() : o.prefs;
  // The assets are found before any output opens, so that none lands among them; a missing
  // folder is reported once the log is open.
  fs::path assets;
  std::string error;
  const bool found = FindAssets(o, argv0, assets, error);
  if (found) AssetDatabase::Instance().SetRoot(assets);
  if (std::string clash = ClaimOutputs(o, store, found ? assets : fs::path()); !clash.empty()) {
    Log::Error(clash);
    return false;
  }
  if (!o.log.empty() && !Log::OpenFile(o.log)) {
    Log::Errorf("--log {}: cannot open the file", o.log);
    return false;
  }
  if (!found) {
    Log::Error(error);
    return false;
  }
  std::error_code ec;
  fs::path layers = assets / "settings" / "layers.json";
  if (fs::is_regular_file(layers, ec) && !Layers::Load(layers.string(), error)) {
    Log::Errorf("{}: {}", layers.string(), error);
    return false;
  }

  if (playing) {
    SetPrefs(PreferencesStore::OpenInMemory());
    for (const PreferencesStore::Entry& e : playing->prefs)
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>)
              Prefs().SetInt(e.key, v);
            else if constexpr (std::is_same_v<T, float>)
              Prefs().SetFloat(e.key, v);
            else
              Prefs().SetString(e.key, v);
          },
          e.value);
  } else {
    SetPrefs(PreferencesStore::Open(store));
  }
  start.prefs = Prefs().Entries();
  if (!o.events.empty() && !EventLog::Open(o.events)) return false;

  Platform().DetectSystem();
  PlatformOverrides overrides;
  overrides.platform = o.platform;
  overrides.language = o.language;
  overrides.region = o.region;
  overrides.offline = o.offline;
  if (std::string bad = Platform().Apply(overrides); !bad.empty()) {
    Log::Error(bad);
    return false;
  }
  if (o.seed) Rng().Seed(*o.seed);
  start.version = BuildVersion();
  start.seed = o.seed;
  start.fps = o.fps;
  start.device.platform = std::string(PlatformName(Platform().platform));
  start.device.language = Platform().systemLanguage;
  start.device.region = Platform().deviceRegion;
  start.device.offline = Platform().offline;
  start.device.ads = o.ads;
  start.device.backend = o.backend;

  ServiceOptions services;
  // The store as opened: the local reminders are kept beside it, in memory with it when it
  // could not be opened.
  services.prefsPath = Prefs().path();
  // The ad service draws from a generator of its own, so its fill and failures never
  // change what the game's generator gives the round.
  if (o.seed) services.ads.seed = *o.seed;
  if (std::string bad = ParseAdsConfig(o.ads, services.ads); !bad.empty()) {
    Log::Error(bad);
    return false;
  }
  if (!o.backend.empty()) {
    std::optional<DependencyStatus> status = ParseDependencyStatus(o.backend);
    if (!status) {
      Log::Errorf("--backend must be available, missing, outdated or disabled, not \"{}\"", o.backend);
      return false;
    }
    services.backendStatus = *status;
  }
  // Each service from the factory its frontend or platform registered, else the local one.
  ResetServices(services);
  return true;
}

void TearDownServices() {
  TheRunFiles().Clear();
  SetNotifications(nullptr);
  EventLog::Close();
  Log::OpenFile("");
}

// The number parser behind the options takes "-1" for an unsigned value (wrapping it) and
// "nan" or "inf" for a number; each option says what it takes instead.
const CLI::Validator kWholeNumber(
    [](std::string& text) -> std::string {
      bool digits = !text.empty() && text.size() <= 20 &&
                    std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (digits && (text.size() < 20 || text <= "18446744073709551615")) return {};
      return "expected a whole number from 0 to 18446744073709551615, got " + text;
    },
    "UINT64");
const CLI::Validator kFiniteNumber(
    [](std::string& text) -> std::string {
      char* end = nullptr;
      double v = std::strtod(text.c_str(), &end);
      if (end && *end == '\0' && !text.empty() && std::isfinite(v)) return {};
      return "expected a finite number, got " + text;
    },
    "FINITE");

// WxH with each side a whole number from 64 to 8192.
const CLI::Validator kScreenSize(
    [](std::string& text) -> std::string {
      const size_t x = text.find('x');
      auto side = [](std::string_view digits) {
        if (digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
          return -1;
        return std::stoi(std::string(digits));
      };
      if (x != std::string::npos) {
        const int w = side(std::string_view(text).substr(0, x)),
                  h = side(std::string_view(text).substr(x + 1));
        if (w >= 64 && w <= 8192 && h >= 64 && h <= 8192) return {};
      }
      return "expected WIDTHxHEIGHT, each from 64 to 8192 pixels, got " + text;
    },
    "WxH");

// "auto", or a number from 0.25 to 1.
const CLI::Validator kRenderScale(
    [](std::string& text) -> std::string {
      if (text == "auto") return {};
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      if (end && *end == '\0' && !text.empty() && v >= 0.25 && v <= 1.0) return {};
      return "expected auto or a number from 0.25 to 1, got " + text;
    },
    "SCALE");

void AddOptions(CLI::App& cli, AppOptions& o) {
  cli.add_flag("--headless", o.headless, "No window and no GPU: fixed time steps as fast as possible");
  cli.add_option("--seed", o.seed, "Seed of the game's random generator")->check(kWholeNumber);
  cli.add_option("--fps", o.fps, "Frames per second of the fixed time step (default 60)")
      ->check(CLI::Range(1, 1000));
  cli.add_option("--prefs", o.prefs, "Preferences store file (default: in the user's data folder)");
  cli.add_option("--events", o.events, "Write every service event as one JSON object per line to this file");
  cli.add_option("--log", o.log, "Append the development log to this file");
  cli.add_option("--region", o.region, "Device region, two letters (US)");
  cli.add_option("--language", o.language, "System language, two letters (en)");
  cli.add_option("--platform", o.platform, "Platform the game believes it runs on")
      ->check(CLI::IsMember({"android", "ios", "desktop"}));
  cli.add_flag("--offline", o.offline, "No internet");
  cli.add_option("--ads", o.ads,
                 "Local ad service: fill=SHARE,fail=SHARE,delay=S,length=S,refresh=S (loads finding an ad, "
                 "shows failing to display, load time, rewarded video length, banner reload period)");
  cli.add_option("--backend", o.backend, "What the backend's dependency check reports")
      ->check(CLI::IsMember({"available", "missing", "outdated", "disabled"}));
  cli.add_option("--seconds", o.seconds, "Stop after this many seconds of frame time")
      ->check(kFiniteNumber & CLI::NonNegativeNumber);
  cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--script", o.script, "Automation script to drive the run");
  cli.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG (window frontend)");
  cli.add_option_function<std::string>(
         "--size",
         [&o](const std::string& text) {
           // The validator below has checked the form.
           o.width = std::stoi(text.substr(0, text.find('x')));
           o.height = std::stoi(text.substr(text.find('x') + 1));
         },
         "Screen size WxH in pixels (default 540x960): the window's, or the layout's when headless")
      ->check(kScreenSize);
  cli.add_option("--gl", o.gl, "OpenGL of the window: core (3.3) or es (ES 3.0); default core, else ES")
      ->check(CLI::IsMember({"core", "es"}));
  cli.add_option_function<std::string>(
         "--render-scale",
         [&o](const std::string& text) {
           o.renderScale = text == "auto" ? 0.0f : std::strtof(text.c_str(), nullptr);
         },
         "Share of the window's pixels per axis the 3D view is drawn at, the interface staying sharp: 1 "
         "for full resolution, or auto (the default when playing) to hold 60 frames a second")
      ->check(kRenderScale);
  cli.add_option("--scene", o.scene, "Scene name under assets/scenes, or a scene file (default: game)");
  cli.add_option("--assets", o.assets, "Assets folder (default: ./assets, else beside the binary)");
  cli.add_option("--replay", o.replay,
                 "Play a replay back (in the window, or headless) and check it reaches the recorded end");
  cli.add_option("--record", o.record, "Write this run's replay to this file");
  cli.add_flag("--describe", o.describe,
               "Print every component class's fields (type, kind, usage, default) and operations as JSON, "
               "and exit");
}

// The run as the replay recorded it; the rest of the command line (--headless, --events,
// --log, --frames) still holds.
void TakeReplaySettings(const Replay& r, AppOptions& o) {
  o.seed = r.seed;
  o.scene = r.scene;
  o.sceneGiven = true;
  o.fps = r.fps;
  o.width = r.width;
  o.height = r.height;
  o.platform = r.device.platform;
  o.language = r.device.language;
  o.region = r.device.region;
  o.offline = r.device.offline;
  o.ads = r.device.ads;
  o.backend = r.device.backend;
}

int RunSession(AppOptions& o, Replay* playing, Replay& start) {
  // In the browser the frames run after the thread went back to the page, with this
  // function's stack gone: there the session and its frontend are kept for good.
  auto owned = std::make_unique<Session>(o);
  Session& session = *owned;
#ifdef __EMSCRIPTEN__
  owned.release();
#endif
  session.frameHook = FrameHook();
  if (playing) {
    session.Play(std::move(*playing), o.replay);
  } else if (!o.record.empty()) {
    session.Record(start, o.record, true);
  } else if (!o.headless) {
    // Every run in the window leaves a replay in the data folder; kept from the start, and
    // dropped if no window opens.
    const fs::path folder = ReplayFolder(o.prefs.empty() ? PreferencesStore::DefaultPath() : o.prefs);
    session.Record(start, NextReplayFile(folder), false);
  }
  if (!session.Start()) return session.exitCode();

  std::unique_ptr<Frontend> frontend;
  if (!o.headless) {
    frontend = Frontends::MakeWindow();
    std::string why = "this build has no window frontend";
    if (frontend && !frontend->Open(session, why)) frontend.reset();
    if (!frontend) {
      std::fprintf(stderr, "No window (%s): running headless instead.\n", why.c_str());
      o.headless = true;
    }
  }
  if (!frontend) {
    if (!playing && o.record.empty()) session.CancelRecording();
    if (!o.screenshot.empty())
      Log::Warningf("--screenshot {} needs the window frontend; no file is written", o.screenshot);
    frontend = std::make_unique<HeadlessFrontend>();
    std::string unused;
    frontend->Open(session, unused);
    session.SetDemoLimit();
  }
#ifdef __EMSCRIPTEN__
  int code = frontend.release()->Run(session);
#else
  int code = frontend->Run(session);
#endif
  if (o.headless && !session.automation() && !playing && !o.frames && !o.seconds)
    std::printf("Headless demo ended after %lld frames (%.1f s).\n", session.framesRun(),
                session.secondsRun());
  return code;
}

}  // namespace

void SetAppFrameHook(std::function<void(World&, long long frame)> hook) { FrameHook() = std::move(hook); }

int RunApp(int argc, char** argv) {
  CLI::App cli{"Lookout: survivors, impostors and vision cones on a small arena."};
  AppOptions o;
  AddOptions(cli, o);
  CLI11_PARSE(cli, argc, argv);
  o.sceneGiven = cli.count("--scene") > 0;
  if (o.describe) {
    // Needs no services, assets or store: the schemas are built from the classes alone.
    std::fputs(DescribeRegistry().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  std::optional<Replay> replay;
  if (!o.replay.empty()) {
    if (!o.script.empty() || !o.record.empty()) {
      std::fprintf(stderr, "--replay plays a recorded run back: it takes no --script or --record\n");
      return 2;
    }
    std::string error;
    replay.emplace();
    if (!ReadReplay(o.replay, *replay, error)) {
      std::fprintf(stderr, "--replay %s\n", error.c_str());
      return 2;
    }
    TakeReplaySettings(*replay, o);
  }

  int code = 1;
  Replay start;
  if (SetUpServices(o, argc > 0 ? argv[0] : "lookout", replay ? &*replay : nullptr, start)) {
    if (replay && SceneLoader::SceneFile(o.scene).empty()) {
      Log::Errorf("--replay {}: the scene \"{}\" it was recorded in is not in this build's assets", o.replay,
                  o.scene);
      code = 2;
    } else {
      code = RunSession(o, replay ? &*replay : nullptr, start);
    }
  }
  std::fflush(stdout);
  TearDownServices();
  return code;
}

}  // namespace lk
