#pragma once
// A tappable interface button. A press calls the operations bound in scene data
// (`onClick`, in order), then the listeners added from code, in the order added.
//
// Press() is what a tap on the button does, and what the automation's `press NAME`
// calls through the operation "Press": it does nothing on a button that is not
// interactable or not active and enabled. After a press the process-wide press hook,
// if one is set, hears of it (the game gives every tap its sound there).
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

  Button() = default;

  // True when the press happened.
  bool Press();
  int pressCount() const { return pressCount_; }

  // A listener keyed by `owner`, so RemoveListeners(owner) can take it off again.
  template <class T>
  void AddListener(const T* owner, std::function<void()> fn) {
    listeners_.Add(Callback(owner, std::move(fn)));
  }
  void AddListener(std::function<void()> fn) { listeners_.Add(Callback(this, std::move(fn))); }
  void AddListener(Callback c) { listeners_.Add(std::move(c)); }
  bool RemoveListener(const Callback& c) { return listeners_.Remove(c); }
  template <class T>
  void RemoveListeners(const T* owner) {
    listeners_.RemoveAll(owner);
  }
  void RemoveAllListeners() { listeners_.Clear(); }
  size_t listenerCount() const { return listeners_.Count(); }

  using PressHook = void (*)(Button&);
  // nullptr takes the hook off.
  static void SetPressHook(PressHook hook);

  static void Describe(Schema& s);

 private:
  Event listeners_;
  int pressCount_ = 0;
};

}  // namespace lk
