#pragma once
// A state machine from data: parameters, states that each play one clip, and the
// transitions between them. Shared by every Animator that names it; the running
// state (parameter values, current state, time) lives in the Animator.
//
// Scene data (assets/animators/NAME.json):
//   {
//     "parameters": [{"name": "isMoving", "type": "bool", "default": false},
//                    {"name": "slash", "type": "trigger"},
//                    {"name": "speed", "type": "float", "default": 0.5},
//                    {"name": "lives", "type": "int", "default": 3}],
//     "states": [{"name": "Idle", "clip": {"length": 1.0, "loop": true}},
//                {"name": "Slash", "speed": 1.0,
//                 "clip": {"length": 0.8, "loop": false,
//                          "events": [{"time": 0.2, "function": "KnifeShow"},
//                                     {"time": 0.4, "function": "Slash"},
//                                     {"time": 0.7, "function": "Say", "stringParameter": "hi"}]}},
//                {"name": "Punch", "clip": {"length": 0.25,
//                                           "scale": [{"time": 0, "value": [1, 1, 1]},
//                                                     {"time": 0.1, "value": [1.2, 1.2, 1]}]}},
//                {"name": "Run", "clip": {"length": 0.6, "loop": true,
//                                         "lean": {"children": ["Body", "Hats"],
//                                                  "keys": [{"time": 0, "degrees": 8}]},
//                                         "squash": {"children": ["Body", "Hats"],
//                                                    "keys": [{"time": 0, "scale": [1.1, 0.9, 1.1]},
//                                                             {"time": 0.3, "lift": 0.1}]}}}],
//     "defaultState": "Idle",            // the first state when absent
//     "transitions": [
//       {"from": "Any", "to": "Slash", "conditions": [{"parameter": "slash", "mode": "If"}]},
//       {"from": "Slash", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1},
//       {"from": "Idle", "to": "Run",
//        "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.1}]}]
//   }
// Condition modes: If / IfNot (bool or trigger), Greater / Less (float or int),
// Equals / NotEqual (int). A transition from "Any" may leave any state but does not
// re-enter the state it leads to unless "canTransitionToSelf" is true. Event times
// are seconds into the clip (clamped to its length). Transitions are tried in the
// order written, those from "Any" before those from the current state.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EnumField.h"
#include "engine/core/SchemaValue.h"
#include "engine/math/Types.h"

namespace lk {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
LK_ENUM_NAMES(AnimatorParameterType, "float", "int", "bool", "trigger")

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
LK_ENUM_NAMES(AnimatorConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual")

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimationEvent {
  float time = 0.0f;  // seconds into the clip
  std::string function;
  std::string stringParameter;
  bool hasStringParameter = false;
};

// A key of a clip's scale curve: the object's local scale at a time into the clip.
struct ScaleKey {
  float time = 0.0f;
  Vec3 value{1.0f};
};

// A key of a clip's lean curve: how far the leaning children tip forward, in degrees.
struct LeanKey {
  float time = 0.0f;
  float degrees = 0.0f;
};

// A key of a clip's squash curve: how the squashing children are stretched about the
// object's origin (x and z out, y up; 1 leaves them be) and lifted off it.
struct SquashKey {
  float time = 0.0f;
  Vec3 scale{1.0f};
  float lift = 0.0f;
};

struct AnimationClipInfo {
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;  // sorted by time, stable
  // Empty: the clip leaves the scale alone. Otherwise sorted by time; the scale is
  // blended linearly between keys and held before the first and after the last.
  std::vector<ScaleKey> scale;
  // Children of the animated object (by name) tipped forward about the object's own
  // origin, its feet for a character, by the lean curve: a look only, the object
  // itself (and whatever it carries for the rules) stays upright. Empty: no lean,
  // and a lean an earlier state gave is taken back.
  std::vector<std::string> leanChildren;
  std::vector<LeanKey> lean;
  // Children of the animated object squashed and stretched about its origin and lifted
  // by the squash curve, eased in and out between keys: a look only, like the lean.
  // Empty: no squash, and one an earlier state gave is taken back.
  std::vector<std::string> squashChildren;
  std::vector<SquashKey> squash;

  Vec3 SampleScale(float timeIntoClip) const;
  float SampleLean(float timeIntoClip) const;
  SquashKey SampleSquash(float timeIntoClip) const;
};

struct AnimatorState {
  std::string name;
  float speed = 1.0f;
  AnimationClipInfo clip;
};

struct AnimatorCondition {
  int parameter = -1;  // index into parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalised time of the source state
  float duration = 0.0f;             // seconds of blending into `to`
  bool canTransitionToSelf = false;  // "Any" transitions only
};

class AnimatorController {
 public:
  static constexpr const char* kAssetKind = "animators";

  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  // -1 when there is none.
  int FindState(std::string_view stateName) const;
  int FindParameter(std::string_view parameterName) const;

  // Errors name the part at fault ("transitions[2].conditions[0]: no parameter \"slsh\"").
  static std::shared_ptr<AnimatorController> FromJson(const Json& doc, std::string& error);
};

}  // namespace lk
