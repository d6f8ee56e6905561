#pragma once
// Runs an AnimatorController on a scene object: parameter values, the current state
// and its clip time, transitions and the clip's timed events.
//
// When it runs: every frame, after the waiting routines and physics (step 5 of the
// frame, the AnimationSystem), by the frame's game time times `speed` (real time
// when `unscaledTime`). Parameters set anywhere earlier in the frame, triggers from
// trigger contacts included, are seen in the same frame.
//
// Each frame:
//   - no transition is taken while a transition's blend (its duration) runs; the new
//     state plays from its start during the blend, the old one stops at once;
//   - otherwise the transitions are tried in order ("Any" first, then the current
//     state's): one is taken when all its conditions hold and, if it has an exit
//     time, the state has reached it. For a looping clip an exit time below 1 comes
//     round once per loop and counts only in the frame it is crossed; any other exit
//     time holds from the moment it is reached on;
//   - a large step is cut at every exit time and blend end, so a state reached in the
//     middle of a step plays the rest of it (at most 8 transitions per frame);
//   - taking a transition resets the triggers its conditions use. A trigger no
//     transition can take stays set until one can, or until ResetTrigger.
// Clip events fire once per play of the clip (once per loop when it loops), in time
// order, even when one step crosses several. An event calls the operation of that
// name on every component of this object that describes it (Describe), passing the
// event's string parameter to operations that take one; an event that no component
// answers logs a warning once per name.
//
// Disabling the component (or its object) forgets the state: parameters go back to
// their defaults and the default state starts again when it is next enabled.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace lk {

class Animator : public Component {
  LK_COMPONENT(Animator)
 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1.0f;
  bool unscaledTime = false;

  // Room made at construction, when the scene loads: an animator first enabled mid-round
  // (a generator's lamp) allocates nothing for its first event or idle list of transitions
  // while they stay within these sizes. OnEnable makes more room for larger controllers.
  Animator() {
    dispatchTargets_.reserve(8);
    idleExits_.reserve(16);
  }

  // Parameters. An unknown name, or a value of the wrong type, logs a warning once
  // and changes nothing; triggers also answer to SetBool / GetBool.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const { return GetBool(name); }

  // Jumps to a state at once, at a normalised time, with no blend. Unknown states
  // log a warning and change nothing.
  void Play(std::string_view state, float normalizedTime = 0.0f);

  bool HasState(std::string_view state) const;
  bool IsInState(std::string_view state) const;
  // Empty without a controller.
  const std::string& currentStateName() const;
  // Seconds into the current state's clip (growing past its length).
  float stateTime() const;
  // stateTime over the clip's length: 2.25 is a quarter into the third loop.
  float normalizedTime() const;
  bool isInTransition() const;

  // Advances by `dt` seconds before `speed`; the AnimationSystem calls this once per frame.
  void Evaluate(float dt);

  static void Describe(Schema& s);
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct Runtime {
    const AnimatorController* initializedFor = nullptr;
    std::vector<Value> values;
    int state = -1;
    float time = 0.0f;              // seconds of state time
    long long loop = 0;             // loop whose events are being fired
    size_t nextEvent = 0;           // next event to fire in that loop
    float blendLeft = 0.0f;         // seconds of animator time
    unsigned long long serial = 0;  // bumped when something outside the step changes the state
    // Bumped whenever a parameter's value changes (bit for bit) or a transition is taken.
    unsigned long long changes = 0;
    // The parameter values, state and transition list at which no transition without an
    // exit time could be taken: until one of them changes only those with one are tried.
    unsigned long long idleChanges = 0;
    int idleState = -2;
    const AnimatorTransition* idleList = nullptr;
    size_t idleCount = 0;
    // The clip whose children NotePosed last went through, with its lists' lengths and
    // posed_'s then.
    const AnimationClipInfo* notedClip = nullptr;
    size_t notedLean = 0, notedSquash = 0, notedPosed = 0;
  };

  // Ready to run (state set up for the controller); false without a usable controller.
  bool EnsureRuntime() const {
    const AnimatorController* c = rt_.initializedFor;
    return (c && c == controller.get() && !c->states.empty()) || SetUpRuntime();
  }
  bool SetUpRuntime() const;
  // The parameter's index, or -1 after a warning.
  int Param(std::string_view name, AnimatorParameterType want, const char* op) const;
  void Enter(int state, float time);
  bool Eligible(const AnimatorTransition& t, float t0, float t1) const;
  int PickTransition(float t0, float t1) const;
  // Stores a parameter's new value, noting whether it changed.
  template <class T>
  void Store(T& slot, T value);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void Take(const AnimatorTransition& t);
  // The next exit point after `t` of the current state's exit-time transitions; < 0 for none.
  float NextExitPoint(float t) const;
  // False when the step must stop (the animator was disabled or its state was changed).
  bool FireEventsUpTo(float t);
  void Dispatch(const AnimationEvent& e, const AnimatorState& from);
  // True the first time a warning of this kind about this name comes up.
  bool FirstWarning(std::string_view kind, std::string_view what) const;
  void Publish();
  // Notes the named children's resting poses the first time each is named.
  void NotePosed(const std::vector<std::string>& children);
  // Poses the noted children for the current state's clip: its lean children tipped
  // forward by `degrees`, its squash children scaled and lifted by `squash`, every
  // other noted child at rest. Skips the writes when nothing changed.
  void ApplyPose(const AnimationClipInfo* clip, int key, float degrees, const SquashKey& squash);

  struct PosedChild {
    std::string name;
    Ref<Transform> transform;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
  };

  mutable Runtime rt_;
  std::vector<PosedChild> posed_;
  // The transitions to try while rt_'s idle key holds: those with an exit time, in order.
  mutable std::vector<int> idleExits_;
  // Which of posed_ the clip rt_.notedClip names leans (bit 0) and squashes (bit 1).
  std::vector<unsigned char> poseRoles_;
  // The pose now applied: the state it came from (-1 for the resting pose), the lean
  // and the squash.
  int poseKey_ = -1;
  float leanDegrees_ = 0.0f;
  SquashKey squash_;
  mutable std::set<std::string, std::less<>> warned_;
  // Kept between events so that firing one takes no memory once warm; a handler that
  // fires another event of this animator gets a list of its own.
  std::vector<Component*> dispatchTargets_;
  bool dispatching_ = false;
  // Mirrors for the automation script and tools.
  std::string stateName_;
  float normalizedTime_ = 0.0f;
};

}  // namespace lk
