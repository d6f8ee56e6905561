/*
 * Stops and restarts game time through the world's time scale, with paused_ deciding whether a
 * call acts at all. Update polls the back button and the platform's count of focus losses and
 * turns them into TogglePause and Pause. OnDisable goes through Resume, so the saved scale is
 * handed back on that path too.
 */
#include "game/ui/PauseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "game/match/EventsManager.h"
#include "game/match/FXManager.h"

namespace lk {

LK_REGISTER_COMPONENT(PauseMenu)

InstanceSlot<PauseMenu> PauseMenu::instance;

void PauseMenu::Describe(Schema& s) {
  s.Setting("pausePanel", &PauseMenu::pausePanel);
  s.Setting("pauseButton", &PauseMenu::pauseButton);
  s.ReadOnly("isPaused", &PauseMenu::paused_);
  s.ReadOnly("timeScaleBefore", &PauseMenu::timeScaleBefore_);
  s.Operation("Pause", &PauseMenu::Pause);
  s.Operation("Resume", &PauseMenu::Resume);
  s.Operation("TogglePause", &PauseMenu::TogglePause);
}

void PauseMenu::Awake() { instance = this; }

void PauseMenu::OnEnable() {
  // Only losses from now on pause; one from before this scene is old news.
  focusLossesSeen_ = Platform().focusLosses();
  ShowPauseButton();
}

void PauseMenu::OnDisable() { Resume(); }

void PauseMenu::Pause() {
  // A second Pause would save the 0 set by the first, and Resume would then leave the game frozen.
  if (paused_) return;
  paused_ = true;
  FXManager::EndAnyHitStop();  // a hit-stop's hold must not be what Resume brings back
  timeScaleBefore_ = world().time().timeScale;
  world().time().timeScale = 0.0f;
  if (GameObject* panel = pausePanel.get()) panel->SetActive(true);
  ShowPauseButton();
}

void PauseMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  world().time().timeScale = timeScaleBefore_;
  if (GameObject* panel = pausePanel.get()) panel->SetActive(false);
  ShowPauseButton();
}

void PauseMenu::TogglePause() {
  if (paused_)
    Resume();
  else
    Pause();
}

void PauseMenu::Update() {
  // Handled before the focus check: if both come in one frame while paused, the toggle resumes and
  // the loss pauses again.
  if (Input* input = Input::Of(world()); input && input->backPressed()) TogglePause();
  // The count starts again when the platform services are replaced (tests do), which is
  // no loss.
  const int losses = Platform().focusLosses();
  if (losses != focusLossesSeen_) {
    const bool lost = losses > focusLossesSeen_;
    // Taken over on a drop too: after 3 falls to 0, the next loss counts 1 and pauses.
    focusLossesSeen_ = losses;
    if (lost) Pause();
  }
  ShowPauseButton();
}

void PauseMenu::ShowPauseButton() {
  GameObject* button = pauseButton.get();
  if (!button) return;
  const EventsManager* round = EventsManager::instance.get();
  const bool shown = !paused_ && round && round->hasRoundStarted;
  // Runs every frame, so SetActive is called only on a change.
  if (button->activeSelf() != shown) button->SetActive(shown);
}

}  // namespace lk
