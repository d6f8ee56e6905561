#pragma once
// Paths on the ground plane round the solid colliders of a world: what a walker of a
// given radius can reach, as a list of straight legs. Built from the physics colliders
// at one moment (Build), then asked as often as wanted (FindPath). Used by the
// automation's goto and the player bots; no game rule depends on it.
#include <vector>

#include "engine/math/Types.h"
#include "engine/physics/Layers.h"

namespace lk {

class World;

class GroundPathFinder {
 public:
  struct Settings {
    float cellSize = 0.25f;   // grid step on the ground plane
    float clearance = 0.45f;  // the walker's radius plus a margin: blockers grow by it
    // Only solid (non-trigger, enabled) colliders whose vertical extent meets this band
    // block; the floor below it and anything overhead do not.
    float minHeight = 0.1f;
    float maxHeight = 1.8f;
    LayerMask blockers = LayerMask::Everything();  // layers that block walking
  };

  // Rasterises the blockers of `world` over the horizontal extent of everything solid
  // in it (the walls included). Call again when the layout changed.
  void Build(World& world, const Settings& settings);
  bool built() const;

  // A path from `from` to `to` on the ground plane (y of each point is from.y): the
  // corners to walk through, ending at `to` (or, when `to` itself is blocked, at the
  // nearest free point reachable). Every leg keeps `clearance` from every blocker.
  // False when no free point near `to` can be reached from `from`; `path` is then empty.
  bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& path) const;

  // Whether the straight leg a-b keeps clearance from every blocker.
  bool LegIsClear(const Vec3& a, const Vec3& b) const;
};

}  // namespace lk
