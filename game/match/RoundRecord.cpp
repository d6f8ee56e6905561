/*
 * Collects the round's path and events while it runs and turns them into text lines on request.
 * Start gathers the cast, cones and generators and reserves the buffers, Update samples the
 * player's position and notes first sightings, and the Note methods take in what other code
 * reports. Marks pass through Add, which refuses them once `ended_` is set, so the win and lose
 * handlers add their mark before setting it. Marks refer to characters by cast index, and TakeRoll
 * keeps names and colours under the same indices so that Line can still name a character that is
 * gone.
 */
#include "game/match/RoundRecord.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "game/agents/FieldOfView.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/EventsManager.h"
#include "game/player/Controls.h"

namespace lk {

LK_REGISTER_COMPONENT(RoundRecord)

InstanceSlot<RoundRecord> RoundRecord::instance;

void RoundRecord::Describe(Schema& s) {
  s.Setting("sampleInterval", &RoundRecord::sampleInterval);
  s.Setting("roundSeconds", &RoundRecord::roundSeconds);
  s.Setting("markCapacity", &RoundRecord::markCapacity);
  s.ReadOnly("pathPoints", [](const RoundRecord& r) { return static_cast<int>(r.path_.size()); });
  s.ReadOnly("markCount", [](const RoundRecord& r) { return static_cast<int>(r.marks_.size()); });
}

void RoundRecord::Start() {
  // The player first, then the agents in creation order.
  std::vector<Controls*> all = world().FindObjectsOfType<Controls>(true);
  // Index 0 stands for the player in NoteEnding, Line and PlayerPosition, so the player has to
  // come first; the stable partition leaves the others in the order they were found. Without a
  // player an agent would sit at 0, hence the IsPlayer test in Update.
  std::stable_partition(all.begin(), all.end(), [](const Controls* c) { return c->IsPlayer(); });
  for (Controls* c : all) {
    cast_.emplace_back(c);
    // Pushed even when null, so that one index serves both cast_ and cones_.
    cones_.emplace_back(c->GetComponent<FieldOfView>());
  }
  sawPlayer_.assign(cast_.size(), 0);
  for (ButtonGenerator* g : world().FindObjectsOfType<ButtonGenerator>(true)) generators_.emplace_back(g);
  const float step = sampleInterval > 0.0f ? sampleInterval : 0.25f;
  // With the defaults this is ceil(120 / 0.25) + 2 = 482 points. The capacity is also the cut-off:
  // Update and Add stop storing once it is reached instead of letting the vectors grow.
  path_.reserve(static_cast<size_t>(std::ceil(roundSeconds / step)) + 2);
  marks_.reserve(static_cast<size_t>(std::max(markCapacity, 8)));
  fatal_.cone.reserve(1024);
  // Names and colours exist from here on, before the round starts; the call bound to OnGameStart
  // below takes them afresh.
  TakeRoll();
  if (EventsManager* em = EventsManager::instance.get()) {
    em->OnGameStart.Add(Callback::Bind(this, &RoundRecord::TakeRoll));
    em->OnWinGame.Add(Callback::Bind(this, &RoundRecord::OnWin));
    em->OnLoseGame.Add(Callback::Bind(this, &RoundRecord::OnLose));
    em->OnGameEnd.Add(Callback::Bind(this, &RoundRecord::OnGameOver));
  }
}

void RoundRecord::OnDestroy() {
  if (EventsManager* em = EventsManager::instance.get()) {
    em->OnGameStart.RemoveAll(this);
    em->OnWinGame.RemoveAll(this);
    em->OnLoseGame.RemoveAll(this);
    em->OnGameEnd.RemoveAll(this);
  }
}

float RoundRecord::Now() const {
  EventsManager* em = EventsManager::instance.get();
  return em ? em->levelTimer : 0.0f;
}

Vec3 RoundRecord::PlayerPosition() const {
  Controls* me = castMember(0);
  return me ? me->transform().position() : Vec3(0.0f);
}

Controls* RoundRecord::castMember(int i) const {
  if (i < 0 || i >= castSize()) return nullptr;
  return cast_[static_cast<size_t>(i)].get();
}

int RoundRecord::IndexOf(const Controls* c) const {
  for (size_t i = 0; i < cast_.size(); ++i)
    if (cast_[i].get() == c) return static_cast<int>(i);
  return -1;
}

void RoundRecord::Update() {
  EventsManager* em = EventsManager::instance.get();
  const bool running = em && em->hasRoundStarted && !ended_;
  if (!running) return;
  if (!sampling_) {
    sampling_ = true;
    sinceSample_ = sampleInterval;  // the first point is where the round starts
  }
  sinceSample_ += world().time().deltaTime;
  // The counter restarts at zero and drops the overshoot, so points lie at least one interval
  // apart: at 0.1 s a frame and an interval of 0.25, a point after the first falls on every third
  // frame, 0.3 s apart.
  if (sinceSample_ >= sampleInterval && path_.size() < path_.capacity()) {
    sinceSample_ = 0.0f;
    path_.push_back(PlayerPosition());
  }
  // The first time each agent of the other side has the player in its cone.
  Controls* me = castMember(0);
  if (!me || !me->IsPlayer()) return;
  for (size_t i = 1; i < cones_.size(); ++i) {
    FieldOfView* cone = cones_[i].get();
    Controls* agent = cast_[i].get();
    // An agent is checked only until its first sighting; destroyed agents, those without a cone
    // and those on the player's side are passed over.
    if (sawPlayer_[i] || !cone || !agent || agent->isImpostor == me->isImpostor) continue;
    for (const Ref<Transform>& t : cone->visibleTargets) {
      if (t.get() != &me->transform()) continue;
      // Set even if Add then drops the mark for lack of room, so the sighting is not tried again.
      sawPlayer_[i] = 1;
      Add({Kind::Seen, Now(), me->transform().position(), static_cast<int>(i), 0, 0});
      break;
    }
  }
}

void RoundRecord::Add(const Mark& m) {
  if (ended_ || marks_.size() >= marks_.capacity()) return;
  marks_.push_back(m);
}

Vec3 RoundRecord::GeneratorPosition(int index) const {
  if (index < 1 || index > generatorCount()) return Vec3(0.0f);
  ButtonGenerator* g = generators_[static_cast<size_t>(index - 1)].get();
  return g ? g->transform().position() : Vec3(0.0f);
}

void RoundRecord::NoteGenerator(const ButtonGenerator& generator, const Controls* by) {
  // Numbers run from 1, so 0 is left to mean a generator that was not in the list Start built.
  int index = 0;
  for (size_t i = 0; i < generators_.size(); ++i)
    if (generators_[i].get() == &generator) index = static_cast<int>(i) + 1;
  Add({Kind::Generator, Now(), generator.transform().position(), IndexOf(by), -1, index});
}

bool RoundRecord::NoteEnding(Kind kind, const Controls& by, const Controls& victim) {
  const int v = IndexOf(&victim);
  // The mark comes first because it is wanted for any victim, while the rest is for the player
  // alone (cast index 0) and for the first such ending only. A full mark list drops the mark but
  // still lets fatal_ be filled.
  Add({kind, Now(), victim.transform().position(), IndexOf(&by), v, 0});
  if (v != 0 || fatal_.happened || ended_) return false;
  fatal_.happened = true;
  fatal_.slash = kind == Kind::Kill;
  fatal_.by = IndexOf(&by);
  fatal_.victim = victim.transform().position();
  return true;
}

void RoundRecord::NoteKill(const Controls& killer, const Controls& victim) {
  if (!NoteEnding(Kind::Kill, killer, victim)) return;
  fatal_.eye = killer.transform().position();
  fatal_.reach = killer.killRange;
}

void RoundRecord::NoteCapture(const Controls& catcher, const Controls& caught, const FieldOfView* cone) {
  if (!NoteEnding(Kind::Capture, catcher, caught)) return;
  const Transform* eye = cone ? cone->origin.get() : nullptr;
  // Without a cone, or with one whose origin is null, the catcher's own position stands in for the
  // eye.
  fatal_.eye = eye ? eye->position() : catcher.transform().position();
  fatal_.reach = cone ? cone->viewRadius : 0.0f;
  fatal_.cone.clear();
  if (cone) fatal_.cone.insert(fatal_.cone.end(), cone->viewPoints().begin(), cone->viewPoints().end());
}

void RoundRecord::OnWin() {
  Add({Kind::Won, Now(), PlayerPosition(), 0, -1, 0});
  ended_ = true;
}

void RoundRecord::OnLose() {
  Add({Kind::Lost, Now(), PlayerPosition(), 0, -1, 0});
  ended_ = true;
}

// The kill or the capture that ended it is already marked.
void RoundRecord::OnGameOver() { ended_ = true; }

// A character killed in the round is gone by the time the recap reads it, so what it was
// called and wore is kept as the round starts.
void RoundRecord::TakeRoll() {
  names_.clear();
  colors_.clear();
  for (size_t i = 0; i < cast_.size(); ++i) {
    Controls* c = cast_[i].get();
    std::string name = c ? c->gameObject().name() : "someone";
    Color color(0.7f, 0.7f, 0.7f, 1.0f);
    if (c && c->IsPlayer()) {
      name = "you";
      color = Color::White();
    } else if (const FieldOfView* cone = cones_[i].get(); cone && cone->startMat) {
      // The agent's colour is the material it was dressed in.
      const Material& m = *cone->startMat;
      color = m.color.WithAlpha(1.0f);
      // Takes the part after the last slash and capitalises it: "agents/blue" becomes "Blue".
      // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole name is
      // used; a name ending in a slash leaves nothing, and the object's name stays.
      if (std::string colour = m.name.substr(m.name.find_last_of('/') + 1); !colour.empty()) {
        colour[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(colour[0])));
        name = colour;
      }
    }
    names_.push_back(std::move(name));
    colors_.push_back(color);
  }
}

