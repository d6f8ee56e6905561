#pragma once
// The command line of `lookout`, parsed.
#include <cstdint>
#include <optional>
#include <string>

namespace lk {

struct AppOptions {
  bool headless = false;
  std::optional<uint64_t> seed;
  int fps = 60;        // fixed step 1/fps
  std::string prefs;   // empty: the user's data folder
  std::string events;  // empty: no event log
  std::string log;     // empty: no log file
  std::optional<std::string> region;
  std::optional<std::string> language;
  std::optional<std::string> platform;
  bool offline = false;
  std::string ads;                // the local ad service: "fill=0.8,fail=0.1,delay=0.5,..."
  std::string backend;            // the backend's dependency check answers this status
  std::optional<double> seconds;  // run time limit, in frame time (fps steps)
  std::optional<long long> frames;
  std::string script;
  std::string screenshot;  // the window frontend writes it when the run ends
  // --size WxH: the screen in pixels: the window's size, or the layout's without one.
  int width = 540;
  int height = 960;
  std::string gl;  // "core" or "es" alone; empty tries core, then ES
  // --render-scale: 0.25 to 1, or 0 for the automatic choice; unset, a run the player
  // plays gets the automatic one and any other (scripted, timed, a replay, one that
  // writes a screenshot) full resolution, so its pictures never depend on the clock.
  std::optional<float> renderScale;
  std::string scene = "game";
  bool sceneGiven = false;
  std::string assets;     // empty: ./assets, else beside the binary
  bool describe = false;  // print the component classes' schemas and exit
  std::string replay;     // play this replay back instead of taking the player's input
  std::string record;     // write the run's replay here
};

}  // namespace lk
