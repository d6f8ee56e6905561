#pragma once
// The end screens' "HOW IT WENT" view: a top-down map of the arena with the player's
// path, the generators (with when and by whom each came on), the teleporter, every kill
// and capture in the colour of who did it, and the cone or slash that ended the
// player's round as it was then; under it the round in words. It reads RoundRecord and
// changes nothing of the round or of what the end screens pay.
//
// It sits on an always-active holder; `view` is the full-screen panel it shows, whose
// own button closes it with one tap.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/render/Color.h"

namespace lk {

class RectTransform;
class Text;

class RecapView final : public Component {
  LK_COMPONENT(RecapView)
 public:
  Ref<GameObject> view;
  Ref<RectTransform> map;
  Ref<Text> timeline;
  // The lines of the timeline shown at most; a longer round keeps its last ones.
  int timelineLines = 11;

  bool isOpen() const { return open_; }
  int markerCount() const { return static_cast<int>(markers_.size()); }
  // The markers' labels in the order they were placed, for checks.
  std::string MarkerLabels() const;

  void Open();
  void Close();

  static void Describe(Schema& s);

 private:
  void Build();
  void Clear();
  // A dot or square on the map at a world position, with an optional label beside it.
  GameObject& Marker(const Vec3& world, float size, const Color& color, const char* sprite,
                     const std::string& label = {});
  Vec2 ToMap(const Vec3& world) const;

  std::vector<Ref<GameObject>> markers_;
  std::vector<std::string> labels_;
  std::vector<Vec3> labelSpots_;  // the labels' middles on the map, and their widths
  Vec2 arenaCentre_{0.0f};
  Vec2 arenaSize_{30.0f};
  Vec2 mapSize_{400.0f};
  bool open_ = false;
};

}  // namespace lk