std::string RoundRecord::NameOf(int who) const {
  if (who < 0 || static_cast<size_t>(who) >= names_.size()) return "someone";
  return names_[static_cast<size_t>(who)];
}

Color RoundRecord::ColorOf(int who) const {
  if (who < 0 || static_cast<size_t>(who) >= colors_.size()) return Color(0.7f, 0.7f, 0.7f, 1.0f);
  return colors_[static_cast<size_t>(who)];
}

std::string RoundRecord::Clock(float seconds) {
  // Written as a negated test so that NaN, which fails the comparison, becomes 0 just as negative
  // times do. Further on, 72.9 is floored to 72 and printed as 1:12.
  if (!(seconds > 0.0f)) seconds = 0.0f;
  const auto whole = static_cast<long long>(std::floor(seconds));
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

std::string RoundRecord::Line(const Mark& m) const {
  const std::string at = Clock(m.time) + " ";
  auto name = [this](int who) { return NameOf(who); };
  switch (m.kind) {
    case Kind::Generator:
      return at + name(m.actor) + " switched on generator " + std::to_string(m.index);
    case Kind::Kill:
      if (m.subject == 0) return at + "you were killed by " + name(m.actor);
      return at + name(m.actor) + " killed " + name(m.subject);
    case Kind::Capture:
      if (m.subject == 0) return at + "you were caught by " + name(m.actor);
      return at + name(m.actor) + " caught " + name(m.subject);
    case Kind::Seen:
      return at + "you were seen by " + name(m.actor);
    case Kind::Won:
      return at + "you won the round";
    case Kind::Lost:
      return at + "you lost the round";
  }
  return at;
}

std::vector<std::string> RoundRecord::TimelineLines() const {
  std::vector<const Mark*> order;
  for (const Mark& m : marks_) order.push_back(&m);
  // Stable, so marks with equal times keep the order they were noted in, such as a kill noted just
  // before the loss. Sorting pointers leaves marks_ itself as recorded.
  std::stable_sort(order.begin(), order.end(),
                   [](const Mark* a, const Mark* b) { return a->time < b->time; });
  std::vector<std::string> out;
  for (const Mark* m : order) out.push_back(Line(*m));
  return out;
}

}  // namespace lk
