#pragma once
// One run of the game, whatever draws it: the world with its scene loaded, the automation
// script and the run limits. A frontend asks BeforeFrame whether to run another frame,
// steps the world, and reports the frame with AfterFrame.
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/Automation.h"
#include "engine/core/World.h"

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
};

}  // namespace lk
