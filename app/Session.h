#pragma once
// One run of the game, whatever draws it: the world with its scene loaded, the automation
// script and the run limits. A frontend asks BeforeFrame whether to run another frame,
// steps the world, and reports the frame with AfterFrame.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/Automation.h"
#include "app/Replay.h"
#include "engine/core/World.h"
#include "engine/platform/EventLog.h"

namespace lk {

class Session {
 public:
  explicit Session(const AppOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Reads the script and loads the first scene. False, with the message logged, when
  // either is bad; exitCode() is then non-zero.
  bool Start();

  World& world() { return *world_; }
  const AppOptions& options() const { return options_; }
  float fixedStep() const { return 1.0f / static_cast<float>(options_.fps); }
  // The time step of the next frame: the recorded one when playing a replay, else fixedStep.
  float frameStep() const {
    return player_ && player_->HasFrame(frames_) ? player_->Step(frames_) : fixedStep();
  }

  // Before the first frame: the run records its input from the start `start` describes, and
  // writes the replay to `file` when it ends (`required`: a failed write fails the run).
  void Record(Replay start, std::filesystem::path file, bool required);
  // Before Start: the run plays `replay` (read from `origin`) back and checks that it reaches
  // the recorded end.
  void Play(Replay replay, std::string origin);
  // Drops the recording (the window it was for did not open).
  void CancelRecording();
  const ReplayPlayer* player() const { return player_.get(); }
  // Called in BeforeFrame with the world and the frames run so far.
  std::function<void(World&, long long frame)> frameHook;
  // nullptr when the run has no script.
  Automation* automation() { return automation_.get(); }

  // A run with neither a script nor limits stops after this many seconds when headless.
  static constexpr double kDemoSeconds = 10.0;
  void SetDemoLimit();

  // Runs the script commands that are due. False when the run is over.
  bool BeforeFrame();
  void AfterFrame();
  // Ends the run from outside (the window was closed).
  void Stop(int exitCode);

  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }
  long long framesRun() const { return frames_; }
  double secondsRun() const { return seconds_; }

 private:
  void Finish(int code);
  bool LimitReached() const;
  // Writes the recorded replay; false when it could not be written.
  bool WriteRecording();
  // Compares the run with the end the replay recorded; false (logged) when they differ.
  bool CheckReplayEnd();

  AppOptions options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Automation> automation_;
  bool scriptDone_ = false;
  bool storeNoticeShown_ = false;
  bool finished_ = false;
  int exitCode_ = 0;
  long long frames_ = 0;
  double seconds_ = 0;
  std::optional<double> secondsLimit_;
  std::string scene_;  // the scene the run started in
  std::unique_ptr<ReplayRecorder> recorder_;
  // The window's focus as the recording last saw it.
  int focusLossesSeen_ = 0;
  bool focusSeen_ = true;
  std::filesystem::path recordFile_;
  bool recordRequired_ = false;
  std::unique_ptr<ReplayPlayer> player_;
  std::string replayOrigin_;
  // Every event line of a recorded or replayed run, for the replay's end.
  std::unique_ptr<EventLogCapture> events_;
};

}  // namespace lk
