#pragma once
// A tappable interface button. A press calls the operations bound in scene data
// (`onClick`, in order), then the listeners added from code, in the order added.
//
// Press() is what a tap on the button does, and what the automation's `press NAME`
// calls through the operation "Press": it does nothing on a button that is not
// interactable or not active and enabled. After a press the process-wide press hook,
// if one is set, hears of it (the game gives every tap its sound there).
//
// A press also gives the button a squeeze: from the frame's per-frame updates on (after
// the frame's taps were taken, so the tap itself meets the button at its full size), the
// button shrinks to kPressScale of its scale, holds there a moment and springs back, on
// real time so it works on a paused screen. It ends exactly at the scale it had, and a
// button hidden meanwhile gets that scale back at once.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/OperationBinding.h"

namespace lk {

class Button final : public Component {
  LK_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<OperationBinding> onClick;

  static constexpr float kPressScale = 0.92f;
  static constexpr float kPressHoldSeconds = 0.06f;
  static constexpr float kPressSpringSeconds = 0.16f;

  Button() = default;

  // True when the press happened.
  bool Press();
  int pressCount() const { return pressCount_; }
  // The squeeze's share of the button's scale now (1 when at rest).
  float pressScale() const { return pressScale_; }

  // A listener keyed by `owner`, so RemoveListeners(owner) can take it off again.
  template <class T>
  void AddListener(const T* owner, std::function<void()> fn) {
    listeners_.Add(Callback(owner, std::move(fn)));
  }
  void AddListener(std::function<void()> fn) { listeners_.Add(Callback(this, std::move(fn))); }
  void AddListener(Callback c) { listeners_.Add(std::move(c)); }
  template <class T>
  void RemoveListeners(const T* owner) {
    listeners_.RemoveAll(owner);
  }
  size_t listenerCount() const { return listeners_.Count(); }

  using PressHook = void (*)(Button&);
  // nullptr takes the hook off.
  static void SetPressHook(PressHook hook);

  static void Describe(Schema& s);
  void Update() override;
  void OnDisable() override;

 private:
  void EndSqueeze();

  Event listeners_;
  int pressCount_ = 0;
  // Seconds into the squeeze; below 0 when none runs (or one is due to start).
  float squeezeTime_ = -1.0f;
  bool squeezeDue_ = false;
  float pressScale_ = 1.0f;
  Vec3 restScale_{1.0f};
};

}  // namespace lk
