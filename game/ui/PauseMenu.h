#pragma once
// Pausing: Escape (or a phone's back button), the HUD's pause button or the window losing
// the player's attention stop game time and show the pause panel; Resume brings back the
// time scale that was in force before, whatever it was. The interface keeps running on
// real time, so the panel's own buttons still work while everything else stands still.
//
// A pause never outlives this component: when it is disabled (its scene unloads, a
// restart) the time scale is put back, so the next scene does not start frozen.
#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class PauseMenu final : public Component {
  LK_COMPONENT(PauseMenu)
 public:
  static InstanceSlot<PauseMenu> instance;

  Ref<GameObject> pausePanel;
  // Shown only while a round runs: before it there is nothing to pause, after it the
  // end screens have buttons of their own.
  Ref<GameObject> pauseButton;

  bool isPaused() const { return paused_; }
  float timeScaleBefore() const { return timeScaleBefore_; }

  void Pause();
  void Resume();
  void TogglePause();

  static void Describe(Schema& s);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowPauseButton();

  bool paused_ = false;
  float timeScaleBefore_ = 1.0f;
  int focusLossesSeen_ = 0;
};

}  // namespace lk
