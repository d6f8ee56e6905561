#include "app/Session.h"

#include <cstdio>

#include "app/RunFiles.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace lk {
namespace {

// A line along the bottom of the screen, over every scene of the run, when progress cannot be
// saved: the player must not believe it is.
void ShowStoreNotice(World& world, const std::string& problem) {
  GameObject& root = world.CreateObject("Store Notice");
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = 1000;
  GameObject& line = world.CreateObject("Store Notice Line", &root.transform());
  RectTransform& rect = line.AddComponent<RectTransform>();
  rect.SetAnchorMin({0.0f, 0.0f});
  rect.SetAnchorMax({1.0f, 0.0f});
  rect.SetPivot({0.5f, 0.0f});
  rect.SetSizeDelta({-16.0f, 40.0f});
  rect.SetAnchoredPosition({0.0f, 8.0f});
  Text& text = line.AddComponent<Text>();
  text.text = "Progress is not saved this run (" + problem + ")";
  text.fontSize = 11;
  text.alignment = TextAnchor::LowerCenter;
  world.DontDestroyOnLoad(&root);
}

}  // namespace

Session::Session(const AppOptions& options) : options_(options), world_(std::make_unique<World>()) {
  if (options_.seconds) secondsLimit_ = options_.seconds;
}

Session::~Session() {
  // Components say goodbye (OnDisable, OnDestroy) while the services they use still exist.
  world_.reset();
}

bool Session::Start() {
  if (!options_.script.empty()) {
    automation::Script script;
    std::string error;
    if (!automation::LoadScript(options_.script, script, error)) {
      Log::Error(error);
      Finish(1);
      return false;
    }
    // Refused before the first frame, as the options' outputs are, rather than midway.
    for (const automation::Command& c : script.commands) {
      if (c.op != automation::Op::Screenshot) continue;
      const std::string who = script.origin + ":" + std::to_string(c.line) + ": screenshot";
      if (std::string clash = TheRunFiles().Check(who, c.name); !clash.empty()) {
        Log::Error(clash);
        Finish(1);
        return false;
      }
    }
    automation_ = std::make_unique<Automation>(std::move(script));
  }

  // The window frontend sets the size it really got once it opens.
  Screen::SetSize(options_.width, options_.height);
  SceneLoader::Install(*world_);
  std::string scene = options_.scene;
  if (!options_.sceneGiven && SceneLoader::SceneFile(scene).empty()) {
    // Until the game scene exists, runs start in an empty one.
    Log::Warningf("no scene \"{}\" under the assets folder yet: running an empty scene", scene);
    scene = "empty";
    if (SceneLoader::SceneFile(scene).empty()) return true;
  }
  if (!world_->LoadSceneNow(scene)) {
    Finish(1);
    return false;
  }
  if (!Prefs().problem().empty()) {
    ShowStoreNotice(*world_, Prefs().problem());
    storeNoticeShown_ = true;
  }
  return true;
}

void Session::SetDemoLimit() {
  if (!automation_ && !options_.frames && !secondsLimit_) secondsLimit_ = kDemoSeconds;
}

bool Session::LimitReached() const {
  if (options_.frames && frames_ >= *options_.frames) return true;
  if (secondsLimit_ && seconds_ + 1e-6 >= *secondsLimit_) return true;
  return false;
}

void Session::Finish(int code) {
  if (finished_) return;
  finished_ = true;
  exitCode_ = code;
}

void Session::Stop(int exitCode) { Finish(exitCode); }

bool Session::BeforeFrame() {
  if (finished_) return false;
  if (LimitReached()) {
    if (automation_ && !scriptDone_ && automation_->pendingLine() > 0)
      Log::Warningf("{}:{}: the run reached its time limit before this line finished", options_.script,
                    automation_->pendingLine());
    Finish(0);
    return false;
  }
  if (automation_ && !scriptDone_) {
    switch (automation_->BeforeFrame(*world_)) {
      case Automation::Status::Running:
        break;
      case Automation::Status::Failed:
        Log::Error(automation_->failure());
        Finish(1);
        return false;
      case Automation::Status::Quit:
        Finish(0);
        return false;
      case Automation::Status::Finished:
        scriptDone_ = true;
        // Without limits the run ends with its script.
        if (!options_.frames && !secondsLimit_) {
          Finish(0);
          return false;
        }
        break;
    }
  }
  return true;
}

void Session::AfterFrame() {
  ++frames_;
  seconds_ += fixedStep();
  // A write refused after the store opened (the disk full, say): the player is told as at open.
  if (!storeNoticeShown_ && !Prefs().writeProblem().empty()) {
    ShowStoreNotice(*world_, Prefs().writeProblem());
    storeNoticeShown_ = true;
  }
  if (automation_ && !scriptDone_) automation_->AfterFrame(*world_);
}

}  // namespace lk
