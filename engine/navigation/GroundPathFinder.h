#pragma once
// Paths on the ground plane round the solid colliders of a world: what a walker of a
// given radius can reach, as a list of straight legs. Built from the physics colliders
// at one moment (Build), then asked as often as wanted (FindPath). Used by the
// automation's goto and the player bots; no game rule depends on it.
#include <cstdint>
#include <vector>

#include "engine/math/Types.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Layers.h"

namespace lk {

class Collider;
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
  // (path[0] is `from` itself, so the first corner to walk to is path[1].)

  // Whether the straight leg a-b keeps clearance from every blocker.
  bool LegIsClear(const Vec3& a, const Vec3& b) const;

  // Whether a walker standing at p keeps clearance from every blocker.
  bool PointIsClear(const Vec3& p) const { return LegIsClear(p, p); }
  const Settings& settings() const { return settings_; }
  // The grid actually used: the cell grows past Settings::cellSize only for a world so
  // wide that the grid would not fit kMaxCells.
  static constexpr int64_t kMaxCells = int64_t{1} << 22;
  float cellSize() const { return cell_; }
  int columns() const { return nx_; }
  int rows() const { return nz_; }
  size_t blockerCount() const { return blockers_.size(); }

 private:
  // A blocker flattened onto y = 0: its footprint on the ground plane is the slice of
  // this shape there, so every distance below is a horizontal one.
  struct Blocker {
    geom::Shape shape;
    float minX, minZ, maxX, maxZ;  // the footprint's bounds, not grown
  };
  enum Cell : uint8_t {
    kFar = 0,      // free, and so far from blockers that a step to any neighbour is clear
    kNear = 1,     // free, but a step from it must be checked against the blockers
    kBlocked = 2,  // the walker's centre here would come within clearance of a blocker
  };

  static bool IsMover(const Collider& c);
  // Horizontal gap from the leg a-b (y ignored) to the blocker; 0 when they meet.
  static float Gap(const Blocker& b, const Vec3& a, const Vec3& c);
  int Index(int i, int k) const { return k * nx_ + i; }
  int ColumnOf(float x) const;
  int RowOf(float z) const;
  Vec3 CentreOf(int cell, float y) const;
  bool StepIsClear(int from, int to) const;
  // f(cell) for each unblocked cell within `reach` cells of p's (clamped) cell.
  template <class F>
  void ForCellsAround(const Vec3& p, int reach, F&& f) const;
  // The nearest cell to p that is not blocked and that p reaches in a clear straight
  // leg, searching `reach` cells round p; -1 when there is none.
  int AttachedCell(const Vec3& p, int reach) const;
  // The nearest unblocked cell to p, however far; -1 when every cell is blocked.
  int NearestOpenCell(const Vec3& p) const;
  // A* from `start` (Dijkstra when `to` is null) until a cell marked as a goal is
  // taken; returns that cell or -1 after the whole reachable area was searched.
  int Search(int start, const Vec3* to) const;
  void Smooth(std::vector<Vec3>& path) const;

  Settings settings_;
  bool built_ = false;
  std::vector<Collider*> solids_;
  std::vector<Blocker> blockers_;
  float cell_ = 0.25f;
  float x0_ = 0, z0_ = 0;  // the grid's corner of least x and z
  int nx_ = 0, nz_ = 0;
  std::vector<uint8_t> cells_;

  // One search's state, kept so repeated searches reuse their memory. A cell's entries
  // count only when its stamp is the current search's.
  struct Open {
    float f;
    int cell;
    bool operator<(const Open& o) const { return f > o.f; }  // a min-heap under std::push_heap
  };
  mutable std::vector<uint32_t> seen_;  // stamp: g_ and parent_ are set
  mutable std::vector<uint32_t> done_;  // stamp: taken from the open list
  mutable std::vector<uint32_t> goal_;  // stamp: a cell the goal is reached from
  mutable std::vector<float> g_;
  mutable std::vector<int> parent_;
  mutable std::vector<Open> open_;
  mutable std::vector<int> cellPath_;
  mutable std::vector<Vec3> raw_;
  mutable uint32_t stamp_ = 0;
};

}  // namespace lk
