/*
 * Draws the finished round as flat UI objects on a map and writes its timeline as text. Open runs
 * Build, which clears the last drawing, measures the map and the arena floor, then places walls,
 * the fatal cone or slash, the path, the exit, the generators and the kills. Nearly all of these
 * go through Marker, which uses ToMap for the place and remembers its label's spot so that later
 * labels can avoid it. The walls come from the scene's colliders; the rest, apart from the exit,
 * comes from RoundRecord.
 */
#include "game/ui/RecapView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/match/ArenaFloor.h"
#include "game/match/RoundRecord.h"
#include "game/match/Teleporter.h"

namespace lk {

LK_REGISTER_COMPONENT(RecapView)

void RecapView::Describe(Schema& s) {
  s.Setting("view", &RecapView::view);
  s.Setting("map", &RecapView::map);
  s.Setting("timeline", &RecapView::timeline);
  s.Setting("timelineLines", &RecapView::timelineLines);
  s.ReadOnly("isOpen", &RecapView::open_);
  s.ReadOnly("markerCount", [](const RecapView& v) { return v.markerCount(); });
  s.ReadOnly("markerLabels", [](const RecapView& v) { return v.MarkerLabels(); });
  s.Operation("Open", &RecapView::Open);
  s.Operation("Close", &RecapView::Close);
}

// The map is built anew on each call, so opening twice does not pile up markers, and the view is
// shown once its content is in place.
void RecapView::Open() {
  Build();
  if (GameObject* v = view.get()) v->SetActive(true);
  open_ = true;
}

void RecapView::Close() {
  if (GameObject* v = view.get()) v->SetActive(false);
  open_ = false;
}

std::string RecapView::MarkerLabels() const {
  std::string out;
  for (const std::string& l : labels_)
    if (!l.empty()) out += l + "\n";
  return out;
}

// Label objects are not listed in markers_: they are children of their markers, and Destroy is
// called on the marker alone. The three lists are emptied together, or new labels would dodge
// spots that are no longer taken.
void RecapView::Clear() {
  for (Ref<GameObject>& m : markers_)
    if (GameObject* go = m.get()) world().Destroy(go);
  markers_.clear();
  labels_.clear();
  labelSpots_.clear();
}

// Turns a world x and z into pixels from the map's middle. With an arena 30 wide centred on 0 and
// a map 400 wide, x = 7.5 gives 0.25 and so 100; x = 20 is held at 0.5 and lands on the edge at
// 200. An arena side of 0 puts the point in the middle instead of dividing by zero.
Vec2 RecapView::ToMap(const Vec3& p) const {
  const float u = arenaSize_.x > 0.0f ? (p.x - arenaCentre_.x) / arenaSize_.x : 0.0f;
  const float v = arenaSize_.y > 0.0f ? (p.z - arenaCentre_.y) / arenaSize_.y : 0.0f;
  return {std::clamp(u, -0.5f, 0.5f) * mapSize_.x, std::clamp(v, -0.5f, 0.5f) * mapSize_.y};
}

namespace {
std::shared_ptr<Sprite> SpriteNamed(const char* name) { return AssetDatabase::Instance().Get<Sprite>(name); }
// Anchors and pivot are all in the middle, so positions run from middle to middle, which is what
// ToMap returns.
RectTransform& Place(GameObject& go, Vec2 at, Vec2 size) {
  RectTransform& rt = go.AddComponent<RectTransform>();
  rt.SetAnchorMin({0.5f, 0.5f});
  rt.SetAnchorMax({0.5f, 0.5f});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(at);
  return rt;
}
}  // namespace

// Adds one entry to markers_ and one to labels_ on every call, an empty one when there is no
// label, so the two lists stay in step.
GameObject& RecapView::Marker(const Vec3& where, float size, const Color& color, const char* sprite,
                              const std::string& label) {
  RectTransform* holder = map.get();
  GameObject& go = world().CreateObject("Recap Marker", holder ? &holder->transform() : nullptr);
  const Vec2 at = ToMap(where);
  Place(go, at, {size, size});
  Image& image = go.AddComponent<Image>();
  image.sprite = SpriteNamed(sprite);
  image.color = color;
  image.raycastTarget = false;
  markers_.emplace_back(&go);
  labels_.push_back(label);
  if (!label.empty()) {
    // Beside the marker, on the side towards the map's middle so it stays inside.
    GameObject& tag = world().CreateObject("Recap Label", &go.transform());
    // The label goes left only when the marker is past a fifth of the map's width to the right:
    // beyond 80 on a map 400 wide.
    const float side = at.x > mapSize_.x * 0.2f ? -1.0f : 1.0f;
    // About as wide as the words; stepped down past the labels already placed, so two
    // marks close together both read.
    const float width = 8.5f * static_cast<float>(label.size()) + 8.0f;
    // Holds the label's middle in x and y and its width in z, as labelSpots_ does. For "start" on
    // a marker of size 12 the width is 50.5, so the middle lies 6 + 4 + 25.25 = 35.25 to the side.
    const Vec3 beside{at.x + side * (size * 0.5f + 4.0f + width * 0.5f), at.y, width};
    Vec3 spot = beside;
    const float bottom = -mapSize_.y * 0.5f + 10.0f, top = mapSize_.y * 0.5f - 10.0f;
    // Beside the marker, else a row below, a row above, two below...; inside the map.
    for (int tries = 0; tries < 12; ++tries) {
      // The integer division gives rows 0, 1, 1, 2, 2 and so on, and odd tries go down: offsets 0,
      // -19, 19, -38, 38, ending at -114.
      const float row = static_cast<float>((tries + 1) / 2) * (tries % 2 ? -19.0f : 19.0f);
      Vec3 candidate{beside.x, beside.y + row, width};
      if (candidate.y < bottom || candidate.y > top) continue;
      // Two labels clash when their middles are nearer than half their summed widths across and
      // less than 19 apart in height, so neighbouring rows do not clash.
      const bool clear = std::none_of(labelSpots_.begin(), labelSpots_.end(), [&](const Vec3& o) {
        return std::abs(o.x - candidate.x) < (o.z + candidate.z) * 0.5f &&
               std::abs(o.y - candidate.y) < 19.0f;
      });
      if (clear) {
        spot = candidate;
        break;
      }
    }
    // When no try was free, the spot is still the one beside the marker, overlap or not. It is
    // recorded either way for the labels that follow.
    labelSpots_.push_back(spot);
    // The label is a child of the marker, so its map position is made relative to it.
    Place(tag, {spot.x - at.x, spot.y - at.y}, {width, 22.0f});
    Text& text = tag.AddComponent<Text>();
    text.text = label;
    text.fontSize = 15;
    text.bold = true;
    text.color = color.WithAlpha(1.0f);
    text.alignment = side > 0.0f ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
  }
  return go;
}

// The sizes must be read before anything is placed, since ToMap and Marker use them. Without a map
// or a floor the previous values stay in force.
void RecapView::Build() {
  Clear();
  RoundRecord* record = RoundRecord::instance.get();
  if (RectTransform* holder = map.get()) mapSize_ = holder->sizeDelta();
  if (ArenaFloor* floor = world().FindObjectOfType<ArenaFloor>(true)) {
    const Vec3 c = floor->transform().position();
    const Vec3 s = floor->transform().lossyScale();
    arenaCentre_ = {c.x, c.z};
    arenaSize_ = {std::abs(s.x), std::abs(s.z)};
  }
  // The walls and the cover, as the round had them.
  const int obstacles = Layers::NameToLayer("Obstacles");
  for (BoxCollider* box : world().FindObjectsOfType<BoxCollider>(false)) {
    if (box->isTrigger || box->gameObject().layer() != obstacles) continue;
    const Bounds b = box->bounds();
    RectTransform* holder = map.get();
    GameObject& go = world().CreateObject("Recap Wall", holder ? &holder->transform() : nullptr);
    const Vec2 size{arenaSize_.x > 0 ? b.size().x / arenaSize_.x * mapSize_.x : 0.0f,
                    arenaSize_.y > 0 ? b.size().z / arenaSize_.y * mapSize_.y : 0.0f};
    // At least 3 pixels a side, so a thin wall still shows: 0.2 units of a 30 unit arena on a 400
    // pixel map would be 2.7.
    Place(go, ToMap(b.center), {std::max(size.x, 3.0f), std::max(size.y, 3.0f)});
    Image& image = go.AddComponent<Image>();
    image.sprite = SpriteNamed("ui/white");
    image.color = Color(0.42f, 0.45f, 0.55f, 1.0f);
    image.raycastTarget = false;
    // Walls share the markers' lists, so Clear removes them and markerCount includes them.
    markers_.emplace_back(&go);
    labels_.emplace_back();
  }
  if (!record) {
    if (Text* t = timeline.get()) t->text = "Nothing was recorded.";
    return;
  }
  const RoundRecord::Fatal& fatal = record->fatal();
  const Color killerColor = record->ColorOf(fatal.by);
  // The cone that caught the player: its rim point by point, and rays from the eye.
  if (fatal.happened && !fatal.slash && !fatal.cone.empty()) {
    const size_t n = fatal.cone.size();
    // Thins the rays, not the rim: 64 rim points give a stride of 4, so 16 rays plus the last
    // point's. Below 32 points each one gets a ray.
    const size_t stride = std::max<size_t>(1, n / 16);
    const float unitsPerPixel = mapSize_.x > 0.0f ? arenaSize_.x / mapSize_.x : 0.1f;
    for (size_t k = 0; k < n; ++k) {
      const Vec3 end = fatal.cone[k];
      Marker(end, 5.0f, killerColor.WithAlpha(0.9f), "ui/white");
      if (k % stride != 0 && k != n - 1) continue;
      const Vec3 ray = end - fatal.eye;
      // One dot about every 7 map pixels. At 0.075 units a pixel a ray of 6 units has 11 steps and
      // so 10 dots, as the eye and the rim have markers of their own.
      const int steps = std::clamp(
          static_cast<int>(std::sqrt(ray.x * ray.x + ray.z * ray.z) / (7.0f * unitsPerPixel)), 1, 60);
      for (int step = 1; step < steps; ++step)
        Marker(fatal.eye + ray * (static_cast<float>(step) / static_cast<float>(steps)), 3.0f,
               killerColor.WithAlpha(0.55f), "ui/white");
    }
    Marker(fatal.eye, 12.0f, killerColor, "ui/circle");
  }
  // The slash: an arc of its reach round the killer, towards where the player stood.
  if (fatal.happened && fatal.slash) {
    // The angle is measured from +z towards +x, which is why x comes first in atan2 and the dots
    // below use sin for x and cos for z.
    const Vec3 towards = fatal.victim - fatal.eye;
    const float facing = std::atan2(towards.x, towards.z);
    // At least a few map pixels across, so a short reach still reads as a swing.
    const float unitsPerPixel = mapSize_.x > 0.0f ? arenaSize_.x / mapSize_.x : 0.1f;
    // An unset reach counts as 1.5 units. At 0.075 units a pixel the floor of 26 pixels is 1.95,
    // so that reach is drawn as 1.95.
    const float reach = std::max(fatal.reach > 0.0f ? fatal.reach : 1.5f, 26.0f * unitsPerPixel);
    for (float band : {1.0f, 0.8f})
      for (int k = -8; k <= 8; ++k) {
        // Seventeen dots a band, up to 0.96 radians (about 55 degrees) to either side.
        const float a = facing + static_cast<float>(k) * 0.12f;
        Marker(fatal.eye + Vec3(std::sin(a), 0.0f, std::cos(a)) * (reach * band), 4.0f,
               Color(1.0f, 0.2f, 0.2f, 0.95f), "ui/white");
      }
    Marker(fatal.eye, 10.0f, killerColor, "ui/circle");
  }
  // The player's path, thinned to a readable trail, its start and its end.
  const std::vector<Vec3>& path = record->path();
  // 1000 points give a stride of 6 and 167 dots. The minimum of 1 keeps the loop moving on short
  // paths.
  const size_t stride = std::max<size_t>(1, path.size() / 160);
  for (size_t i = 0; i < path.size(); i += stride) Marker(path[i], 4.0f, Color(1, 1, 1, 0.85f), "ui/white");
  if (!path.empty()) {
    Marker(path.front(), 12.0f, Color(1, 1, 1, 1), "ui/circle", "start");
    // Placed on its own because the stride may step over the last point.
    Marker(path.back(), 12.0f, Color(1, 0.95f, 0.3f, 1), "ui/circle");
  }
  if (Teleporter* exit = Teleporter::instance.get())
    Marker(exit->transform().position(), 22.0f, Color(0.3f, 0.9f, 1.0f, 1.0f), "ui/rounded", "EXIT");
  // The generators: lit with the moment and who, or dim when nobody switched them on.
  for (int g = 1; g <= record->generatorCount(); ++g) {
    // Generators are numbered from 1; if several marks match, the last one is used.
    const RoundRecord::Mark* on = nullptr;
    for (const RoundRecord::Mark& m : record->marks())
      if (m.kind == RoundRecord::Kind::Generator && m.index == g) on = &m;
    const std::string label =
        on ? "G" + std::to_string(g) + " " + RoundRecord::Clock(on->time) + " " + record->NameOf(on->actor)
           : "G" + std::to_string(g) + " off";
    Marker(record->GeneratorPosition(g), 18.0f,
           on ? Color(1.0f, 0.85f, 0.2f, 1) : Color(0.5f, 0.5f, 0.45f, 1), "ui/rounded", label);
  }
  // Kills and captures, in the colour of who did them.
  for (const RoundRecord::Mark& m : record->marks()) {
    if (m.kind != RoundRecord::Kind::Kill && m.kind != RoundRecord::Kind::Capture) continue;
    const bool kill = m.kind == RoundRecord::Kind::Kill;
    const std::string label = RoundRecord::Clock(m.time) + " " + record->NameOf(m.actor) +
                              (kill ? " killed " : " caught ") + record->NameOf(m.subject);
    Marker(m.where, 16.0f, record->ColorOf(m.actor), kill ? "ui/close" : "ui/circle", label);
  }
  if (Text* t = timeline.get()) {
    std::vector<std::string> lines = record->TimelineLines();
    // Raised to 1 before the cast, since a negative setting would become a huge size. With 14
    // lines and 11 kept, the first 3 go.
    const size_t keep = static_cast<size_t>(std::max(timelineLines, 1));
    if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
    std::string text;
    for (const std::string& l : lines) {
      text += (text.empty() ? "" : "\n") + l;
      Log::Info("Recap: " + l);  // what a bug report's log shows of the round
    }
    t->text = text.empty() ? "Nothing happened this round." : text;
  }
}

}  // namespace lk
