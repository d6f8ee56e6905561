/*
 * Plays small JSON-described controllers on animators in a test world and checks which state they
 * stand in, which events they send and how they move objects. Time passes through World::Step, so
 * a test sets parameters or calls Play, steps by a chosen amount and reads the result. The tests
 * on Character share one four-state controller and a Listener that records events in order; the
 * others build a controller for the one rule they check. The last test feeds the parser faulty
 * documents and looks for the place and reason in its message.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk {
namespace {

// Builds a controller from JSON text. A document that is refused only records a failure here and
// hands back null, so the calling test carries on and may fail again further down.
std::shared_ptr<AnimatorController> Controller(const char* json) {
  std::string error;
  auto c = AnimatorController::FromJson(Json::parse(json), error);
  EXPECT_TRUE(c) << error;
  return c;
}

// Answers animation events by writing them down.
class Listener : public Component {
  LK_COMPONENT(Listener)
 public:
  // Points at a list owned by the test, so two listeners can write into the same one. While it is
  // null nothing is recorded.
  std::vector<std::string>* calls = nullptr;
  // Runs after the call has been written down, so a handler that switches the object off still
  // leaves that call in the list.
  std::function<void(const std::string&)> onCall;
  void Note(const std::string& what) {
    if (calls) calls->push_back(what);
    if (onCall) onCall(what);
  }
  // Registers the names that a clip event's "function" can reach. Say takes a string, which the
  // event supplies as "stringParameter"; the other four take nothing.
  static void Describe(Schema& s) {
    s.Operation("KnifeShow", [](Listener& l) { l.Note("KnifeShow"); });
    s.Operation("Slash", [](Listener& l) { l.Note("Slash"); });
    s.Operation("KnifeHide", [](Listener& l) { l.Note("KnifeHide"); });
    s.Operation("Step", [](Listener& l) { l.Note("Step"); });
    s.Operation("Say", [](Listener& l, const std::string& t) { l.Note("Say:" + t); });
  }
};

// The character controller used by the fixture and by the parser test. Slash lists its events at
// 0.6, 0.2 and 0.4 s, so they come out in time order only if they are sorted. "armed" defaults to
// true, which lets the slash trigger work alone unless a test clears it. Slash does not loop and
// leaves at exit time 1.0, which is 1 s into its 1 s clip. With no "defaultState" given, the tests
// expect to begin in Idle, the first state listed.
const char* kCharacter = R"({
  "parameters": [{"name": "isMoving", "type": "bool"}, {"name": "slash", "type": "trigger"},
                 {"name": "armed", "type": "bool", "default": true}, {"name": "win", "type": "trigger"}],
  "states": [
    {"name": "Idle", "clip": {"length": 1.0, "loop": true}},
    {"name": "Run", "clip": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Step"}]}},
    {"name": "Slash", "clip": {"length": 1.0, "events": [
        {"time": 0.6, "function": "KnifeHide"}, {"time": 0.2, "function": "KnifeShow"},
        {"time": 0.4, "function": "Slash"}]}},
    {"name": "Win", "clip": {"length": 2.0, "loop": true}}],
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "isMoving", "mode": "If"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "isMoving", "mode": "IfNot"}]},
    {"from": "Any", "to": "Slash", "conditions": [{"parameter": "slash", "mode": "If"},
                                                  {"parameter": "armed", "mode": "If"}]},
    {"from": "Slash", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
    {"from": "Any", "to": "Win", "conditions": [{"parameter": "win", "mode": "If"}]}]
})";

// The members depend on their order: the object is made in the world above it, and both components
// are added to that object. The constructor then attaches the controller and the list before any
// step runs.
struct Character : ::testing::Test {
  World w;
  std::vector<std::string> calls;
  GameObject& go = w.CreateObject("Guy");
  Animator& anim = go.AddComponent<Animator>();
  Listener& listener = go.AddComponent<Listener>();

  Character() {
    anim.controller = Controller(kCharacter);
    listener.calls = &calls;
  }
  // Steps the world by equal frames, rounding the count to the nearest whole one. For example 1.2
  // s in steps of 0.05 s gives 24 frames; the added 0.5 keeps a quotient that lands just under 24
  // from being cut to 23.
  void Run(float seconds, float step = 1.0f / 60) {
    int frames = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < frames; ++i) w.Step(step);
  }
};

TEST_F(Character, TriggerWaitsUntilItsTransitionCanBeTakenThenIsConsumed) {
  anim.SetBool("armed", false);
  anim.SetTrigger("slash");
  // Two seconds are 120 frames in which the transition to Slash is tested with "armed" false. The
  // trigger has to outlast them all, because a condition that fails must not use up its neighbour.
  Run(2.0f);
  EXPECT_EQ(anim.currentStateName(), "Idle");
  EXPECT_TRUE(anim.IsTriggerSet("slash"));  // still waiting

  anim.SetBool("armed", true);
  w.Step(0.01f);
  EXPECT_EQ(anim.currentStateName(), "Slash");
  EXPECT_FALSE(anim.IsTriggerSet("slash"));  // taken once, gone
  // Slash ends after 1 s, so these 1.5 s leave room for a second slash to begin. It would show
  // here as the current state if the trigger had survived.
  Run(1.5f);
  EXPECT_EQ(anim.currentStateName(), "Idle");  // not taken again

  // A reset trigger is never taken later.
  anim.SetBool("armed", false);
  anim.SetTrigger("slash");
  anim.ResetTrigger("slash");
  anim.SetBool("armed", true);
  Run(0.5f);
  EXPECT_EQ(anim.currentStateName(), "Idle");
}

TEST_F(Character, ClipEventsFireOncePerPlayInTimeOrderEvenInOneLargeStep) {
  anim.SetTrigger("slash");
  // A millisecond is enough to enter Slash and too short to reach its first event at 0.2 s, so the
  // next step has all three events still ahead of it.
  w.Step(0.001f);
  ASSERT_EQ(anim.currentStateName(), "Slash");
  // The events at 0.2, 0.4 and 0.6 s must be sent before the exit at 1.0 s changes the state; what
  // is left of the 5 s is spent in Idle.
  w.Step(5.0f);  // crosses all three events and the exit time
  EXPECT_EQ(calls, (std::vector<std::string>{"KnifeShow", "Slash", "KnifeHide"}));
  EXPECT_EQ(anim.currentStateName(), "Idle");
  Run(1.0f);
  EXPECT_EQ(calls.size(), 3u);

  // Another play of the clip fires them again; small steps, same order.
  calls.clear();
  anim.Play("Slash");
  // These 24 frames cover 1.2 s, so the play passes its last event and its exit time.
  Run(1.2f, 0.05f);
  EXPECT_EQ(calls, (std::vector<std::string>{"KnifeShow", "Slash", "KnifeHide"}));
}

TEST_F(Character, LoopingClipsFireTheirEventsOncePerLoop) {
  anim.SetBool("isMoving", true);
  w.Step(0.001f);
  ASSERT_EQ(anim.currentStateName(), "Run");
  // State time goes from 0.001 to 1.001 s and the Step event sits at 0.25 s of a 0.5 s loop, so it
  // is crossed at 0.25 and 0.75.
  Run(1.0f, 0.02f);  // two loops of 0.5 s
  EXPECT_EQ(calls.size(), 2u);
  calls.clear();
  // From 1.001 to 2.301 s the event is crossed at 1.25, 1.75 and 2.25 s, which makes three calls
  // from a single step.
  w.Step(1.3f);  // one step over the events of three loops
  EXPECT_EQ(calls.size(), 3u);
  // Normalized time keeps counting through the loops and is not wrapped to 0..1: 2.301 s over a
  // 0.5 s clip is 4.602.
  EXPECT_NEAR(anim.normalizedTime(), (1.0f + 1.3f + 0.001f) / 0.5f, 1e-3f);
}

TEST_F(Character, ExitTimeCutsALargeStepAndTheNextStatePlaysTheRest) {
  anim.Play("Slash");
  w.Step(0.9f);
  EXPECT_EQ(anim.currentStateName(), "Slash");
  // Slash stands at 0.9 s and needs 0.1 s to reach its exit. The other 0.5 s of this step belong
  // to Idle, which is the state time expected below.
  w.Step(0.6f);
  EXPECT_EQ(anim.currentStateName(), "Idle");
  EXPECT_NEAR(anim.stateTime(), 0.5f, 1e-4f);
}

TEST_F(Character, AnyStateTransitionDoesNotRestartItsOwnState) {
  anim.SetTrigger("win");
  w.Step(0.1f);
  ASSERT_EQ(anim.currentStateName(), "Win");
  // The only transition for this trigger goes from Any to Win, and Win is already playing. It has
  // to be passed over, so the state time runs on from 0.1 to 0.6 s.
  anim.SetTrigger("win");
  w.Step(0.5f);
  EXPECT_EQ(anim.currentStateName(), "Win");
  EXPECT_NEAR(anim.stateTime(), 0.6f, 1e-4f);  // not started over
  EXPECT_TRUE(anim.IsTriggerSet("win"));       // and the trigger was not consumed
}

// What could not be taken at some values may be taken at the same values in another
// state: a jump elsewhere lets the waiting trigger through at once.
TEST_F(Character, AWaitingTransitionIsTakenWhenTheStateChangesUnderTheSameParameters) {
  anim.SetTrigger("win");
  w.Step(0.1f);
  ASSERT_EQ(anim.currentStateName(), "Win");
  anim.SetTrigger("win");
  Run(0.5f);
  ASSERT_EQ(anim.currentStateName(), "Win");
  // Only the state changes here, not a parameter. An animator that looked at its transitions again
  // only after a parameter had changed would miss the waiting trigger.
  anim.Play("Idle");
  w.Step(0.01f);
  EXPECT_EQ(anim.currentStateName(), "Win");
  EXPECT_FALSE(anim.IsTriggerSet("win"));
}

// Sets the trigger in its per-frame update.
class Striker : public Component {
  LK_COMPONENT(Striker)
 public:
  void Update() override { GetComponent<Animator>()->SetTrigger("slash"); }
};

// The trigger is raised inside the step, by a component's Update. Slash can be reached in that one
// step only if the animator picks its transitions after the updates have run.
TEST_F(Character, ParametersSetDuringTheFrameAreSeenInThatFrame) {
  go.AddComponent<Striker>();
  w.Step(0.01f);
  EXPECT_EQ(anim.currentStateName(), "Slash");
}

TEST_F(Character, DisablingForgetsTheStateAndCopiesStartFresh) {
  anim.SetBool("isMoving", true);
  w.Step(0.1f);
  ASSERT_EQ(anim.currentStateName(), "Run");
  // The original is running with "isMoving" true when it is copied. The copy must answer with the
  // default state and default parameters at once, before it has had a step of its own.
  GameObject* copy = w.Instantiate(go);
  EXPECT_EQ(copy->GetComponent<Animator>()->currentStateName(), "Idle");
  EXPECT_FALSE(copy->GetComponent<Animator>()->GetBool("isMoving"));
  // Switching the object off drops both state and parameters, so after switching it on again the
  // animator stands in Idle although "isMoving" was true before.
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_EQ(anim.currentStateName(), "Idle");
  EXPECT_FALSE(anim.GetBool("isMoving"));
  EXPECT_TRUE(anim.GetBool("armed"));  // back to its default
}

// KnifeShow comes at 0.2 s and hides the object from inside its own event. The 2 s step would also
// cross Slash at 0.4 s and KnifeHide at 0.6 s, and neither may be sent once the object is
// inactive.
TEST_F(Character, AnEventThatHidesTheObjectStopsTheRestOfTheStep) {
  listener.onCall = [this](const std::string& what) {
    if (what == "KnifeShow") go.SetActive(false);
  };
  anim.Play("Slash");
  w.Step(2.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"KnifeShow"}));
}

TEST(Animator, EventsReachEveryComponentWithTheOperationAndWarnOnceWhenNoneHasIt) {
  World w;
  std::vector<std::string> calls;
  GameObject& go = w.CreateObject("Sign");
  auto& anim = go.AddComponent<Animator>();
  // Two listeners on one object share the list, so an event that reaches both is written down
  // twice.
  go.AddComponent<Listener>().calls = &calls;
  go.AddComponent<Listener>().calls = &calls;
  anim.controller = Controller(R"({
    "states": [{"name": "Blink", "clip": {"length": 1, "loop": true, "events": [
      {"time": 0.1, "function": "Say", "stringParameter": "hello"},
      {"time": 0.2, "function": "Missing"},
      {"time": 0.3, "function": "Step", "stringParameter": "ignored"}]}}]})");
  LogCapture log;
  // Thirty steps of 0.1 s make three loops. Each loop sends an event to two listeners, hence 3 * 2
  // = 6 entries, while the event without a receiver comes up three times and is logged once. Step
  // takes no argument, so its "stringParameter" must not stop the call.
  for (int i = 0; i < 30; ++i) w.Step(0.1f);  // three loops
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Say:hello"), 6);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Step"), 6);
  EXPECT_EQ(log.Count("Animator on \"Sign\": event \"Missing\" of state \"Blink\" has no receiver"), 1u);
}

TEST(Animator, ConditionsOnEachParameterType) {
  // The value is set before the first frame, so the parameter's default plays no part.
  struct Case {
    const char* type;
    const char* mode;
    float threshold;
    std::function<void(Animator&)> set;
    bool taken;
  };
  // These three make the setters for the table: each returns a function that writes one fixed
  // value into "p" with the call that suits its type.
  auto f = [](float v) { return [v](Animator& a) { a.SetFloat("p", v); }; };
  auto i = [](int v) { return [v](Animator& a) { a.SetInteger("p", v); }; };
  auto b = [](bool v) { return [v](Animator& a) { a.SetBool("p", v); }; };
  // Greater and Less are strict, so a value equal to the threshold does not pass: 0.5 against 0.5
  // fails both ways, and so does 2 against "Greater" 2.
  const Case cases[] = {
      {"float", "Greater", 0.5f, f(0.6f), true},
      {"float", "Greater", 0.5f, f(0.5f), false},
      {"float", "Less", 0.5f, f(0.4f), true},
      {"float", "Less", 0.5f, f(0.5f), false},
      {"int", "Greater", 2, i(3), true},
      {"int", "Greater", 2, i(2), false},
      {"int", "Less", 2, i(1), true},
      {"int", "Equals", 2, i(2), true},
      {"int", "Equals", 2, i(3), false},
      {"int", "NotEqual", 2, i(3), true},
      {"int", "NotEqual", 2, i(2), false},
      {"bool", "If", 0, b(true), true},
      {"bool", "If", 0, b(false), false},
      {"bool", "IfNot", 0, b(false), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.mode << " " << c.threshold);
    World w;
    auto& anim = w.CreateObject("A").AddComponent<Animator>();
    // A two-state controller whose single transition carries the row's condition, so standing in B
    // after one step means that the condition held. The bool rows write a threshold of 0 as well,
    // which the parser has to accept.
    Json doc = {{"parameters", {{{"name", "p"}, {"type", c.type}}}},
                {"states", {{{"name", "A"}}, {{"name", "B"}}}},
                {"transitions",
                 {{{"from", "A"},
                   {"to", "B"},
                   {"conditions", {{{"parameter", "p"}, {"mode", c.mode}, {"threshold", c.threshold}}}}}}}};
    std::string error;
    anim.controller = AnimatorController::FromJson(doc, error);
    ASSERT_TRUE(anim.controller) << error;
    c.set(anim);
    w.Step(0.1f);
    EXPECT_EQ(anim.currentStateName(), c.taken ? "B" : "A");
  }
}

// An exit time inside a looping clip is a moment in each loop, not a limit that stays passed. The
// steps are 0.125 s because that value is exact in binary, so the sums land on 0.5 and 1.5 without
// rounding.
TEST(Animator, LoopingExitTimeCountsOnlyInTheFrameItIsCrossed) {
  World w;
  auto& anim = w.CreateObject("A").AddComponent<Animator>();
  anim.controller = Controller(R"({
    "parameters": [{"name": "go", "type": "bool"}],
    "states": [{"name": "Loop", "clip": {"length": 1, "loop": true}}, {"name": "Next"}],
    "transitions": [{"from": "Loop", "to": "Next", "hasExitTime": true, "exitTime": 0.5,
                     "conditions": [{"parameter": "go", "mode": "If"}]}]})");
  // Five steps reach 0.625 s; the fourth landed on 0.5 with "go" still false, so that chance is
  // gone.
  for (int i = 0; i < 5; ++i) w.Step(0.125f);  // 0.5 crossed while "go" was false
  anim.SetBool("go", true);
  w.Step(0.125f);
  EXPECT_EQ(anim.currentStateName(), "Loop");  // waits for the next loop's 0.5
  // The time goes from 0.75 to 1.375 s, still short of the second loop's exit point at 1.5 s.
  for (int i = 0; i < 5; ++i) w.Step(0.125f);
  EXPECT_EQ(anim.currentStateName(), "Loop");
  w.Step(0.125f);  // reaches 1.5
  EXPECT_EQ(anim.currentStateName(), "Next");
}

// A clip with a scale curve swells its object and sets it back; states without one
// leave the scale where the scene put it.
TEST(Animator, ScaleCurveBlendsBetweenKeysAndHoldsTheLast) {
  World w;
  GameObject& go = w.CreateObject("Counter");
  go.transform().SetLocalScale(Vec3(2.0f));
  auto& anim = go.AddComponent<Animator>();
  anim.controller = Controller(R"({
    "parameters": [{"name": "punch", "type": "trigger"}],
    "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}},
               {"name": "Punch", "clip": {"length": 0.5, "scale": [{"time": 0.5, "value": [1, 1, 1]},
                                                                    {"time": 0.25, "value": [3, 3, 1]}]}}],
    "transitions": [{"from": "Any", "to": "Punch", "conditions": [{"parameter": "punch", "mode": "If"}]}]})");
  w.Step(0.125f);
  EXPECT_EQ(go.transform().localScale(), Vec3(2.0f));
  anim.SetTrigger("punch");
  // A step of zero length takes the transition without moving the clip. The curve's first key in
  // time is at 0.25 s although it is listed second, and its value holds before it. It replaces the
  // object's own scale of 2, giving 3 and not 6.
  w.Step(0.0f);
  EXPECT_EQ(go.transform().localScale(), Vec3(3.0f, 3.0f, 1.0f)) << "held before the first key";
  // 0.375 s lies halfway between the keys at 0.25 and 0.5 s, so x and y are halfway from 3 to 1.
  w.Step(0.375f);
  EXPECT_EQ(go.transform().localScale(), Vec3(2.0f, 2.0f, 1.0f));
  w.Step(1.0f);
  EXPECT_EQ(go.transform().localScale(), Vec3(1.0f));
}

// Running tips the named children forward about the object's feet and standing sets
// them back exactly; the object itself never tilts.
TEST(Animator, LeanTipsTheNamedChildrenForwardAndTakesItBack) {
  World w;
  GameObject& guy = w.CreateObject("Guy");
  GameObject& body = w.CreateObject("Body", &guy.transform());
  GameObject& hats = w.CreateObject("Hats", &guy.transform());
  hats.transform().SetLocalPosition(Vec3(0.0f, 1.8f, 0.0f));
  auto& anim = guy.AddComponent<Animator>();
  // The lean has a single key, so 8 degrees hold for the whole clip. "Tail" names a child that the
  // object does not have, which must not keep Body and Hats from leaning.
  anim.controller = Controller(R"({
    "parameters": [{"name": "isMoving", "type": "bool"}],
    "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}},
               {"name": "Run", "clip": {"length": 0.6, "loop": true,
                 "lean": {"children": ["Body", "Hats", "Tail"], "keys": [{"time": 0, "degrees": 8}]}}}],
    "transitions": [
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "isMoving", "mode": "If"}]},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "isMoving", "mode": "IfNot"}]}]})");
  w.Step(0.1f);
  anim.SetBool("isMoving", true);
  w.Step(0.1f);
  // A positive turn about x carries +y towards +z. Hats sits 1.8 above the feet, so it moves
  // forward by 1.8 * sin(8 degrees), about 0.25, besides turning.
  const Quat tip = glm::angleAxis(glm::radians(8.0f), Vec3(1, 0, 0));
  EXPECT_EQ(body.transform().localRotation(), tip);
  EXPECT_EQ(hats.transform().localRotation(), tip);
  EXPECT_NEAR(hats.transform().localPosition().z, 1.8f * std::sin(glm::radians(8.0f)), 1e-5f) << "forward";
  EXPECT_EQ(guy.transform().rotation(), Quat(1, 0, 0, 0));
  anim.SetBool("isMoving", false);
  w.Step(0.1f);
  EXPECT_EQ(body.transform().localRotation(), Quat(1, 0, 0, 0));
  EXPECT_EQ(hats.transform().localPosition(), Vec3(0.0f, 1.8f, 0.0f));
}

// The squash curve stretches the named children about the object's origin (their feet
// stay on it, up to the lift), eases between keys, composes with a lean, and leaving
// the state puts every child back exactly as it stood.
TEST(Animator, SquashStretchesTheNamedChildrenAboutTheFeetAndTakesItBack) {
  World w;
  GameObject& guy = w.CreateObject("Guy");
  GameObject& body = w.CreateObject("Body", &guy.transform());
  body.transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
  body.transform().SetLocalScale(Vec3(0.8f, 1.0f, 0.8f));
  GameObject& eye = w.CreateObject("Eye", &guy.transform());
  eye.transform().SetLocalPosition(Vec3(0.0f, 0.1f, 0.0f));
  auto& anim = guy.AddComponent<Animator>();
  // Both curves name Body only. The squash reaches its last key at 1 s, where the lean is still 0
  // degrees, so each can be checked alone before they act together at 2 s.
  anim.controller = Controller(R"({
    "parameters": [{"name": "hop", "type": "bool"}],
    "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}},
               {"name": "Hop", "clip": {"length": 2, "loop": false,
                 "lean": {"children": ["Body"], "keys": [{"time": 1, "degrees": 0}, {"time": 2, "degrees": 10}]},
                 "squash": {"children": ["Body"], "keys": [{"time": 0, "scale": [1, 1, 1]},
                                                           {"time": 1, "scale": [1.25, 0.5, 1.25], "lift": 0.1}]}}}],
    "transitions": [
      {"from": "Idle", "to": "Hop", "conditions": [{"parameter": "hop", "mode": "If"}]},
      {"from": "Hop", "to": "Idle", "conditions": [{"parameter": "hop", "mode": "IfNot"}]}]})");
  anim.SetBool("hop", true);
  w.Step(0.0f);
  ASSERT_EQ(anim.currentStateName(), "Hop");
  // The easing is t * t * (3 - 2 * t): 0.25 gives 0.0625 * 2.5 = 0.15625, so the height has gone
  // from 1 to about 0.92.
  w.Step(0.25f);
  // Eased: a quarter of the way in time is 0.156 of the way in shape, not 0.25.
  EXPECT_NEAR(body.transform().localScale().y, 1.0f - 0.5f * 0.15625f, 1e-5f);
  // At the 1 s key the squash multiplies the child's own scale: x is 0.8 * 1.25 = 1.0 and y is 1.0
  // * 0.5. The position shrinks towards the feet and then gains the lift, 1.0 * 0.5 + 0.1 = 0.6.
  w.Step(0.75f);
  EXPECT_NEAR(body.transform().localScale().x, 1.0f, 1e-5f);
  EXPECT_NEAR(body.transform().localScale().y, 0.5f, 1e-5f);
  const Vec3 at = body.transform().localPosition();
  EXPECT_NEAR(at.y - body.transform().localScale().y, 0.1f, 1e-5f) << "the soles rise by the lift only";
  w.Step(1.0f);  // held at the last key, and leant on top of it
  const Quat tip = glm::angleAxis(glm::radians(10.0f), Vec3(1, 0, 0));
  EXPECT_EQ(body.transform().localRotation(), tip);
  // The lean turns the squashed position about the parent's origin, so the lift is turned along
  // with it.
  EXPECT_NEAR(glm::length(body.transform().localPosition() - tip * at), 0.0f, 1e-5f);
  EXPECT_EQ(eye.transform().localPosition(), Vec3(0.0f, 0.1f, 0.0f)) << "children not named stay put";
  EXPECT_EQ(guy.transform().localScale(), Vec3(1.0f));
  anim.SetBool("hop", false);
  w.Step(0.1f);
  EXPECT_EQ(body.transform().localPosition(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(body.transform().localScale(), Vec3(0.8f, 1.0f, 0.8f));
  EXPECT_EQ(body.transform().localRotation(), Quat(1, 0, 0, 0));
}

TEST(Animator, NoTransitionDuringABlendAndSpeedScalesTime) {
  World w;
  auto& anim = w.CreateObject("A").AddComponent<Animator>();
  anim.controller = Controller(R"({
    "parameters": [{"name": "t", "type": "trigger"}],
    "states": [{"name": "A", "clip": {"length": 1}}, {"name": "B", "clip": {"length": 1}},
               {"name": "C", "clip": {"length": 1}}],
    "transitions": [
      {"from": "A", "to": "B", "duration": 0.5, "conditions": [{"parameter": "t", "mode": "If"}]},
      {"from": "B", "to": "C", "conditions": [{"parameter": "t", "mode": "If"}]}]})");
  anim.SetTrigger("t");
  // The state name already gives the target B while the 0.5 s blend from A is running.
  w.Step(0.1f);
  ASSERT_EQ(anim.currentStateName(), "B");
  EXPECT_TRUE(anim.isInTransition());
  anim.SetTrigger("t");
  // The blend has run for 0.4 of its 0.5 s, so it still holds back the transition to C; the next
  // step brings it to 0.7 and lets the waiting trigger through.
  w.Step(0.3f);
  EXPECT_EQ(anim.currentStateName(), "B");  // blending: the trigger waits
  w.Step(0.3f);
  EXPECT_EQ(anim.currentStateName(), "C");

  anim.Play("A");
  anim.speed = 2.0f;
  // Speed doubles the step: 0.25 s moves the 1 s clip by 0.5. With a time scale of 0 the next step
  // adds nothing, and once unscaled time is on the same step adds 0.5 again, so speed still counts
  // there.
  w.Step(0.25f);
  EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-5f);
  w.time().timeScale = 0.0f;
  w.Step(0.25f);
  EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-5f);
  anim.unscaledTime = true;
  w.Step(0.25f);
  EXPECT_NEAR(anim.normalizedTime(), 1.0f, 1e-5f);
}

TEST(Animator, MisuseWarnsOnceAndChangesNothing) {
  World w;
  GameObject& go = w.CreateObject("Guy");
  auto& anim = go.AddComponent<Animator>();
  anim.controller = Controller(R"({"parameters": [{"name": "isMoving", "type": "bool"}],
                                   "states": [{"name": "Idle"}]})");
  LogCapture log;
  anim.SetTrigger("slsh");
  anim.SetTrigger("slsh");
  // A setter of the wrong type is refused and does not convert the value, so "isMoving" stays
  // false although 1.0 was passed.
  anim.SetFloat("isMoving", 1.0f);
  anim.Play("Nowhere");
  EXPECT_EQ(log.Count("Animator on \"Guy\": parameter \"slsh\" does not exist"), 1u);
  EXPECT_EQ(log.Count("Animator on \"Guy\": SetFloat(\"isMoving\") on a bool parameter"), 1u);
  EXPECT_EQ(log.Count("Animator on \"Guy\": no state \"Nowhere\""), 1u);
  EXPECT_EQ(anim.currentStateName(), "Idle");
  EXPECT_FALSE(anim.GetBool("isMoving"));
}

TEST(AnimatorController, FromJsonNamesWhatIsWrong) {
  struct Case {
    const char* json;
    // A piece of the expected message, not the whole of it; it usually gives the path to the
    // faulty entry and the reason.
    const char* error;
  };
  const Case cases[] = {
      {R"({"states": []})", "\"states\" must be a non-empty list"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1]: state name \"A\" is taken"},
      {R"({"states": [{"name": "A", "clip": {"lenght": 1}}]})", "states[0].clip: unknown key \"lenght\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
       "transitions[0]: \"to\": no state \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
       "transitions[0]: a transition needs conditions or an exit time"},
      {R"({"parameters": [{"name": "p", "type": "bool"}], "states": [{"name": "A"}],
          "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "q", "mode": "If"}]}]})",
       "transitions[0].conditions[0]: no parameter \"q\""},
      {R"({"parameters": [{"name": "p", "type": "float"}], "states": [{"name": "A"}],
          "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "p", "mode": "Equals"}]}]})",
       "mode \"Equals\" does not apply to float parameter \"p\""},
      {R"({"parameters": [{"name": "p", "type": "number"}], "states": [{"name": "A"}]})",
       "parameters[0]: \"type\": expected one of"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "\"defaultState\": no state \"B\""},
      {R"({"states": [{"name": "A", "clip": {"squash": {"children": ["B"], "keys": [{"time": 0, "lift": "up"}]}}}]})",
       "states[0].clip.squash.keys[0]: \"lift\""},
      {R"({"states": [{"name": "A", "clip": {"squash": {"keys": []}}}]})",
       "states[0].clip.squash: \"children\" is required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(AnimatorController::FromJson(Json::parse(c.json), error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  // The character controller has to parse whole, so the refusals above cannot come from a parser
  // that refuses everything.
  auto ok = AnimatorController::FromJson(Json::parse(kCharacter), error);
  ASSERT_TRUE(ok) << error;
  // Events are kept in time order whatever order the file lists them in.
  const auto& events = ok->states[static_cast<size_t>(ok->FindState("Slash"))].clip.events;
  EXPECT_EQ(events[0].function, "KnifeShow");
  EXPECT_EQ(events[2].function, "KnifeHide");
}

}  // namespace
}  // namespace lk
