/*
 * Drives one run of the game from its first scene to its exit code. Record or Play comes first,
 * then Start, then for each frame BeforeFrame, a world step made by the caller, and AfterFrame.
 * The frame count ties these together: it is the index the recorder is given, the replay is fed by
 * and the limits are tested against. A run ends through Finish, which writes the recording or
 * compares a fully played replay with its recorded events, preferences and player position.
 */
#include "app/Session.h"

#include <fmt/format.h>

#include <cstdio>
#include <variant>

#include "app/RunFiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/FXManager.h"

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
  // Stretched along the bottom edge, as wide as the canvas less 16: on a canvas 1280 wide the line
  // takes 1264, with 8 free at each side.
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

void Session::Record(Replay start, std::filesystem::path file, bool required) {
  recorder_ = std::make_unique<ReplayRecorder>(std::move(start));
  recordFile_ = std::move(file);
  recordRequired_ = required;
  events_ = std::make_unique<EventLogCapture>();
  recorder_->Attach(*world_);
  focusLossesSeen_ = Platform().focusLosses();
  focusSeen_ = Platform().hasFocus();
  // Start sets this same hook when it creates the automation after Record, so either order of the
  // two works.
  if (automation_) automation_->acted = [this](const automation::Command& c) { recorder_->Command(c.text); };
}

void Session::Play(Replay replay, std::string origin) {
  player_ = std::make_unique<ReplayPlayer>(std::move(replay));
  replayOrigin_ = std::move(origin);
  events_ = std::make_unique<EventLogCapture>();
}

void Session::CancelRecording() {
  if (recorder_) recorder_->Detach(*world_);
  recorder_.reset();
  events_.reset();
  // The hook uses recorder_, which is now null, so it must go too.
  if (automation_) automation_->acted = nullptr;
}

