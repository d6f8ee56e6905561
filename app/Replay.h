#pragma once
// A replay: what a run started from (build version, scene, seed, screen, device settings and
// the whole preferences store) and everything the player gave it frame by frame (keys, the
// pointer, taps with the control they hit, the gamepad's and the script's joystick, the
// script's presses and writes), with each frame's time step. Played back from the same
// start, the frames run exactly as they ran, to the same end.
//
// The file is JSON:
//
//   {"replay": 1, "version": "0.1.0+dev", "scene": "game", "seed": 7, "fps": 60,
//    "hitStop": false, "size": [540, 960], "device": {"platform": "desktop", "language": "en", "region":
//    "US", "offline": false, "ads": "", "backend": ""}, "prefs": {"CASH_AMOUNT": 40, "VOLUME": 0.5}, "steps":
//    [[0.016666668, 300], [0.02, 1]],             // time steps, run-length coded "input": [[0, "down", 270,
//    480], [3, "tap", 270, 480, "Canvas/Start/Survivor"],
//              [9, "key", "W", true], [40, "pad", 0.5, 0], [41, "axis", 0, 1], [60, "axis off"],
//              [0, "do", "set UIManager.timer 10"], [70, "focus", 1, false]],
//                                                      // each before its frame's step
//    "end": {"frames": 301, "eventLines": 12, "eventHash": "9f...", "prefs": {...},
//            "player": [1.5, 0, -3.25]}}
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/PreferencesStore.h"

namespace lk {

class Automation;
class World;

// The build's version: the project's version and the build id it was configured with. A
// replay plays only on the build that recorded it.
const char* BuildVersion();

struct Replay {
  static constexpr int kFormat = 1;
  // The replay folder keeps this many; the oldest go first.
  static constexpr size_t kKept = 20;

  struct Device {
    std::string platform = "desktop";
    std::string language = "en";
    std::string region = "US";
    bool offline = false;
    std::string ads;
    std::string backend;
  };
  // One thing fed before frame `frame`'s step.
  struct Input {
    enum class Kind {
      Key,
      PointerDown,
      PointerMove,
      PointerUp,
      Tap,
      GamepadAxis,
      Axis,
      AxisOff,
      Command,
      Focus
    };
    uint32_t frame = 0;
    Kind kind = Kind::Key;
    lk::Key key = lk::Key::Up;
    bool down = false;  // Key; Focus: whether the window has the focus after it
    int losses = 0;     // Focus: times the window lost the focus since the last report
    Vec2 at{0.0f};      // pointer and tap positions, axes
    std::string text;   // Tap: the control it hit ("" for none); Command: the script line
  };
  struct End {
    long long frames = 0;
    uint64_t eventLines = 0;
    std::string eventHash;
    std::vector<PreferencesStore::Entry> prefs;
    // Where the active object tagged Player stood after the last frame; none without one.
    std::optional<Vec3> player;
  };

  std::string version;
  std::string scene;
  std::optional<uint64_t> seed;  // none: the run kept the generators' default seeds
  int fps = 60;
  // Whether a kill held game time (window play on the real clock does, fixed steps do not).
  bool hitStop = false;
  int width = 540;
  int height = 960;
  Device device;
  std::vector<PreferencesStore::Entry> prefs;
  std::vector<float> steps;   // one a frame
  std::vector<Input> inputs;  // in frame order
  End end;
};

// Reads and checks every field; false with `error` naming the file and what is wrong. A
// replay of another build version is refused naming both.
bool ReadReplay(const std::filesystem::path& file, Replay& out, std::string& error);
// Writes the file whole (through a temporary beside it); false with `error` set.
bool WriteReplay(const Replay& replay, const std::filesystem::path& file, std::string& error);

// Where window runs keep their replays: "replays" beside the preferences store.
std::filesystem::path ReplayFolder(const std::string& prefsPath);
// A new file name in `folder` for a replay started now.
std::filesystem::path NextReplayFile(const std::filesystem::path& folder);
// Removes the oldest replays in `folder` so that one more makes at most Replay::kKept.
void MakeRoomForReplay(const std::filesystem::path& folder);

// A digest of event lines, to tell whether two runs logged the same events.
class EventDigest {
 public:
  void Add(const std::string& line);
  uint64_t lines() const { return lines_; }
  std::string hex() const;

 private:
  uint64_t hash_ = 1469598103934665603ull;
  uint64_t lines_ = 0;
};

// Collects a run's input while it is set on the world's Input. Reserves a round's worth up
// front, so recording does not allocate frame by frame.
class ReplayRecorder : public InputRecorder {
 public:
  static constexpr size_t kReservedFrames = 60 * 600;
  static constexpr size_t kReservedInputs = 8192;

  explicit ReplayRecorder(Replay start);
  void Attach(World& world);
  void Detach(World& world);
  // Before the step of frame `frame` (the frames completed so far).
  void SetFrame(uint32_t frame) { frame_ = frame; }
  // A script command that ran (press, call, set, role).
  void Command(const std::string& text);
  // The window lost the focus `losses` times since the last report and now has it or not.
  void Focus(int losses, bool focused);
  void FrameDone(float step) { replay_.steps.push_back(step); }
  void Fed(Kind kind, Key key, const Vec2& at) override;

  Replay& replay() { return replay_; }

 private:
  Replay replay_;
  World* world_ = nullptr;
  uint32_t frame_ = 0;
};

// Feeds a replay's input back frame by frame.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
  const Replay& replay() const { return replay_; }
  bool HasFrame(long long frame) const { return frame < static_cast<long long>(replay_.steps.size()); }
  float Step(long long frame) const { return replay_.steps[static_cast<size_t>(frame)]; }
  // Feeds everything recorded before frame `frame`'s step; false with `error` when a
  // recorded script command fails.
  bool Feed(World& world, long long frame, std::string& error);

 private:
  Replay replay_;
  size_t next_ = 0;
};

}  // namespace lk
