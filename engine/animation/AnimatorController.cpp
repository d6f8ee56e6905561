/*
 * Turns a JSON document into a checked state machine and samples the curves of its clips. FromJson
 * reads the parameters and states first, because transitions name them in the data but are stored
 * as indices into those lists. A Reader wraps each JSON object, and all of them write to one error
 * string, so the first failure ends the load with null and a message naming the path to the part
 * at fault. Keys and events are sorted once while loading, and the sampling functions at the end
 * depend on that order.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/scene/AssetDatabase.h"

namespace lk {

// The first match wins. FromJson calls this before adding a state to refuse a second one of the
// same name, so in a loaded controller a name and an index stand for the same state.
int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

namespace {

// Reads one JSON object, refusing keys it does not know.
class Reader {
 public:
  // Keeps references to the JSON value and the error string, so both must outlive the Reader; only
  // the path is its own copy.
  Reader(const Json& j, std::string where, std::string& error)
      : j_(j), where_(std::move(where)), error_(error) {}

  // Comes first in each reader's chain of checks: the lookups after it expect an object, and a
  // misspelt optional key would otherwise pass unnoticed and leave a default in place.
  bool Object(std::initializer_list<const char*> keys) {
    if (!j_.is_object()) return Fail("expected an object");
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
        return Fail("unknown key \"" + it.key() + "\"");
    return true;
  }
  bool Has(const char* key) const { return j_.contains(key); }
  // The lookup is const and cannot add a missing key, so callers make sure with Has or a required
  // key first.
  const Json& operator[](const char* key) const { return j_[key]; }

  // An absent optional key counts as success and leaves `out` untouched, so the default in the
  // struct stands: a state without "speed" keeps 1.0.
  template <class T>
  bool Get(const char* key, T& out, bool required = false) {
    if (!j_.contains(key)) return required ? Fail(std::string("\"") + key + "\" is required") : true;
    std::string err;
    if (!FieldTraits<T>::Set(out, j_[key], nullptr, err)) return Fail(std::string("\"") + key + "\": " + err);
    return true;
  }
  // Returns false in every case, so a reader can report and leave in one statement. The document's
  // own Reader has an empty path, and its messages get no prefix.
  bool Fail(const std::string& message) {
    error_ = where_.empty() ? message : where_ + ": " + message;
    return false;
  }

 private:
  const Json& j_;
  std::string where_;
  std::string& error_;
};

std::string At(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

bool ReadParameter(const Json& j, const std::string& where, AnimatorParameter& p, std::string& error) {
  Reader r(j, where, error);
  if (!r.Object({"name", "type", "default"}) || !r.Get("name", p.name, true) || !r.Get("type", p.type, true))
    return false;
  if (p.name.empty()) return r.Fail("a parameter needs a name");
  // The type has to be read before the default, since it picks the field the default goes into. A
  // trigger shares the bool field, and the fields of the other types keep zero or false.
  switch (p.type) {
    case AnimatorParameterType::Float:
      return r.Get("default", p.defaultFloat);
    case AnimatorParameterType::Int:
      return r.Get("default", p.defaultInt);
    case AnimatorParameterType::Bool:
      return r.Get("default", p.defaultBool);
    case AnimatorParameterType::Trigger:
      if (r.Has("default")) return r.Get("default", p.defaultBool);
      return true;
  }
  return true;
}

bool ReadState(const Json& j, const std::string& where, AnimatorState& s, std::string& error) {
  Reader r(j, where, error);
  if (!r.Object({"name", "speed", "clip"}) || !r.Get("name", s.name, true) || !r.Get("speed", s.speed))
    return false;
  if (s.name.empty()) return r.Fail("a state needs a name");
  // Without a clip the state keeps the default one: one second long, not looping, with no events
  // or curves.
  if (!r.Has("clip")) return true;
  Reader c(r["clip"], where + ".clip", error);
  if (!c.Object({"name", "length", "loop", "events", "scale", "lean", "squash"}) ||
      !c.Get("length", s.clip.length) || !c.Get("loop", s.clip.loop))
    return false;
  if (s.clip.length < 0.0f) return c.Fail("\"length\" must not be negative");
  if (c.Has("scale")) {
    const Json& keys = c["scale"];
    if (!keys.is_array()) return c.Fail("\"scale\" must be a list");
    for (size_t i = 0; i < keys.size(); ++i) {
      ScaleKey k;
      Reader kr(keys[i], where + ".clip." + At("scale", i), error);
      if (!kr.Object({"time", "value"}) || !kr.Get("time", k.time, true) || !kr.Get("value", k.value, true))
        return false;
      s.clip.scale.push_back(k);
    }
    // Stable, so two keys at the same time keep their written order and make a jump: with 5 and
    // then 10 both at time 1, sampling at 1 gives 5 and just after it gives 10.
    std::stable_sort(s.clip.scale.begin(), s.clip.scale.end(),
                     [](const ScaleKey& a, const ScaleKey& b) { return a.time < b.time; });
  }
  if (c.Has("lean")) {
    Reader l(c["lean"], where + ".clip.lean", error);
    if (!l.Object({"children", "keys"}) || !l.Get("children", s.clip.leanChildren, true)) return false;
    // The list must be there but may be empty; the curve then stays empty and SampleLean answers 0
    // degrees.
    if (!l.Has("keys") || !l["keys"].is_array()) return l.Fail("\"keys\" must be a list");
    const Json& keys = l["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
      LeanKey k;
      Reader kr(keys[i], where + ".clip.lean." + At("keys", i), error);
      if (!kr.Object({"time", "degrees"}) || !kr.Get("time", k.time, true) ||
          !kr.Get("degrees", k.degrees, true))
        return false;
      s.clip.lean.push_back(k);
    }
    std::stable_sort(s.clip.lean.begin(), s.clip.lean.end(),
                     [](const LeanKey& a, const LeanKey& b) { return a.time < b.time; });
  }
  if (c.Has("squash")) {
    Reader q(c["squash"], where + ".clip.squash", error);
    if (!q.Object({"children", "keys"}) || !q.Get("children", s.clip.squashChildren, true)) return false;
    if (!q.Has("keys") || !q["keys"].is_array()) return q.Fail("\"keys\" must be a list");
    const Json& keys = q["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
      SquashKey k;
      Reader kr(keys[i], where + ".clip.squash." + At("keys", i), error);
      // Only the time is required. A key that gives just "lift" has scale 1 on every axis; it does
      // not carry on the scale of the key before it.
      if (!kr.Object({"time", "scale", "lift"}) || !kr.Get("time", k.time, true) ||
          !kr.Get("scale", k.scale) || !kr.Get("lift", k.lift))
        return false;
      s.clip.squash.push_back(k);
    }
    std::stable_sort(s.clip.squash.begin(), s.clip.squash.end(),
                     [](const SquashKey& a, const SquashKey& b) { return a.time < b.time; });
  }
  if (!c.Has("events")) return true;
  const Json& events = c["events"];
  if (!events.is_array()) return c.Fail("\"events\" must be a list");
  for (size_t i = 0; i < events.size(); ++i) {
    AnimationEvent e;
    Reader er(events[i], where + ".clip." + At("events", i), error);
    if (!er.Object({"time", "function", "stringParameter"}) || !er.Get("time", e.time, true) ||
        !er.Get("function", e.function, true))
      return false;
    // The flag records that the key was present, which keeps an empty string given on purpose
    // apart from no parameter at all.
    if (er.Has("stringParameter")) {
      if (!er.Get("stringParameter", e.stringParameter)) return false;
      e.hasStringParameter = true;
    }
    if (e.function.empty()) return er.Fail("an event needs a function");
    s.clip.events.push_back(std::move(e));
  }
  std::stable_sort(s.clip.events.begin(), s.clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return true;
}

bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  using M = AnimatorConditionMode;
  using T = AnimatorParameterType;
  switch (mode) {
    case M::If:
    case M::IfNot:
      return type == T::Bool || type == T::Trigger;
    case M::Greater:
    case M::Less:
      return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual:
      return type == T::Int;
  }
  return false;
}

// Needs the controller's parameters and states already filled in, as it resolves names against
// them.
bool ReadTransition(const Json& j, const std::string& where, const AnimatorController& c,
                    AnimatorTransition& t, std::string& error) {
  Reader r(j, where, error);
  std::string from, to;
  if (!r.Object({"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"}) ||
      !r.Get("from", from, true) || !r.Get("to", to, true) || !r.Get("hasExitTime", t.hasExitTime) ||
      !r.Get("exitTime", t.exitTime) || !r.Get("duration", t.duration) ||
      !r.Get("canTransitionToSelf", t.canTransitionToSelf))
    return false;
  // "Any" needs a branch of its own because kAnyState is -1, the same value FindState returns for
  // an unknown name. Without it a misspelt source state could not be told from a transition that
  // leaves any state.
  if (from == "Any") {
    t.from = AnimatorTransition::kAnyState;
  } else if ((t.from = c.FindState(from)) < 0) {
    return r.Fail("\"from\": no state \"" + from + "\"");
  }
  if ((t.to = c.FindState(to)) < 0) return r.Fail("\"to\": no state \"" + to + "\"");
  if (t.duration < 0.0f) return r.Fail("\"duration\" must not be negative");
  if (t.exitTime < 0.0f) return r.Fail("\"exitTime\" must not be negative");
  if (r.Has("conditions")) {
    const Json& list = r["conditions"];
    if (!list.is_array()) return r.Fail("\"conditions\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      Reader cr(list[i], where + "." + At("conditions", i), error);
      std::string parameter;
      AnimatorCondition cond;
      if (!cr.Object({"parameter", "mode", "threshold"}) || !cr.Get("parameter", parameter, true) ||
          !cr.Get("mode", cond.mode, true) || !cr.Get("threshold", cond.threshold))
        return false;
      // The index is checked before it is used to look up the parameter's type below.
      if ((cond.parameter = c.FindParameter(parameter)) < 0)
        return cr.Fail("no parameter \"" + parameter + "\"");
      const AnimatorParameterType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
      if (!ModeFits(cond.mode, type))
        return cr.Fail("mode \"" + std::string(EnumName(cond.mode)) + "\" does not apply to " +
                       std::string(EnumName(type)) + " parameter \"" + parameter + "\"");
      t.conditions.push_back(cond);
    }
  }
  // An empty "conditions" list counts as none here, just like a missing one.
  if (t.conditions.empty() && !t.hasExitTime)
    return r.Fail("a transition needs conditions or an exit time, or it would be taken at once, every frame");
  return true;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, std::string& error) {
  auto c = std::make_shared<AnimatorController>();
  Reader r(doc, "", error);
  if (!r.Object({"name", "parameters", "states", "transitions", "defaultState"})) return nullptr;
  if (!r.Get("name", c->name)) return nullptr;
  if (r.Has("parameters")) {
    const Json& list = r["parameters"];
    // The comma runs Fail for its message, drops its false and returns a null pointer, since this
    // function does not return a bool.
    if (!list.is_array()) return r.Fail("\"parameters\" must be a list"), nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
      AnimatorParameter p;
      if (!ReadParameter(list[i], At("parameters", i), p, error)) return nullptr;
      // Tested before the push, or the parameter would find itself.
      if (c->FindParameter(p.name) >= 0)
        return r.Fail(At("parameters", i) + ": \"" + p.name + "\" twice"), nullptr;
      c->parameters.push_back(std::move(p));
    }
  }
  // Refusing an empty list also makes the default state's index 0 valid when the document names
  // none.
  if (!r.Has("states") || !r["states"].is_array() || r["states"].empty())
    return r.Fail("\"states\" must be a non-empty list"), nullptr;
  const Json& states = r["states"];
  for (size_t i = 0; i < states.size(); ++i) {
    AnimatorState s;
    if (!ReadState(states[i], At("states", i), s, error)) return nullptr;
    // "Any" is reserved because ReadTransition takes it as the wildcard source before it looks for
    // a state.
    if (c->FindState(s.name) >= 0 || s.name == "Any")
      return r.Fail(At("states", i) + ": state name \"" + s.name + "\" is taken"), nullptr;
    c->states.push_back(std::move(s));
  }
  if (r.Has("defaultState")) {
    std::string d;
    if (!r.Get("defaultState", d)) return nullptr;
    if ((c->defaultState = c->FindState(d)) < 0)
      return r.Fail("\"defaultState\": no state \"" + d + "\""), nullptr;
  }
  if (r.Has("transitions")) {
    const Json& list = r["transitions"];
    if (!list.is_array()) return r.Fail("\"transitions\" must be a list"), nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
      AnimatorTransition t;
      if (!ReadTransition(list[i], At("transitions", i), *c, t, error)) return nullptr;
      c->transitions.push_back(std::move(t));
    }
  }
  return c;
}

namespace {
std::shared_ptr<void> LoadController(const std::filesystem::path&, const Json* doc, std::string& error) {
  if (!doc) return error = "animators are JSON files", nullptr;
  auto c = AnimatorController::FromJson(*doc, error);
  if (c) c->name.clear();  // the database names it after its path
  return c;
}
}  // namespace

LK_REGISTER_ASSET_KIND(AnimatorController, "animators", {".json"}, LoadController)

namespace {
// Linear between keys, held before the first and after the last.
template <class Key, class V>
V SampleKeys(const std::vector<Key>& keys, V Key::*value, float t, bool loop, float length) {
  // A looping time wraps into one loop: 2.25 in a clip of length 1 samples at 0.25. A zero length
  // is left out because fmod by zero gives NaN. Nothing blends the last key back to the first, so
  // a loop whose end values differ jumps at the wrap.
  if (loop && length > 0.0f) t = std::fmod(t, length);
  // Callers rule out an empty list first, as front() needs a key.
  if (t <= keys.front().time) return keys.front().*value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Stops at the first key at or after t, which in sorted keys closes the span around it. With 1
    // at time 0 and 1.2 at time 0.1, t = 0.05 is halfway and gives 1.1.
    if (t > b.time) continue;
    const float span = b.time - a.time;
    return span > 0.0f ? a.*value + (b.*value - a.*value) * ((t - a.time) / span) : b.*value;
  }
  return keys.back().*value;
}
}  // namespace

Vec3 AnimationClipInfo::SampleScale(float t) const {
  return scale.empty() ? Vec3(1.0f) : SampleKeys(scale, &ScaleKey::value, t, loop, length);
}

float AnimationClipInfo::SampleLean(float t) const {
  return lean.empty() ? 0.0f : SampleKeys(lean, &LeanKey::degrees, t, loop, length);
}

// Repeats the key search of SampleKeys because scale and lift are blended together by one eased
// weight, where SampleKeys blends a single field linearly.
SquashKey AnimationClipInfo::SampleSquash(float t) const {
  if (squash.empty()) return SquashKey{};
  if (loop && length > 0.0f) t = std::fmod(t, length);
  if (t <= squash.front().time) return squash.front();
  for (size_t i = 1; i < squash.size(); ++i) {
    const SquashKey& a = squash[i - 1];
    const SquashKey& b = squash[i];
    if (t > b.time) continue;
    const float span = b.time - a.time;
    if (span <= 0.0f) return b;
    // Smoothstep: a breath or a bounce slows at each end instead of turning sharply.
    float u = (t - a.time) / span;
    // Keeps 0, 0.5 and 1 where they are and bends the rest: 0.25 becomes 0.0625 * 2.5 = 0.15625,
    // so a lift going from 0 to 0.1 has reached about 0.016 a quarter of the way in.
    u = u * u * (3.0f - 2.0f * u);
    // The time in the result is the wrapped sample time; before the first key and after the last,
    // the key itself is returned with its own time.
    return SquashKey{t, a.scale + (b.scale - a.scale) * u, a.lift + (b.lift - a.lift) * u};
  }
  return squash.back();
}

}  // namespace lk