Session::~Session() {
  // Left to member order, the world would be destroyed after the recorder, the player and the
  // event capture; hence the detach here and the explicit reset below.
  if (recorder_) recorder_->Detach(*world_);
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
  if (recorder_ && automation_)
    automation_->acted = [this](const automation::Command& c) { recorder_->Command(c.text); };
  // A kill held game time in the recorded run only if it was played on the real clock.
  if (player_) FXManager::SetHitStopAllowed(player_->replay().hitStop);

  // The window frontend sets the size it really got once it opens.
  Screen::SetSize(options_.width, options_.height);
  SceneLoader::Install(*world_);
  std::string scene = options_.scene;
  // Only the default scene is replaced; one named in the options is kept, and a failed load ends
  // the run.
  if (!options_.sceneGiven && SceneLoader::SceneFile(scene).empty()) {
    // Until the game scene exists, runs start in an empty one.
    Log::Warningf("no scene \"{}\" under the assets folder yet: running an empty scene", scene);
    scene = "empty";
    if (SceneLoader::SceneFile(scene).empty()) return true;
  }
  scene_ = scene;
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

// Call it after Play and Start: they create player_ and automation_, and a run with either must
// not get the demo limit.
void Session::SetDemoLimit() {
  if (!automation_ && !player_ && !options_.frames && !secondsLimit_) secondsLimit_ = kDemoSeconds;
}

bool Session::LimitReached() const {
  if (options_.frames && frames_ >= *options_.frames) return true;
  // The slack absorbs rounding in the summed float steps. At 50 fps a step is about 0.0199999996,
  // so 500 frames add up to 9.9999998 and still meet a limit of 10; without it a 501st frame would
  // run.
  if (secondsLimit_ && seconds_ + 1e-6 >= *secondsLimit_) return true;
  return false;
}

void Session::Finish(int code) {
  // The first call decides: a Stop(0) after a failure leaves the exit code at 1 and does not write
  // the recording again.
  if (finished_) return;
  finished_ = true;
  // The recording is written whatever the code is, but a failed write turns a 0 into 1 only when
  // the recording is required.
  if (recorder_ && !WriteRecording() && recordRequired_ && code == 0) code = 1;
  // A replay cut short by --frames or --seconds has no end to compare.
  if (player_ && code == 0 && !player_->HasFrame(frames_) && !CheckReplayEnd()) code = 1;
  exitCode_ = code;
}

namespace {

// Takes the first active object with the tag that is not about to be destroyed; nullopt when there
// is none.
std::optional<Vec3> PlayerAt(World& world) {
  for (GameObject* go : world.ObjectsTagged("Player"))
    if (go->activeInHierarchy() && !go->destroyRequested()) return go->transform().position();
  return std::nullopt;
}

std::string PlaceText(const std::optional<Vec3>& p) {
  return p ? fmt::format("({}, {}, {})", p->x, p->y, p->z) : std::string("nowhere");
}

// The recording and the check both use this, so the two sides are serialised alike. The replace
// handler substitutes invalid UTF-8, where dump would otherwise throw.
EventDigest Digest(const EventLogCapture& events) {
  EventDigest digest;
  // As the events file writes them.
  for (const nlohmann::ordered_json& e : events.events())
    digest.Add(e.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  return digest;
}

// Keeps the order given, so two lists match only in the same order. Strings are quoted to tell
// them from numbers: text 5 gives key="5", number 5 gives key=5.
std::string PrefsText(const std::vector<PreferencesStore::Entry>& entries) {
  std::string out;
  for (const PreferencesStore::Entry& e : entries) {
    out += out.empty() ? "" : ", ";
    out += e.key + "=";
    std::visit(
        [&](const auto& v) {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
            out += "\"" + v + "\"";
          else
            out += fmt::format("{}", v);
        },
        e.value);
  }
  return out;
}

}  // namespace

bool Session::WriteRecording() {
  recorder_->Detach(*world_);
  // An optional recording of a run that finished no frame is dropped, and that counts as success.
  if (!recordRequired_ && frames_ == 0) return true;
  Replay& r = recorder_->replay();
  r.scene = scene_;
  r.width = Screen::width();
  r.height = Screen::height();
  r.hitStop = FXManager::hitStopAllowed();
  r.end.frames = frames_;
  const EventDigest digest = Digest(*events_);
  r.end.eventLines = digest.lines();
  r.end.eventHash = digest.hex();
  r.end.prefs = Prefs().Entries();
  r.end.player = PlayerAt(*world_);
  std::string error;
  if (!recordRequired_) MakeRoomForReplay(recordFile_.parent_path());
  if (!WriteReplay(r, recordFile_, error)) {
    Log::Error("replay: " + error);
    return false;
  }
  Log::Infof("replay of {} frames written to {}", frames_, recordFile_.string());
  return true;
}

bool Session::CheckReplayEnd() {
  const Replay::End& want = player_->replay().end;
  const EventDigest digest = Digest(*events_);
  const std::vector<PreferencesStore::Entry> prefs = Prefs().Entries();
  // Events, preferences and position are checked in that order, and only the first difference is
  // reported. The position must match with no tolerance.
  std::string differs;
  if (digest.lines() != want.eventLines || digest.hex() != want.eventHash)
    differs = fmt::format("{} event lines (digest {}) where the recording had {} ({})", digest.lines(),
                          digest.hex(), want.eventLines, want.eventHash);
  else if (PrefsText(prefs) != PrefsText(want.prefs))
    differs = "the preferences ended as " + PrefsText(prefs) + " where the recording ended with " +
              PrefsText(want.prefs);
  else if (const std::optional<Vec3> at = PlayerAt(*world_); at != want.player)
    differs =
        "the player ended at " + PlaceText(at) + " where the recording ended at " + PlaceText(want.player);
  if (!differs.empty()) {
    Log::Errorf("replay {}: the run differs from the recording: {}", replayOrigin_, differs);
    return false;
  }
  std::printf("replay: %lld frames, %llu event lines: the same end as recorded\n", frames_,
              static_cast<unsigned long long>(digest.lines()));
  return true;
}

void Session::Stop(int exitCode) { Finish(exitCode); }

bool Session::BeforeFrame() {
  if (finished_) return false;
  if (frameHook) frameHook(*world_, frames_);
  // The window reports its focus to the platform, not the input; the game pauses on a loss.
  if (recorder_ && (Platform().focusLosses() != focusLossesSeen_ || Platform().hasFocus() != focusSeen_)) {
    // Losses are passed as the increase since the last record: 2 seen and 3 now gives 1. The count
    // is compared too, because focus lost and regained between frames leaves the flag unchanged.
    recorder_->Focus(Platform().focusLosses() - focusLossesSeen_, Platform().hasFocus());
    focusLossesSeen_ = Platform().focusLosses();
    focusSeen_ = Platform().hasFocus();
  }
  if (player_) {
    std::string error;
    // Feed runs before the end test, so it is also called for the index just past the last frame.
    // With 3 recorded frames, 0 to 2 are stepped and at 3 the run finishes.
    if (!player_->Feed(*world_, frames_, error)) {
      Log::Errorf("replay {}: {}", replayOrigin_, error);
      Finish(1);
      return false;
    }
    if (!player_->HasFrame(frames_)) {
      Finish(0);
      return false;
    }
  }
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
        // From here on the automation is no longer called; a run with a limit goes on until it
        // reaches that limit.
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
  // FrameDone belongs to the frame just stepped, so it precedes the increment; SetFrame then gives
  // the recorder the index of the coming frame.
  if (recorder_) recorder_->FrameDone(world_->time().unscaledDeltaTime);
  ++frames_;
  if (recorder_) recorder_->SetFrame(static_cast<uint32_t>(frames_));
  // A sum of steps, not a clock reading: a replay adds the step the world took, other runs add the
  // fixed one.
  seconds_ += player_ ? world_->time().unscaledDeltaTime : fixedStep();
  // A write refused after the store opened (the disk full, say): the player is told as at open.
  if (!storeNoticeShown_ && !Prefs().writeProblem().empty()) {
    ShowStoreNotice(*world_, Prefs().writeProblem());
    storeNoticeShown_ = true;
  }
  if (automation_ && !scriptDone_) automation_->AfterFrame(*world_);
}

}  // namespace lk
