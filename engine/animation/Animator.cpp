/*
 * Runs a controller's state machine for one object: which state plays, how far into its clip it
 * is, which events fire and how the object and its children are posed. Callers write parameters by
 * name, and once a frame AnimationSystem calls Evaluate, which takes transitions, moves the state
 * time in pieces, fires the events passed and publishes name, time and pose. Everything that
 * changes during play sits in rt_, which SetUpRuntime builds for the current controller. Event
 * handlers run in the middle of that walk and may call Play, disable the object or swap the
 * controller, so the walk compares rt_.serial after them and stops when it has moved on.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk {

LK_REGISTER_COMPONENT(Animator)

namespace {
// Bounds a ring of transitions whose conditions all hold: after eight the frame goes on to spend
// its time instead of circling.
constexpr int kMaxTransitionsPerFrame = 8;
// Counts transitions taken as well as time steps; frame time still left after the last segment is
// dropped.
constexpr int kMaxSegmentsPerFrame = 64;
// Loops a single step may fire events for; a longer step skips the events of the rest.
constexpr long long kMaxLoopsPerStep = 1000;
// currentStateName returns a reference, so the empty answer needs an object that outlives the
// call.
const std::string kNoState;

// The loop a state time falls in, kept where a loop count is exact: a time of any size (or
// not a number, at an absurd speed) over a clip of any length stays a count that converts.
double LoopOf(float time, float length) {
  const double loop = std::floor(static_cast<double>(time) / static_cast<double>(length));
  // The comparison is false for a NaN, so it gives 0 just as a negative loop does; infinity is cut
  // to 1e15, which fits a long long.
  return loop >= 0.0 ? std::min(loop, 1e15) : 0.0;
}
}  // namespace

// Const because the getters need the runtime too. Returns false, with the runtime emptied, when
// there is no controller or it has no states; callers must not index states or parameters after
// that.
bool Animator::SetUpRuntime() const {
  const AnimatorController* c = controller.get();
  if (!c || c->states.empty()) {
    rt_ = Runtime{};
    return false;
  }
  // The same controller keeps its state and parameter values; another one, or the null OnDisable
  // leaves here, starts afresh from the defaults.
  if (rt_.initializedFor == c) return true;
  // Carried over the reset and raised, so an Evaluate in progress sees that the runtime under it
  // was replaced.
  unsigned long long serial = rt_.serial + 1;
  rt_ = Runtime{};
  rt_.serial = serial;
  rt_.initializedFor = c;
  // Kept parallel to the controller's parameters: one index serves both lists.
  rt_.values.resize(c->parameters.size());
  for (size_t i = 0; i < c->parameters.size(); ++i) {
    const AnimatorParameter& p = c->parameters[i];
    rt_.values[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  // With three states a default of 5 becomes 2 and a default of -1 becomes 0.
  rt_.state = std::clamp(c->defaultState, 0, static_cast<int>(c->states.size()) - 1);
  return true;
}

// True the first time a kind and name come together, false after that, so a call repeated each
// frame logs once.
bool Animator::FirstWarning(std::string_view kind, std::string_view what) const {
  // Composed on the stack: a warning already given costs no memory when it comes again.
  char buffer[256];
  // Keys are cut at 256 bytes; two names that differ only beyond that share one warning.
  const size_t n = std::min(kind.size() + what.size(), sizeof buffer);
  std::copy_n(kind.data(), std::min(kind.size(), n), buffer);
  if (n > kind.size()) std::copy_n(what.data(), n - kind.size(), buffer + kind.size());
  const std::string_view key(buffer, n);
  if (warned_.find(key) != warned_.end()) return false;
  warned_.emplace(key);
  return true;
}

// Turns a name into an index, or into -1 after a warning. On -1 the setters drop the write and the
// getters answer false or zero.
int Animator::Param(std::string_view name, AnimatorParameterType want, const char* op) const {
  if (!EnsureRuntime()) {
    if (FirstWarning("nocontroller", ""))
      Log::Warning(
          fmt::format("Animator on \"{}\": {}(\"{}\") without a controller", this->name(), op, name));
    return -1;
  }
  int i = controller->FindParameter(name);
  if (i < 0) {
    if (FirstWarning("param:", name))
      Log::Warning(fmt::format("Animator on \"{}\": parameter \"{}\" does not exist", this->name(), name));
    return -1;
  }
  AnimatorParameterType have = controller->parameters[static_cast<size_t>(i)].type;
  // Bools and triggers share the slot b, so each may be used through the other's calls; an Int and
  // a Float are not interchangeable.
  bool boolish = [](AnimatorParameterType t) {
    return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
  }(have);
  bool fits = have == want ||
              (boolish && (want == AnimatorParameterType::Bool || want == AnimatorParameterType::Trigger));
  if (!fits) {
    if (FirstWarning("type:", name))
      Log::Warning(fmt::format("Animator on \"{}\": {}(\"{}\") on a {} parameter", this->name(), op, name,
                               EnumName(have)));
    return -1;
  }
  return i;
}

template <class T>
void Animator::Store(T& slot, T value) {
  // Only a real change raises the count, so writing the same value every frame keeps
  // PickTransition's idle result valid. Comparing bytes lets a NaN equal itself, where != would
  // count a change each time.
  if (std::memcmp(&slot, &value, sizeof(T)) != 0) ++rt_.changes;
  slot = value;
}

void Animator::SetBool(std::string_view n, bool v) {
  if (int i = Param(n, AnimatorParameterType::Bool, "SetBool"); i >= 0)
    Store(rt_.values[static_cast<size_t>(i)].b, v);
}
bool Animator::GetBool(std::string_view n) const {
  int i = Param(n, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && rt_.values[static_cast<size_t>(i)].b;
}
void Animator::SetFloat(std::string_view n, float v) {
  if (int i = Param(n, AnimatorParameterType::Float, "SetFloat"); i >= 0)
    Store(rt_.values[static_cast<size_t>(i)].f, v);
}
float Animator::GetFloat(std::string_view n) const {
  int i = Param(n, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? rt_.values[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
  if (int i = Param(n, AnimatorParameterType::Int, "SetInteger"); i >= 0)
    Store(rt_.values[static_cast<size_t>(i)].i, v);
}
int Animator::GetInteger(std::string_view n) const {
  int i = Param(n, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? rt_.values[static_cast<size_t>(i)].i : 0;
}
// The trigger stays set across frames until a transition that names it is taken or ResetTrigger
// clears it.
void Animator::SetTrigger(std::string_view n) {
  if (int i = Param(n, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
    Store(rt_.values[static_cast<size_t>(i)].b, true);
}
void Animator::ResetTrigger(std::string_view n) {
  if (int i = Param(n, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
    Store(rt_.values[static_cast<size_t>(i)].b, false);
}

bool Animator::HasState(std::string_view s) const { return controller && controller->FindState(s) >= 0; }

bool Animator::IsInState(std::string_view s) const { return EnsureRuntime() && currentStateName() == s; }

const std::string& Animator::currentStateName() const {
  if (!EnsureRuntime()) return kNoState;
  return controller->states[static_cast<size_t>(rt_.state)].name;
}

float Animator::stateTime() const { return EnsureRuntime() ? rt_.time : 0.0f; }

// The state time is not wrapped, so a looping clip halfway through its third loop gives 2.5. A
// clip without length reads as finished, 1.
float Animator::normalizedTime() const {
  if (!EnsureRuntime()) return 0.0f;
  float len = controller->states[static_cast<size_t>(rt_.state)].clip.length;
  return len > 0.0f ? rt_.time / len : 1.0f;
}

bool Animator::isInTransition() const { return EnsureRuntime() && rt_.blendLeft > 0.0f; }

// Does not raise the serial: Play does that itself, while a transition taken by Evaluate must not
// look like outside interference.
void Animator::Enter(int state, float time) {
  rt_.state = state;
  rt_.time = std::max(0.0f, time);
  rt_.blendLeft = 0.0f;
  // Events before the starting time count as passed.
  const AnimationClipInfo& clip = controller->states[static_cast<size_t>(state)].clip;
  const float len = clip.length;
  rt_.loop = clip.loop && len > 0.0f ? static_cast<long long>(LoopOf(rt_.time, len)) : 0;
  // Time into the current loop. At 2.5 in a looping clip of length 1 the loop is 2 and this is
  // 0.5: an event at 0.2 is skipped, one at 0.5 is still to fire. Stopping at the first event not
  // yet passed relies on the list being in time order.
  const float inLoop = rt_.time - static_cast<float>(rt_.loop) * len;
  rt_.nextEvent = 0;
  if (rt_.time > 0.0f)
    while (rt_.nextEvent < clip.events.size() && std::min(clip.events[rt_.nextEvent].time, len) < inLoop)
      ++rt_.nextEvent;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!EnsureRuntime()) {
    if (FirstWarning("nocontroller", ""))
      Log::Warning(fmt::format("Animator on \"{}\": Play(\"{}\") without a controller", name(), state));
    return;
  }
  int s = controller->FindState(state);
  if (s < 0) {
    if (FirstWarning("state:", state))
      Log::Warning(fmt::format("Animator on \"{}\": no state \"{}\"", name(), state));
    return;
  }
  // A normalized 0.5 in a clip of length 2 starts at time 1.
  Enter(s, normalizedTime * controller->states[static_cast<size_t>(s)].clip.length);
  // Tells a running Evaluate or event walk to stop, even when the state played is the one already
  // current.
  ++rt_.serial;
  // Shows the new state and pose at once rather than after the next Evaluate.
  Publish();
}

// All conditions must hold, so a transition without conditions passes. Each condition's parameter
// must be a valid index into the controller's parameters.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = rt_.values[static_cast<size_t>(c.parameter)];
    // Greater and Less read the slot that matches the parameter's type; Equals and NotEqual
    // compare the integer with the rounded threshold, so 2.6 means 3.
    const bool isInt =
        controller->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v.i == static_cast<int>(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

namespace {
// True when the exit time of a looping clip comes round once per loop.
bool Repeats(const AnimatorTransition& t, const AnimationClipInfo& clip) {
  // An exit time of 1 or more is a point in total state time instead: 1.5 on a looping clip of
  // length 2 is reached at 3 and holds from then on.
  return clip.loop && clip.length > 0.0f && t.exitTime < 1.0f;
}
}  // namespace

// Tells whether the exit time allows the transition after the state time went from t0 to t1; the
// conditions are tested separately.
bool Animator::Eligible(const AnimatorTransition& t, float t0, float t1) const {
  if (!t.hasExitTime) return true;
  const AnimationClipInfo& clip = controller->states[static_cast<size_t>(rt_.state)].clip;
  const float point = t.exitTime * clip.length;
  if (!Repeats(t, clip)) return t1 >= point;
  // Crossed in (t0, t1]: the count of points at or before the time went up.
  auto passed = [&](float x) { return x < point ? -1.0 : std::floor((x - point) / clip.length); };
  // With length 2 and exit time 0.25 the points are 0.5, 2.5, 4.5. Going from 2.4 to 2.6 raises
  // the count from 0 to 1, so it is crossed; without movement nothing is.
  return t1 > t0 && passed(t1) > passed(t0);
}

// Returns the index of the first transition that may be taken, or -1. Those from any state come
// before those of the current state, each group in list order.
int Animator::PickTransition(float t0, float t1) const {
  const auto& list = controller->transitions;
  // A transition without an exit time depends only on the parameters and the state: when
  // none could be taken at these, none can now.
  if (rt_.idleChanges == rt_.changes && rt_.idleState == rt_.state && rt_.idleList == list.data() &&
      rt_.idleCount == list.size()) {
    // This list was filled in the same order as the full search, so the same transition wins
    // either way.
    for (int i : idleExits_) {
      const AnimatorTransition& t = list[static_cast<size_t>(i)];
      if (Eligible(t, t0, t1) && ConditionsHold(t)) return i;
    }
    return -1;
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < list.size(); ++i) {
      const AnimatorTransition& t = list[i];
      if (pass == 0) {
        if (t.from != AnimatorTransition::kAnyState) continue;
        // Otherwise a condition that stays true would restart the state again and again.
        if (t.to == rt_.state && !t.canTransitionToSelf) continue;
      } else if (t.from != rt_.state) {
        continue;
      }
      if (Eligible(t, t0, t1) && ConditionsHold(t)) return static_cast<int>(i);
    }
  }
  // Reached only when nothing was picked. The list's address and size are part of the key, so a
  // list that moved or grew is searched in full again.
  rt_.idleChanges = rt_.changes;
  rt_.idleState = rt_.state;
  rt_.idleList = list.data();
  rt_.idleCount = list.size();
  // Transitions with an exit time can become possible just by time passing, so they must be tested
  // even while the parameters rest.
  idleExits_.clear();
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < list.size(); ++i) {
      const AnimatorTransition& t = list[i];
      if (!t.hasExitTime) continue;
      if (pass == 0 ? t.from == AnimatorTransition::kAnyState && (t.to != rt_.state || t.canTransitionToSelf)
                    : t.from == rt_.state)
        idleExits_.push_back(static_cast<int>(i));
    }
  return -1;
}

void Animator::Take(const AnimatorTransition& t) {
  // The triggers below are cleared without Store, so the change is counted here.
  ++rt_.changes;
  for (const AnimatorCondition& c : t.conditions)
    if (controller->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      rt_.values[static_cast<size_t>(c.parameter)].b = false;
  Enter(t.to, 0.0f);
  // Must follow Enter, which zeroes it. While it is above zero Evaluate takes no further
  // transition.
  rt_.blendLeft = t.duration;
}

// The nearest exit point strictly after t, or -1 when there is none. Conditions are ignored: this
// only says where Evaluate must cut its step.
float Animator::NextExitPoint(float t) const {
  const AnimationClipInfo& clip = controller->states[static_cast<size_t>(rt_.state)].clip;
  float best = -1.0f;
  for (const AnimatorTransition& tr : controller->transitions) {
    if (!tr.hasExitTime) continue;
    if (tr.from != rt_.state && tr.from != AnimatorTransition::kAnyState) continue;
    float point = tr.exitTime * clip.length;
    if (Repeats(tr, clip)) {
      // With length 2, exit time 0.25 and t at 2.6 the point moves from 0.5 to 4.5. At exactly 0.5
      // it gives 2.5, so a point just landed on does not come back.
      if (t >= point) point += clip.length * static_cast<float>(std::floor((t - point) / clip.length) + 1.0);
    } else if (point <= t) {
      continue;  // already reached: it holds from then on, nothing to cut at
    }
    // At large times rounding can bring the sum back to t; such a point would make a step of no
    // length.
    if (point > t && (best < 0.0f || point < best)) best = point;
  }
  return best;
}

// Fires, in order, the events not yet fired up to state time t. Returns false as soon as a handler
// has moved the animator elsewhere, and the caller must then leave the rest of the step alone.
bool Animator::FireEventsUpTo(float t) {
  const int state = rt_.state;
  const AnimatorState& st = controller->states[static_cast<size_t>(state)];
  const AnimationClipInfo& clip = st.clip;
  const auto& events = clip.events;
  const float len = clip.length;
  const bool loops = clip.loop && len > 0.0f;
  const unsigned long long serial = rt_.serial;
  const AnimatorController* owner = controller.get();
  // The clip and state references above belong to the controller held at entry, so this is asked
  // after every handler before they are used again.
  auto stillRunning = [&] {
    return isActiveAndEnabled() && controller.get() == owner && rt_.serial == serial && rt_.state == state;
  };
  if (loops) {
    const double now = LoopOf(t, len);
    // From loop 3 to loop 1500 the count jumps straight to 1500; the events of that last loop up
    // to t still fire.
    if (now - static_cast<double>(rt_.loop) > static_cast<double>(kMaxLoopsPerStep)) {
      rt_.loop = static_cast<long long>(now);
      rt_.nextEvent = 0;
    }
  }
  // Once a loop is shorter than the float steps of the state time, base + len may never pass t.
  for (long long passes = 0; passes <= kMaxLoopsPerStep + 1; ++passes) {
    const float base = static_cast<float>(rt_.loop) * len;
    // An event placed beyond the clip's end fires at its end.
    while (rt_.nextEvent < events.size() && base + std::min(events[rt_.nextEvent].time, len) <= t) {
      // Moved on before the handler runs, so the event is not met again if the handler comes back
      // here.
      const AnimationEvent& e = events[rt_.nextEvent++];
      Dispatch(e, st);
      if (!stillRunning()) return false;
    }
    // At exactly the end of a loop the walk goes on: with length 1 and t at 2, an event at 1 fires
    // for the old loop and one at 0 for the new.
    if (!loops || base + len > t) break;
    if (rt_.nextEvent < events.size()) break;  // defensive: cannot happen once every event of the loop fired
    ++rt_.loop;
    rt_.nextEvent = 0;
  }
  return true;
}

// Calls the operation named by the event on every component of this object that has one, and warns
// once when none does.
void Animator::Dispatch(const AnimationEvent& e, const AnimatorState& from) {
  // A handler may add components: walk a copy.
  std::vector<Component*> nested;
  // A dispatch begun inside a handler gets its own list, because the shared one is still being
  // walked.
  std::vector<Component*>& targets = dispatching_ ? nested : dispatchTargets_;
  const bool outermost = !dispatching_;
  dispatching_ = true;
  targets.clear();
  for (const auto& c : gameObject().components())
    if (!c->destroyed()) targets.push_back(c.get());
  bool answered = false;
  for (Component* c : targets) {
    // Asked again here because an earlier handler may have destroyed it after the copy was made.
    if (c->destroyed()) continue;
    const OperationDesc* op = c->schema().FindOperation(e.function);
    if (!op) continue;
    answered = true;
    // The form with a string is used when the event carries one or when the operation has no plain
    // form.
    if (op->callWithString && (e.hasStringParameter || !op->call))
      op->callWithString(*c, e.stringParameter);
    else if (op->call)
      op->call(*c);
  }
  if (outermost) {
    dispatching_ = false;
    targets.clear();
  }
  if (!answered && FirstWarning("event:", e.function))
    Log::Warning(fmt::format("Animator on \"{}\": event \"{}\" of state \"{}\" has no receiver", name(),
                             e.function, from.name));
}

// Spends dt in segments cut at blend ends and exit points, so a transition starts at its exact
// time and the new state gets the rest of the frame.
void Animator::Evaluate(float dt) {
  if (!EnsureRuntime()) return;
  // A negative speed counts as zero. Transitions can still be taken with no time to spend.
  float left = std::max(0.0f, dt * std::max(0.0f, speed));
  const unsigned long long serial = rt_.serial;
  auto changedOutside = [&] { return rt_.serial != serial || !isActiveAndEnabled() || !EnsureRuntime(); };
  float t0 = rt_.time;
  int transitions = 0;
  for (int segment = 0; segment < kMaxSegmentsPerFrame; ++segment) {
    if (rt_.blendLeft <= 0.0f && transitions < kMaxTransitionsPerFrame) {
      int pick = PickTransition(t0, rt_.time);
      if (pick >= 0) {
        Take(controller->transitions[static_cast<size_t>(pick)]);
        ++transitions;
        // The new state has not moved yet, so the old state's span must not count as crossing its
        // exit points.
        t0 = rt_.time;
        continue;
      }
    }
    // Checked after the pick, so an exit point landed on at the very end of the frame is still
    // taken in it.
    if (left <= 0.0f) break;
    const float rate = std::max(0.0f, controller->states[static_cast<size_t>(rt_.state)].speed);
    float step = left;
    float landing = -1.0f;  // an exact state time to land on
    if (rt_.blendLeft > 0.0f) {
      // The blend runs in animator time and the state time at the state's own rate. From 0.2 with
      // rate 2 and an exit at 0.5, the step is 0.15.
      step = std::min(step, rt_.blendLeft);
    } else if (rate > 0.0f) {
      float exit = NextExitPoint(rt_.time);
      if (exit >= 0.0f && (exit - rt_.time) / rate <= step) {
        step = (exit - rt_.time) / rate;
        // Adding step times rate could round to just short of the point, and the exit would be
        // missed.
        landing = exit;
      }
    }
    t0 = rt_.time;
    rt_.time = landing >= 0.0f ? landing : rt_.time + step * rate;
    left -= step;
    if (rt_.blendLeft > 0.0f) rt_.blendLeft = std::max(0.0f, rt_.blendLeft - step);
    // Events up to an exit point fire before the transition there is taken. After outside
    // interference the remaining time is dropped, and Publish shows whatever state is now current.
    if (!FireEventsUpTo(rt_.time) || changedOutside()) break;
  }
  Publish();
}

// Copies name and time into the members the schema exposes, then poses. A state with neither lean
// nor squash sends the children back to rest.
void Animator::Publish() {
  stateName_ = currentStateName();
  normalizedTime_ = normalizedTime();
  if (rt_.state >= 0 && controller && static_cast<size_t>(rt_.state) < controller->states.size()) {
    const AnimationClipInfo& clip = controller->states[static_cast<size_t>(rt_.state)].clip;
    if (!clip.scale.empty()) transform().SetLocalScale(clip.SampleScale(rt_.time));
    const bool leans = !clip.lean.empty(), squashes = !clip.squash.empty();
    if (leans || squashes)
      ApplyPose(&clip, rt_.state, leans ? clip.SampleLean(rt_.time) : 0.0f,
                squashes ? clip.SampleSquash(rt_.time) : SquashKey{});
    else
      ApplyPose(nullptr, -1, 0.0f, SquashKey{});
  }
}

// Records each named child's rest pose once. It must run before the child is first posed, or a
// leaning pose would be taken for rest.
void Animator::NotePosed(const std::vector<std::string>& children) {
  for (const std::string& name : children) {
    if (std::any_of(posed_.begin(), posed_.end(), [&](const PosedChild& c) { return c.name == name; }))
      continue;
    Transform* t = transform().Find(name);
    if (!t) {
      if (FirstWarning("pose ", name)) Log::Warning("no child \"" + name + "\" to lean or squash");
      // The missing child is recorded too, so it is not searched for again.
      posed_.push_back({name, nullptr});
      continue;
    }
    posed_.push_back({name, t, t->localPosition(), t->localRotation(), t->localScale()});
  }
}

void Animator::ApplyPose(const AnimationClipInfo* clip, int key, float degrees, const SquashKey& squash) {
  // Matching names is done only when the clip, its lists or the recorded children change.
  if (clip && (clip != rt_.notedClip || clip->leanChildren.size() != rt_.notedLean ||
               clip->squashChildren.size() != rt_.notedSquash || posed_.size() != rt_.notedPosed)) {
    NotePosed(clip->leanChildren);
    NotePosed(clip->squashChildren);
    rt_.notedClip = clip;
    rt_.notedLean = clip->leanChildren.size();
    rt_.notedSquash = clip->squashChildren.size();
    rt_.notedPosed = posed_.size();
    auto names = [](const std::vector<std::string>& list, const std::string& name) {
      return std::find(list.begin(), list.end(), name) != list.end();
    };
    // One entry per posed child: bit 1 leans, bit 2 is squashed, 3 means both.
    poseRoles_.resize(posed_.size());
    for (size_t k = 0; k < posed_.size(); ++k)
      poseRoles_[k] = static_cast<unsigned char>((names(clip->leanChildren, posed_[k].name) ? 1 : 0) |
                                                 (names(clip->squashChildren, posed_[k].name) ? 2 : 0));
  }
  if (key == poseKey_ && degrees == leanDegrees_ && squash.scale == squash_.scale &&
      squash.lift == squash_.lift)
    return;
  poseKey_ = key;
  leanDegrees_ = degrees;
  squash_ = squash;
  const Quat tip = glm::angleAxis(glm::radians(degrees), Vec3(1.0f, 0.0f, 0.0f));
  // Walks every recorded child, not just this clip's: one posed by the previous state has no role
  // now and returns to rest.
  for (size_t k = 0; k < posed_.size(); ++k) {
    PosedChild& c = posed_[k];
    Transform* t = c.transform.get();
    if (!t) continue;
    const bool leans = clip && (poseRoles_[k] & 1) != 0;
    const bool squashes = clip && (poseRoles_[k] & 2) != 0;
    // Squashed about the object's origin in its upright frame, then tipped about it.
    Vec3 position = c.position;
    Vec3 scale = c.scale;
    if (squashes) {
      // With a factor of 0.5 on y and a lift of 0.1, a child resting at height 2 goes to 1.1.
      // Starting from the recorded rest pose keeps frames from adding up.
      position = squash.scale * position + Vec3(0.0f, squash.lift, 0.0f);
      scale = squash.scale * scale;
    }
    t->SetLocalPosition(leans ? tip * position : position);
    t->SetLocalRotation(leans ? tip * c.rotation : c.rotation);
    t->SetLocalScale(scale);
  }
}

void Animator::OnEnable() {
  if (auto* sys = AnimationSystem::Of(world())) sys->Add(this);
  // Every child any state leans or squashes is noted now, at rest, so no frame of play
  // pays for it.
  if (controller)
    for (const AnimatorState& state : controller->states) {
      if (!state.clip.lean.empty()) NotePosed(state.clip.leanChildren);
      if (!state.clip.squash.empty()) NotePosed(state.clip.squashChildren);
    }
  // Nor for the first event it fires, or the first idle list of transitions it keeps.
  dispatchTargets_.reserve(gameObject().components().size());
  if (controller) idleExits_.reserve(controller->transitions.size());
  // Last, because it may pose the children whose rest was noted above.
  Publish();
}

void Animator::OnDisable() {
  if (auto* sys = AnimationSystem::Of(world())) sys->Remove(this);
  // The next use starts from the default state and parameters; the recorded rest poses stay.
  rt_.initializedFor = nullptr;
}

void Animator::Describe(Schema& s) {
  s.Setting("controller", &Animator::controller);
  s.Setting("speed", &Animator::speed);
  s.Setting("unscaledTime", &Animator::unscaledTime);
  // These two show what Publish last wrote, not a live reading.
  s.ReadOnly("stateName", &Animator::stateName_);
  s.ReadOnly("normalizedTime", &Animator::normalizedTime_);
  s.Operation("SetTrigger", [](Animator& a, const std::string& n) { a.SetTrigger(n); });
  s.Operation("ResetTrigger", [](Animator& a, const std::string& n) { a.ResetTrigger(n); });
  s.Operation("Play", [](Animator& a, const std::string& n) { a.Play(n); });
}

}  // namespace lk
