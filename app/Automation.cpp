/*
 * Runs a parsed script against a live world, one frame at a time. Before a frame, BeforeFrame
 * executes commands in order until one has to wait, the script ends, or something fails; after it,
 * AfterFrame advances the clocks and counters those waits are measured by, so the two calls have
 * to alternate. Commands that read or write go through a Target, which names a preference, a tag
 * count, an object or a component, singly or many at once. Steering commands act on the world's
 * Input as an axis override, and clicks go through the interface's own hit test. The first failure
 * is kept with its script line and ends the run.
 */
#include "app/Automation.h"

#include <cmath>
#include <iostream>

#include "app/AutomationValues.h"
#include "app/PlayerBot.h"
#include "app/RunFiles.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Screen.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/player/Controls.h"

namespace lk {

using automation::Command;
using automation::FormatValue;
using automation::Op;
using automation::ParseValue;
using automation::Target;

namespace {

// References written after `set` name objects anywhere in the running game.
class WorldResolver : public ReferenceResolver {
 public:
  explicit WorldResolver(World& world) : world_(world) {}
  GameObject* ResolveObject(const std::string& path) override { return Automation::FindObject(world_, path); }
  std::shared_ptr<void> ResolveAsset(std::type_index type, const std::string&,
                                     const std::string& name) override {
    // The lookup goes by type and name alone, and its error text is dropped here: the caller
    // learns of a failure from the returned pointer.
    std::string err;
    return AssetDatabase::Instance().Get(type, name, err);
  }

