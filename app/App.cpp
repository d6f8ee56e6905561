#include "app/App.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/AppOptions.h"
#include "app/Frontend.h"
#include "app/HeadlessFrontend.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Layers.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/AssetDatabase.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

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

// Everything outside the world that the run uses: log, assets, settings, store, events,
// platform, random seed. False with the message logged.
bool SetUpServices(const AppOptions& o, const char* argv0) {
  if (!o.log.empty() && !Log::OpenFile(o.log)) {
    Log::Errorf("--log {}: cannot open the file", o.log);
    return false;
  }
  fs::path assets;
  std::string error;
  if (!FindAssets(o, argv0, assets, error)) {
    Log::Error(error);
    return false;
  }
  AssetDatabase::Instance().SetRoot(assets);
  std::error_code ec;
  fs::path layers = assets / "settings" / "layers.json";
  if (fs::is_regular_file(layers, ec) && !Layers::Load(layers.string(), error)) {
    Log::Errorf("{}: {}", layers.string(), error);
    return false;
  }

  SetPrefs(PreferencesStore::Open(o.prefs.empty() ? PreferencesStore::DefaultPath() : o.prefs));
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
  return true;
}

void TearDownServices() {
  EventLog::Close();
  Log::OpenFile("");
}

void AddOptions(CLI::App& cli, AppOptions& o) {
  cli.add_flag("--headless", o.headless, "No window and no GPU: fixed time steps as fast as possible");
  cli.add_option("--seed", o.seed, "Seed of the game's random generator");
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
  cli.add_option("--seconds", o.seconds, "Stop after this many seconds of frame time")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--script", o.script, "Automation script to drive the run");
  cli.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG (window frontend)");
  cli.add_option("--gl", o.gl, "OpenGL of the window: core (3.3) or es (ES 3.0); default core, else ES")
      ->check(CLI::IsMember({"core", "es"}));
  cli.add_option("--scene", o.scene, "Scene name under assets/scenes, or a scene file (default: game)");
  cli.add_option("--assets", o.assets, "Assets folder (default: ./assets, else beside the binary)");
}

int RunSession(AppOptions& o) {
  Session session(o);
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
    if (!o.screenshot.empty())
      Log::Warningf("--screenshot {} needs the window frontend; no file is written", o.screenshot);
    frontend = std::make_unique<HeadlessFrontend>();
    std::string unused;
    frontend->Open(session, unused);
    session.SetDemoLimit();
  }
  int code = frontend->Run(session);
  if (o.headless && !session.automation() && !o.frames && !o.seconds)
    std::printf("Headless demo ended after %lld frames (%.1f s).\n", session.framesRun(),
                session.secondsRun());
  return code;
}

}  // namespace

int RunApp(int argc, char** argv) {
  CLI::App cli{"Lookout: survivors, impostors and vision cones on a small arena."};
  AppOptions o;
  AddOptions(cli, o);
  CLI11_PARSE(cli, argc, argv);
  o.sceneGiven = cli.count("--scene") > 0;

  int code = 1;
  if (SetUpServices(o, argc > 0 ? argv[0] : "lookout")) code = RunSession(o);
  std::fflush(stdout);
  TearDownServices();
  return code;
}

}  // namespace lk