 private:
  // Held by reference, so the world has to outlive the resolver; WriteComponentMember makes one on
  // the stack for a single field write.
  World& world_;
};

bool ReadPreference(const std::string& key, nlohmann::json& value) {
  PreferencesStore& p = Prefs();
  // Absence has to be settled first: an absent key would give back both defaults on each probe
  // below and pass for a string. For a key holding text, GetInt answers 0 then 1 and GetFloat 0
  // then 1, both pairs differ, and the string branch is taken.
  if (!p.HasKey(key)) return false;
  // The store answers a read of the wrong kind with the default, so two different
  // defaults that both come back mean the key holds another kind.
  if (p.GetInt(key, 0) == p.GetInt(key, 1)) {
    value = p.GetInt(key);
  } else if (p.GetFloat(key, 0.0f) == p.GetFloat(key, 1.0f)) {
    value = p.GetFloat(key);
  } else {
    value = p.GetString(key);
  }
  return true;
}

// False only means that the value is not a vector. The error text is dropped because Compare then
// goes on to other ways of comparing, and no resolver is passed because three numbers hold no
// references.
bool AsVector(const nlohmann::json& j, Vec3& v) {
  std::string err;
  return FieldTraits<Vec3>::Set(v, j, nullptr, err);
}

// Moves an object as a teleport: a character mover is placed directly, not swept.
void PlaceObject(GameObject& go, const Vec3& position) {
  if (auto* mover = go.GetComponent<CharacterController>())
    mover->SetPositionDirect(position);
  else
    go.transform().SetPosition(position);
}

// The words a player reads on an object: the texts shown on it and below it, in
// hierarchy order; nothing while it is hidden.
void CollectShownText(const GameObject& go, std::string& out) {
  if (!go.activeInHierarchy()) return;
  for (const auto& c : go.components()) {
    const Text* text = GameObject::As<Text>(c.get());
    // A hidden or empty Text is passed over by itself; the children of its object are still
    // visited below. Texts are joined by one space, so "Round" on a parent and "2" on its child
    // read as "Round 2".
    if (!text || c->destroyed() || !text->enabled() || text->text.empty()) continue;
    out += (out.empty() ? "" : " ") + text->text;
  }
  const Transform& t = go.transform();
  for (size_t i = 0; i < t.childCount(); ++i) CollectShownText(t.GetChild(i)->gameObject(), out);
}

// The script steers the player through the joystick, so once the game has disabled
// every joystick (it does at a round's end) or the player is gone, nothing it does
// moves anyone. A world without a joystick is steered through the input alone.
bool PlayerCanBeSteered(World& world, const GameObject* player) {
  if (!player) return false;
  // The first search includes disabled joysticks and the second does not. No joystick at all gives
  // true, only disabled ones give false, and one enabled joystick gives true.
  return !world.FindObjectOfType<FloatingJoystick>(true) || world.FindObjectOfType<FloatingJoystick>();
}

// The tolerance is one millionth of the larger magnitude, but never under 1e-6, so values near
// zero still compare. A float field holding 0.1 reads back as about 0.1000000015 and equals a
// typed 0.1; around 2000000 the tolerance has grown to 2.
bool NumbersClose(double a, double b) {
  return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The outcome of `lhs OP rhs`, or an error for operands the operator does not apply to.
bool Compare(const nlohmann::json& lhs, const std::string& op, const std::string& rhsText, bool& result,
             std::string& error) {
  nlohmann::json rhs = ParseValue(rhsText);
  bool ordered = op != "==" && op != "!=";
  if (lhs.is_number() && rhs.is_number()) {
    double a = lhs.get<double>();
    double b = rhs.get<double>();
    // Two integers skip the tolerance. With it, 2000000 and 2000001 would count as equal, being
    // only 1 apart where 2 is allowed.
    bool exact = lhs.is_number_integer() && rhs.is_number_integer();
    bool eq = exact ? lhs.get<long long>() == rhs.get<long long>() : NumbersClose(a, b);
    if (op == "==") result = eq;
    if (op == "!=") result = !eq;
    // The strict operators leave out values that count as equal and the loose ones let them in, so
    // exactly one of <, == and > holds for ordinary numbers. A reading of 1.0000001 is not > 1,
    // but it is >= 1.
    if (op == "<") result = !eq && a < b;
    if (op == "<=") result = eq || a < b;
    if (op == ">") result = !eq && a > b;
    if (op == ">=") result = eq || a > b;
    return true;
  }
  // Reached when at least one side is not a number. The operator is refused with an error rather
  // than answered false, so a mistyped expectation is not mistaken for a failed one.
  if (ordered) {
    error =
        op + " compares numbers, and " + FormatValue(lhs) + " is not compared with " + rhsText + " that way";
    return false;
  }
  bool eq;
  Vec3 lv, rv;
  if (lhs.is_array() && AsVector(lhs, lv) && AsVector(rhs, rv)) {
    // Vectors match to the four decimals they print with.
    eq = std::fabs(lv.x - rv.x) < 5e-5f && std::fabs(lv.y - rv.y) < 5e-5f && std::fabs(lv.z - rv.z) < 5e-5f;
  } else if (lhs.is_boolean() || lhs.is_string() || lhs.is_null()) {
    // The left side takes part as it would be printed. A string on the right is compared by its
    // bare characters, and any other kind by its printed form.
    eq = FormatValue(lhs) == (rhs.is_string() ? rhs.get<std::string>() : FormatValue(rhs));
  } else {
    eq = FormatValue(lhs) == FormatValue(rhs);
  }
  result = op == "==" ? eq : !eq;
  return true;
}

// Taps the middle of the button's rectangle as a finger would: through the interface's
// hit test, so a button under another control, off screen or not interactable cannot be
// pressed. `why` names what the tap would reach instead.
bool TapButton(World& world, Button& button, std::string& why) {
  UISystem* ui = UISystem::Of(world);
  auto* rt = button.gameObject().GetComponent<RectTransform>();
  if (!ui || !rt) return why = "the button is not part of an interface", false;
  // Laid out before measuring, since earlier commands of the same frame may have changed the
  // interface. The rectangle's centre and the hit test both depend on current positions.
  ui->LayoutAll();
  const Vec2 centre = rt->ScreenRect().center();
  const std::string where = "(" + std::to_string(static_cast<int>(centre.x)) + ", " +
                            std::to_string(static_cast<int>(centre.y)) + ")";
  // The right and bottom edges are outside: on a screen 540 wide, a centre at x 539.5 passes and
  // one at 540 is refused.
  if (centre.x < 0 || centre.y < 0 || centre.x >= Screen::width() || centre.y >= Screen::height())
    return why = "its middle " + where + " is off the " + std::to_string(Screen::width()) + "x" +
                 std::to_string(Screen::height()) + " screen",
           false;
  if (!button.interactable) return why = "the button is not interactable", false;
  // The tap is sent only once the hit test has named this very button, so a refused press has no
  // effect on whatever lies on top.
  if (ui->ButtonAt(centre) != &button) {
    GameObject* top = ui->RaycastTop(centre);
    return why = "a tap at " + where + " would reach " +
                 (top ? "\"" + schema_detail::PathOf(top) + "\"" : std::string("nothing")),
           false;
  }
  ui->HandleTap(centre);
  return true;
}

}  // namespace

Automation::Automation(automation::Script script) : out(&std::cout), script_(std::move(script)) {}

// Defined in this file, where PlayerBot.h is included, so that bot_ is destroyed with its complete
// type in view.
Automation::~Automation() = default;

// While a command is waiting, pc_ has already moved past it, so its line comes from blocking_.
// With nothing waiting it is the line of the next command, and 0 once all have run.
int Automation::pendingLine() const {
  if (blocking_) return blocking_->line;
  return pc_ < script_.commands.size() ? script_.commands[pc_].line : 0;
}

// A name with a slash is tried as a path first and falls back to a plain name match. Among objects
// sharing a name, the first active one wins, then the first inactive one; objects about to be
// destroyed do not count. Null when nothing matches.
GameObject* Automation::FindObject(World& world, const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos)
    if (GameObject* go = world.Find(nameOrPath, true); go && !go->destroyRequested()) return go;
  GameObject* inactive = nullptr;
  // A goto looks its target up every frame: the list is kept between lookups.
  static std::vector<GameObject*> objects;
  // The list is shared by all calls, which therefore have to come from one thread and may not
  // nest.
  world.AllObjects(objects);
  for (GameObject* go : objects) {
    if (go->destroyRequested() || go->name() != nameOrPath) continue;
    if (go->activeInHierarchy()) return go;
    if (!inactive) inactive = go;
  }
  return inactive;
}

// Prefers a component that is active and enabled, on any matching object, over a disabled one met
// earlier; the first disabled one is the fallback. An empty object name matches every object.
// `error` is written only when null is returned.
Component* Automation::FindComponent(World& world, const std::string& type, const std::string& object,
                                     std::string& error) {
  Component* fallback = nullptr;
  bool objectSeen = false;
  for (GameObject* go : world.AllObjects()) {
    if (go->destroyRequested()) continue;
    if (!object.empty() && go->name() != object) continue;
    objectSeen = true;
    for (auto& c : go->components()) {
      if (c->destroyed() || type != c->TypeName()) continue;
      if (c->isActiveAndEnabled()) return c.get();
      if (!fallback) fallback = c.get();
    }
  }
  if (fallback) return fallback;
  // The loop above compares bare names, so a path normally matches nothing there. It is resolved
  // here, after the names have had their chance.
  if (!object.empty() && object.find('/') != std::string::npos) {
    if (GameObject* go = FindObject(world, object)) {
      if (Component* c = go->GetComponentByTypeName(type)) return c;
      error = "object \"" + object + "\" has no " + type;
      return nullptr;
    }
  }
  // `objectSeen` separates a wrong object name from a right one that lacks the component, so the
  // script's author knows which half of the target to correct.
  if (!object.empty())
    error = objectSeen ? "object \"" + object + "\" has no " + type : "no object named \"" + object + "\"";
  else
    error = "no live " + type + " in the scene";
  return nullptr;
}

namespace {

bool ReadObjectMember(GameObject& go, const std::string& member, nlohmann::json& value, std::string& error) {
  if (member == "position") {
    value = FieldTraits<Vec3>::Get(go.transform().position());
  } else if (member == "euler") {
    value = FieldTraits<Vec3>::Get(go.transform().eulerAngles());
  } else if (member == "active") {
    value = go.activeInHierarchy();
  } else if (member == "activeSelf") {
    value = go.activeSelf();
  } else if (member == "tag") {
    value = go.tag();
  } else if (member == "text") {
    std::string shown;
    CollectShownText(go, shown);
    value = shown;
  } else {
    return error = "an object has position, euler, active, activeSelf, tag and text, not \"" + member + "\"",
           false;
  }
  return true;
}

// Schema fields come first, so a class that declares a field called "enabled" is read through that
// field and not through the component's own switch. WriteComponentMember keeps the same order, so
// both reach the same thing.
bool ReadComponentMember(Component& c, const Target& t, nlohmann::json& value, std::string& error) {
  if (const FieldDesc* f = c.schema().FindField(t.member)) {
    value = f->get(c);
    return true;
  }
  if (t.member == "enabled") {
    value = c.enabled();
    return true;
  }
  return error = t.type + " has no field \"" + t.member + "\"", false;
}

bool WriteObjectMember(GameObject& go, const std::string& member, const nlohmann::json& value,
                       const std::string& text, std::string& error) {
  if (member == "position" || member == "euler") {
    Vec3 v;
    if (!FieldTraits<Vec3>::Set(v, value, nullptr, error)) return false;
    if (member == "position")
      PlaceObject(go, v);
    else
      go.transform().SetEulerAngles(v);
    return true;
  }
  // Both names set the object's own switch, while reading tells them apart: "active" also takes
  // the parents into account, "activeSelf" does not.
  if (member == "active" || member == "activeSelf") {
    if (!value.is_boolean()) return error = "expected true or false", false;
    go.SetActive(value.get<bool>());
    return true;
  }
  if (member == "tag") {
    // A tag that looks like another kind of value is kept as typed: `42` parses as a number, and
    // the tag becomes the text "42".
    go.SetTag(value.is_string() ? value.get<std::string>() : text);
    return true;
  }
  return error = "an object's position, euler, active and tag can be set, not \"" + member + "\"", false;
}

bool WriteComponentMember(World& world, Component& c, const Target& t, const nlohmann::json& value,
                          std::string& error) {
  const FieldDesc* f = c.schema().FindField(t.member);
  if (!f && t.member == "enabled") {
    if (!value.is_boolean()) return error = "expected true or false", false;
    c.SetEnabled(value.get<bool>());
    return true;
  }
  if (!f) return error = t.type + " has no field \"" + t.member + "\"", false;
  // A field description without a setter can be read but not written. This has to be tested before
  // the call below, which would otherwise go through an empty function.
  if (!f->set) return error = t.type + "." + t.member + " is read-only", false;
  WorldResolver resolver(world);
  // A word that is not JSON is a string; a field of another kind gets its own message.
  if (!f->set(c, value, &resolver, error)) return error = t.type + "." + t.member + ": " + error, false;
  return true;
}

// The first live component of that type on the object.
Component* ComponentOn(GameObject& go, const std::string& type) {
  // A disabled component counts here, unlike in FindComponent, which looks for an enabled one
  // first.
  for (auto& c : go.components())
    if (!c->destroyed() && type == c->TypeName()) return c.get();
  return nullptr;
}

}  // namespace

bool Automation::Select(World& world, const Target& t, std::vector<Addressed>& out, std::string& error) {
  out.clear();
  bool tagSeen = false;
  for (GameObject* go : world.AllObjects()) {
    if (go->destroyRequested()) continue;
    if (t.objects == Target::Objects::Tagged && go->tag() != t.key) continue;
    tagSeen = true;
    Component* c = nullptr;
    if (t.kind == Target::Kind::Component && !(c = ComponentOn(*go, t.type))) continue;
    std::string path = schema_detail::PathOf(go);
    out.push_back({go, c, (c ? t.type : "") + "@" + path + "." + t.member});
  }
  if (!out.empty()) return true;
  if (t.objects == Target::Objects::Tagged && !tagSeen)
    error = "no object is tagged \"" + t.key + "\"";
  else if (t.objects == Target::Objects::Tagged)
    error = "no " + t.type + " on an object tagged \"" + t.key + "\"";
  else if (t.kind == Target::Kind::Component)
    error = "no " + t.type + " on any object";
  else
    error = "the scene has no objects";
  return false;
}

bool Automation::Read(World& world, const Target& t, nlohmann::json& value, std::string& error) {
  if (t.many()) return error = t.text + " addresses every object it matches; print it instead", false;
  switch (t.kind) {
    case Target::Kind::Prefs:
      // An absent key reads as the string "(absent)" and not as an error, so a script can print it
      // or expect it.
      if (!ReadPreference(t.key, value)) value = "(absent)";
      return true;
    case Target::Kind::Count:
      value = world.CountWithTag(t.key);
      return true;
    case Target::Kind::Object: {
      GameObject* go = FindObject(world, t.object);
      if (!go) return error = "no object named \"" + t.object + "\"", false;
      return ReadObjectMember(*go, t.member, value, error);
    }
    case Target::Kind::Component: {
      Component* c = FindComponent(world, t.type, t.object, error);
      if (!c) return false;
      return ReadComponentMember(*c, t, value, error);
    }
  }
  return false;
}

// Gives one label and value per addressed object, or a single pair for an ordinary target. On
// failure `values` may hold the pairs read so far, so callers use it only after true.
bool Automation::ReadEach(World& world, const Target& t,
                          std::vector<std::pair<std::string, nlohmann::json>>& values, std::string& error) {
  values.clear();
  if (!t.many()) {
    nlohmann::json value;
    if (!Read(world, t, value, error)) return false;
    values.emplace_back(t.text, std::move(value));
    return true;
  }
  std::vector<Addressed> targets;
  if (!Select(world, t, targets, error)) return false;
  for (const Addressed& a : targets) {
    nlohmann::json value;
    if (!(a.component ? ReadComponentMember(*a.component, t, value, error)
                      : ReadObjectMember(*a.object, t.member, value, error)))
      return false;
    values.emplace_back(a.label, std::move(value));
  }
  return true;
}

bool Automation::Write(World& world, const Target& t, const std::string& text, std::string& error) {
  nlohmann::json value = ParseValue(text);
  if (t.many()) {
    std::vector<Addressed> targets;
    // The whole set is chosen before the first write, so setting a tag or the active state does
    // not change which objects the rest of the loop reaches.
    if (!Select(world, t, targets, error)) return false;
    for (const Addressed& a : targets) {
      // Every object takes the same kind of value, so a value that does not fit fails on the first.
      bool ok = a.component ? WriteComponentMember(world, *a.component, t, value, error)
                            : WriteObjectMember(*a.object, t.member, value, text, error);
      if (!ok) return false;
    }
    return true;
  }
  switch (t.kind) {
    case Target::Kind::Prefs:
      // The written form decides the stored kind: 3 is kept as an int, 3.5 as a float, and
      // anything else as text, so `true` is stored as the string "true".
      if (value.is_number_integer()) {
        // The store keeps ints; a wider value is refused rather than cut.
        int v = 0;
        if (!FieldTraits<int>::Set(v, value, nullptr, error))
          return error = "prefs " + t.key + ": " + error, false;
        Prefs().SetInt(t.key, v);
      } else if (value.is_number()) {
        float v = 0;
        if (!FieldTraits<float>::Set(v, value, nullptr, error))
          return error = "prefs " + t.key + ": " + error, false;
        Prefs().SetFloat(t.key, v);
      } else {
        Prefs().SetString(t.key, value.is_string() ? value.get<std::string>() : text);
      }
      return true;
    case Target::Kind::Count:
      return error = "a tag count cannot be set", false;
    case Target::Kind::Object: {
      GameObject* go = FindObject(world, t.object);
      if (!go) return error = "no object named \"" + t.object + "\"", false;
      return WriteObjectMember(*go, t.member, value, text, error);
    }
    case Target::Kind::Component: {
      Component* c = FindComponent(world, t.type, t.object, error);
      if (!c) return false;
      return WriteComponentMember(world, *c, t, value, error);
    }
  }
  return false;
}

// Returns false so that a caller can report and leave in one statement. The message is kept as
// origin:line: text, and once it is set BeforeFrame answers Failed on every later call.
bool Automation::Fail(const Command& c, const std::string& message) {
  failure_ = script_.origin + ":" + std::to_string(c.line) + ": " + message;
  return false;
}

Automation::Status Automation::BeforeFrame(World& world) {
  if (!failure_.empty()) return Status::Failed;
  if (quit_) return Status::Quit;
  for (;;) {
    switch (block_) {
      case Block::Wait:
        // Frame times summed in floating point can leave a sliver. Waiting 0.1 s at 60 frames a
        // second takes six steps of 1/60, and a remainder of a billionth would otherwise cost a
        // seventh frame.
        if (remaining_ > 1e-6) return Status::Running;
        break;
      case Block::Frames:
        // The count drops by one per frame, and half a frame is the dividing line: a count of 3 is
        // seen as 3, 2 and 1 while running, then 0 releases it after three frames.
        if (remaining_ > 0.5) return Status::Running;
        break;
      case Block::Goto: {
        bool arrived = false;
        if (!StepGoto(world, arrived)) return Status::Failed;
        if (!arrived) return Status::Running;
        break;
      }
      case Block::Play: {
        bool ended = false;
        if (!StepPlay(world, ended)) return Status::Failed;
        if (!ended) return Status::Running;
        break;
      }
      case Block::None:
        break;
    }
    // Cleared before the next command, which may set its own wait; the loop then tests that at
    // once. A wait of zero therefore costs no frame, and commands that do not wait all run within
    // the same frame.
    block_ = Block::None;
    blocking_ = nullptr;
    if (pc_ >= script_.commands.size()) return Status::Finished;
    // Only a reference is taken, and blocking_ may keep its address for many frames, so the
    // command list must not change while the script runs.
    const Command& c = script_.commands[pc_++];
    if (!Execute(c, world)) return Status::Failed;
    // The hook hears only of commands that change the game, and only after they succeeded;
    // reading, waiting and steering go unreported.
    if (acted && (c.op == Op::Press || c.op == Op::Call || c.op == Op::Set || c.op == Op::SetPrefs ||
                  c.op == Op::Role))
      acted(c);
    if (quit_) return Status::Quit;
  }
}

void Automation::AfterFrame(World& world) {
  const Time& t = world.time();
  // While the game is paused (time scale 0) only real time passes; waits count it so
  // a script never hangs on a paused game.
  double dt = t.timeScale > 0 ? t.deltaTime : t.unscaledDeltaTime;
  if (block_ == Block::Wait) remaining_ -= dt;
  if (block_ == Block::Frames) remaining_ -= 1;
  if (block_ == Block::Goto) gotoElapsed_ += dt;
  if (block_ == Block::Play && bot_) {
    playElapsed_ += dt;
    bot_->AfterFrame(world);
  }
}

// Step answers true when the bot is done, and its report is printed before the bot is dropped.
// Otherwise the limit is checked against the time AfterFrame has added up.
bool Automation::StepPlay(World& world, bool& ended) {
  const Command& c = *blocking_;
  if (bot_->Step(world)) {
    *out << bot_->Report(world) << std::endl;
    bot_.reset();
    ended = true;
    return true;
  }
  if (playElapsed_ >= kPlayTimeLimit) {
    // The bot is stopped in mid-round, so any steering left on the input is released; the player
    // would otherwise keep walking.
    if (Input* input = Input::Of(world)) input->SetAxisOverride(std::nullopt);
    bot_.reset();
    return Fail(c, fmt::format("play {}: the round has not ended after {} s of game time", c.name,
                               automation::FormatNumber(kPlayTimeLimit)));
  }
  return true;
}

// Runs once before each frame until the player is within c.a of the target, measured on the ground
// plane. Once it ends, by arrival or failure, it releases the axis override.
bool Automation::StepGoto(World& world, bool& arrived) {
  const Command& c = *blocking_;
  Input* input = Input::Of(world);
  GameObject* player = world.FindWithTag("Player");
  // Tested before the missing player below: with whilePlaying set, a player who is gone means the
  // round is over and the command is done, where a plain goto fails.
  if (c.whilePlaying && !PlayerCanBeSteered(world, player)) {
    if (input) input->SetAxisOverride(std::nullopt);
    arrived = true;
    return true;
  }
  if (!player) {
    if (input) input->SetAxisOverride(std::nullopt);
    return Fail(c, "goto: no active object is tagged \"Player\"");
  }
  GameObject* target = FindObject(world, c.name);
  if (!target) {
    if (input) input->SetAxisOverride(std::nullopt);
    return Fail(c, "goto: no object named \"" + c.name + "\"");
  }
  Vec3 d = target->transform().position() - player->transform().position();
  float distance = std::sqrt(d.x * d.x + d.z * d.z);
  if (distance <= c.a) {
    if (input) input->SetAxisOverride(std::nullopt);
    arrived = true;
    return true;
  }
  if (gotoElapsed_ >= kGotoTimeLimit) {
    if (input) input->SetAxisOverride(std::nullopt);
    return Fail(c, fmt::format("goto {}: gave up after {} s, still {} units away", c.name,
                               automation::FormatNumber(kGotoTimeLimit), automation::FormatNumber(distance)));
  }
  if (!input) return Fail(c, "goto: the world has no input system");
  const Vec3 here = player->transform().position(), there = target->transform().position();
  Vec3 moved = there - plannedTarget_;
  // A new path is made on the first step, after a set time, or when the target has moved too far
  // from where it was planned for. Height changes do not count.
  if (!planned_ || gotoElapsed_ - plannedAt_ >= kGotoReplanSeconds ||
      moved.x * moved.x + moved.z * moved.z > kGotoReplanDistance * kGotoReplanDistance)
    PlanGoto(world, *player, there);
  Vec3 aim = GotoAim(here, there) - here;
  float length = std::sqrt(aim.x * aim.x + aim.z * aim.z);
  // An aim this short has no usable direction, and dividing by its length would give wild values.
  // The straight line to the target serves for this frame.
  if (length < 1e-4f) {
    aim = d;
    length = distance;
  }
  // Scaled to length 1, so the player is pushed equally hard near and far. An aim of 3 in x and 4
  // in z has length 5 and becomes (0.6, 0.8).
  input->SetAxisOverride(Vec2(aim.x / length, aim.z / length));
  return true;
}

void Automation::PlanGoto(World& world, const GameObject& player, const Vec3& target) {
  // The shipped character's capsule, when the player has none of its own, and a
  // margin so that a walker a little off the path does not scrape the corners.
  constexpr float kRadius = 0.4f, kMargin = 0.1f;
  const CharacterController* mover = player.GetComponent<CharacterController>();
  const Vec3 feet = player.transform().position();
  GroundPathFinder::Settings settings;
  // Without a controller on the player this is 0.4 + 0.1, half a unit kept free around the path.
  settings.clearance = (mover ? mover->radius() : kRadius) + kMargin;
  // The default heights are offsets from the feet; adding the feet's height turns them into world
  // heights, so the search also fits a player on raised ground.
  settings.minHeight = feet.y + settings.minHeight;
  settings.maxHeight = feet.y + settings.maxHeight;
  // Rebuilt every time: the arena's grid takes well under a millisecond, and a fresh
  // one cannot outlive a scene load or a door that opened.
  pathFinder_.Build(world, settings);
  // With no path the list is emptied, GotoAim returns the target itself, and the player walks
  // straight at it until the time limit.
  if (!pathFinder_.FindPath(feet, target, path_)) path_.clear();
  // The first point is where the player already stands, so steering begins at the second.
  corner_ = 1;
  planned_ = true;
  plannedTarget_ = target;
  plannedAt_ = gotoElapsed_;
}

// Moves past each corner that is within 0.2 units or no longer needed, several in one call if
// possible, and never goes back. After the last corner it aims at the target's present position
// rather than the planned one.
Vec3 Automation::GotoAim(const Vec3& here, const Vec3& target) {
  constexpr float kCornerReached = 0.2f;
  while (corner_ < path_.size()) {
    Vec3 d = path_[corner_] - here;
    bool reached = d.x * d.x + d.z * d.z <= kCornerReached * kCornerReached;
    // Pushed ahead of the corner (or cutting it), the walker may see the next one.
    bool beyond = corner_ + 1 < path_.size() && pathFinder_.LegIsClear(here, path_[corner_ + 1]);
    if (!reached && !beyond) break;
    ++corner_;
  }
  return corner_ < path_.size() ? path_[corner_] : target;
}

// Starts or completes one command. Those that take time only set block_, blocking_ and their
// counter and return true at once; BeforeFrame then holds the script on them. False means that
// Fail has stored a message.
bool Automation::Execute(const Command& c, World& world) {
  std::string error;
  switch (c.op) {
    case Op::Wait:
      block_ = Block::Wait;
      blocking_ = &c;
      remaining_ = c.a;
      return true;
    case Op::Frames:
      block_ = Block::Frames;
      blocking_ = &c;
      remaining_ = c.a;
      return true;
    case Op::Goto:
      block_ = Block::Goto;
      blocking_ = &c;
      gotoElapsed_ = 0;
      // Forces a plan on the first step. With the clock back at 0, a plan time of 5 s left by an
      // earlier goto would give an age of -5 and put off replanning.
      planned_ = false;
      return true;
    case Op::Play: {
      PlayerBot::Strategy strategy;
      if (!PlayerBot::ParseStrategy(c.name, strategy))
        return Fail(c, "play: unknown strategy \"" + c.name + "\"");
      bot_ = std::make_unique<PlayerBot>();
      if (!bot_->Begin(world, strategy, error)) {
        bot_.reset();
        return Fail(c, "play " + c.name + ": " + error);
      }
      // The block is set only after the bot has begun, so StepPlay can count on bot_ being there.
      block_ = Block::Play;
      blocking_ = &c;
      playElapsed_ = 0;
      return true;
    }
    case Op::Axis:
    case Op::AxisOff: {
      Input* input = Input::Of(world);
      if (!input) return Fail(c, "the world has no input system");
      // The override outlasts this command: it steers on through later frames until axis off, or
      // until a goto or play replaces or releases it.
      if (c.op == Op::Axis)
        input->SetAxisOverride(Vec2(static_cast<float>(c.a), static_cast<float>(c.b)));
      else
        input->SetAxisOverride(std::nullopt);
      return true;
    }
    case Op::Press: {
      // The active button with that object name, as a player can only tap what shows.
      bool seen = false;
      std::string missed;
      for (GameObject* go : world.AllObjects()) {
        if (go->destroyRequested() || go->name() != c.name) continue;
        seen = true;
        if (!go->activeInHierarchy()) continue;
        auto* button = go->GetComponent<Button>();
        if (!button || !button->enabled()) continue;
        // A forced press calls the button directly, skipping TapButton's tests for position, cover
        // and interactability; the object must still be active and the button enabled.
        if (c.force) {
          button->Press();
          return true;
        }
        // Of several with the name, the first the tap reaches; else why the first was missed.
        std::string why;
        if (TapButton(world, *button, why)) return true;
        if (missed.empty()) missed = why;
      }
      if (!missed.empty()) return Fail(c, "press " + c.name + ": " + missed);
      return Fail(c, seen ? "press " + c.name + ": no active, enabled Button on an object of that name"
                          : "press: no object named \"" + c.name + "\"");
    }
    case Op::Call: {
      std::vector<Component*> comps;
      if (c.target.many()) {
        std::vector<Addressed> targets;
        if (!Select(world, c.target, targets, error)) return Fail(c, error);
        for (const Addressed& a : targets) comps.push_back(a.component);
      } else {
        Component* comp = FindComponent(world, c.target.type, c.target.object, error);
        if (!comp) return Fail(c, error);
        comps.push_back(comp);
      }
      // Every addressed component is found before the first call, so a call that
      // changes the scene does not change which objects are called.
      for (Component* comp : comps) {
        const OperationDesc* op = comp->schema().FindOperation(c.target.member);
        if (!op) return Fail(c, c.target.type + " has no operation \"" + c.target.member + "\"");
        if (c.hasValue) {
          if (!op->callWithString)
            return Fail(c, c.target.type + "." + c.target.member + " takes no argument");
          op->callWithString(*comp, c.value);
        } else {
          if (!op->call) return Fail(c, c.target.type + "." + c.target.member + " needs an argument");
          op->call(*comp);
        }
      }
      return true;
    }
    case Op::Set:
    case Op::SetPrefs:
      if (!Write(world, c.target, c.value, error)) return Fail(c, error);
      return true;
    case Op::Role: {
      GameObject* go = FindObject(world, c.name);
      if (!go) return Fail(c, "role: no object named \"" + c.name + "\"");
      auto* agent = go->GetComponent<Controls>();
      if (!agent || go->tag() != "AI")
        return Fail(c,
                    "role " + c.name + ": only agents (tagged \"AI\", with Controls) take part in the draw");
      // The fixed role is an input to the draw, so setting it once either role flag is on would
      // come too late; the script fails instead of carrying on with another role.
      if (agent->isImpostor || agent->isSurvivor)
        return Fail(c, "role " + c.name + ": the roles were already drawn");
      agent->fixedRole =
          c.value == "impostor" ? Controls::FixedRole::Impostor : Controls::FixedRole::Survivor;
      return true;
    }
    case Op::Print: {
      std::vector<std::pair<std::string, nlohmann::json>> values;
      if (!ReadEach(world, c.target, values, error)) return Fail(c, error);
      for (const auto& [label, value] : values) *out << label << " = " << FormatValue(value) << std::endl;
      return true;
    }
    case Op::Say: {
      // Every value is read before anything is written, so a failing part prints nothing.
      std::string line = c.pieces[0];
      for (size_t i = 0; i < c.parts.size(); ++i) {
        nlohmann::json value;
        if (!Read(world, c.parts[i], value, error)) return Fail(c, error);
        line += FormatValue(value) + c.pieces[i + 1];
      }
      *out << line << std::endl;
      return true;
    }
    case Op::Expect: {
      std::vector<std::pair<std::string, nlohmann::json>> values;
      if (!ReadEach(world, c.target, values, error)) return Fail(c, error);
      // Over several objects the comparison must hold for each; the first that fails is named.
      for (const auto& [label, value] : values) {
        bool ok = false;
        if (!Compare(value, c.compare, c.value, ok, error)) return Fail(c, "expect: " + error);
        if (!ok)
          return Fail(c, "expect failed: " + label + " is " + FormatValue(value) + ", expected " + c.compare +
                             " " + c.value);
      }
      return true;
    }
    case Op::Screenshot:
      // Checked again as it is written: a link may have been made since the run started.
      if (std::string clash = TheRunFiles().Check("screenshot", c.name); !clash.empty())
        return Fail(c, clash);
      // Without a window nothing sets this callback. Skipping with a warning, not a failure, lets
      // the same script run headless.
      if (!screenshot) {
        Log::Warningf("{}:{}: screenshot {} skipped: only the window frontend draws frames", script_.origin,
                      c.line, c.name);
        return true;
      }
      if (!screenshot(c.name, error)) return Fail(c, "screenshot: " + error);
      return true;
    case Op::Quit:
      // BeforeFrame sees the flag right after this returns, so no later command runs, and it
      // answers Quit from then on.
      quit_ = true;
      return true;
  }
  return true;
}

}  // namespace lk
