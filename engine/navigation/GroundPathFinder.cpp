#include "engine/navigation/GroundPathFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace lk {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Half a cell's diagonal, rounded up: every point of a step between two cell centres
// lies at most this many cells from one of its ends.
constexpr float kHalfDiagonal = 0.7072f;
// Cells round a point searched for one it can walk to in a straight line.
constexpr int kAttachReach = 2;
// A shortcut is tried past this many corners it cannot take before the next corner
// is settled: enough to straighten a grid staircase, few enough to stay linear.
constexpr int kLookahead = 8;

float DistSq2(const Vec3& a, const Vec3& b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The shape's slice at y = 0 is its footprint: an upright box keeps its axes and gets
// any height, spheres and capsules drop onto the plane (their shadow is exactly the
// slice of the dropped shape), and a tilted box is replaced by its bounds.
geom::Shape Flatten(const geom::Shape& s, const geom::Aabb& box) {
  geom::Shape f = s;
  switch (s.type) {
    case geom::ShapeType::Box: {
      for (int k = 0; k < 3; ++k) {
        if (std::fabs(s.axes[k].y) < 1.0f - 1e-5f) continue;
        f.center.y = 0.0f;
        f.halfExtents[k] = 1.0f;
        return f;
      }
      Vec3 mid = (box.min + box.max) * 0.5f;
      Vec3 half = (box.max - box.min) * 0.5f;
      return geom::MakeBox(Vec3(mid.x, 0.0f, mid.z), Quat(1, 0, 0, 0), Vec3(half.x, 1.0f, half.z));
    }
    case geom::ShapeType::Sphere:
    case geom::ShapeType::Capsule:
      f.center.y = f.a.y = f.b.y = 0.0f;
      return f;
  }
  return f;
}

}  // namespace

bool GroundPathFinder::built() const { return built_; }

bool GroundPathFinder::IsMover(const Collider& c) {
  // Characters and bodies walk or are pushed about: a path round where they stand now
  // would be wrong a moment later, and the mover slides past them anyway.
  const GameObject& go = c.gameObject();
  return go.GetComponent<CharacterController>() != nullptr || go.GetComponent<Rigidbody>() != nullptr;
}

float GroundPathFinder::Gap(const Blocker& b, const Vec3& a, const Vec3& c) {
  Vec3 p(a.x, 0.0f, a.z), q(c.x, 0.0f, c.z);
  const geom::Shape& s = b.shape;
  if (s.type == geom::ShapeType::Box) {
    float t;
    Vec3 onBox;
    return std::sqrt(geom::SegmentBoxDistanceSq(p, q, s, t, onBox));
  }
  float u, v;
  geom::ClosestSegmentSegment(p, q, s.a, s.b, u, v);
  float d = glm::length((p + u * (q - p)) - (s.a + v * (s.b - s.a)));
  return std::max(0.0f, d - s.radius);
}

void GroundPathFinder::Build(World& world, const Settings& settings) {
  settings_ = settings;
  built_ = true;
  blockers_.clear();
  solids_.clear();
  const float clearance = std::max(0.0f, settings.clearance);
  if (PhysicsWorld* physics = PhysicsWorld::Of(world)) {
    constexpr float kAll = std::numeric_limits<float>::max();
    physics->CollectSolids(geom::Aabb{Vec3(-kAll), Vec3(kAll)}, solids_);
    for (Collider* c : solids_) {
      if (!settings.blockers.Contains(c->gameObject().layer()) || IsMover(*c)) continue;
      const geom::Shape* shape = physics->ShapeOf(c);
      if (!shape) continue;
      geom::Aabb box = shape->WorldAabb();
      if (box.max.y < settings.minHeight || box.min.y > settings.maxHeight) continue;
      if (!std::isfinite(box.min.x + box.max.x + box.min.z + box.max.z)) continue;
      blockers_.push_back({Flatten(*shape, box), box.min.x, box.min.z, box.max.x, box.max.z});
    }
    solids_.clear();  // kept only for its memory: the colliders may go at any time
  }
  nx_ = nz_ = 0;
  cells_.clear();
  cell_ = std::max(settings.cellSize, 1e-3f);
  if (blockers_.empty()) return;

  float minX = kInf, minZ = kInf, maxX = -kInf, maxZ = -kInf;
  for (const Blocker& b : blockers_) {
    minX = std::min(minX, b.minX);
    minZ = std::min(minZ, b.minZ);
    maxX = std::max(maxX, b.maxX);
    maxZ = std::max(maxZ, b.maxZ);
  }
  // A border of free cells round everything grown: a walker outside the grid joins it
  // at the nearest edge cell, and can walk round the whole layout on that ring.
  auto size = [&] {
    float pad = clearance + 2.0f * cell_;
    x0_ = minX - pad;
    z0_ = minZ - pad;
    nx_ = static_cast<int>(std::ceil((maxX - minX + 2 * pad) / cell_));
    nz_ = static_cast<int>(std::ceil((maxZ - minZ + 2 * pad) / cell_));
  };
  size();
  if (int64_t{nx_} * nz_ > kMaxCells) {
    cell_ *= std::sqrt(static_cast<float>(int64_t{nx_} * nz_) / kMaxCells) * 1.01f;
    size();
  }
  cells_.assign(static_cast<size_t>(nx_) * nz_, kFar);

  const float far = clearance + kHalfDiagonal * cell_;
  for (const Blocker& b : blockers_) {
    int i0 = ColumnOf(b.minX - far), i1 = ColumnOf(b.maxX + far);
    int k0 = RowOf(b.minZ - far), k1 = RowOf(b.maxZ + far);
    for (int k = k0; k <= k1; ++k) {
      for (int i = i0; i <= i1; ++i) {
        uint8_t& cell = cells_[Index(i, k)];
        if (cell == kBlocked) continue;
        Vec3 c = CentreOf(Index(i, k), 0.0f);
        float gap = Gap(b, c, c);
        if (gap < clearance)
          cell = kBlocked;
        else if (gap < far)
          cell = kNear;
      }
    }
  }
}

int GroundPathFinder::ColumnOf(float x) const {
  return std::clamp(static_cast<int>(std::floor((x - x0_) / cell_)), 0, nx_ - 1);
}

int GroundPathFinder::RowOf(float z) const {
  return std::clamp(static_cast<int>(std::floor((z - z0_) / cell_)), 0, nz_ - 1);
}

Vec3 GroundPathFinder::CentreOf(int cell, float y) const {
  int i = cell % nx_, k = cell / nx_;
  return Vec3(x0_ + (static_cast<float>(i) + 0.5f) * cell_, y, z0_ + (static_cast<float>(k) + 0.5f) * cell_);
}

bool GroundPathFinder::LegIsClear(const Vec3& a, const Vec3& b) const {
  const float clearance = settings_.clearance;
  float lx = std::min(a.x, b.x) - clearance, hx = std::max(a.x, b.x) + clearance;
  float lz = std::min(a.z, b.z) - clearance, hz = std::max(a.z, b.z) + clearance;
  for (const Blocker& k : blockers_) {
    if (k.maxX < lx || k.minX > hx || k.maxZ < lz || k.minZ > hz) continue;
    if (Gap(k, a, b) < clearance) return false;
  }
  return true;
}

bool GroundPathFinder::StepIsClear(int from, int to) const {
  if (cells_[from] == kFar && cells_[to] == kFar) return true;
  return LegIsClear(CentreOf(from, 0.0f), CentreOf(to, 0.0f));
}

template <class F>
void GroundPathFinder::ForCellsAround(const Vec3& p, int reach, F&& f) const {
  int ci = ColumnOf(p.x), ck = RowOf(p.z);
  for (int k = std::max(0, ck - reach); k <= std::min(nz_ - 1, ck + reach); ++k)
    for (int i = std::max(0, ci - reach); i <= std::min(nx_ - 1, ci + reach); ++i)
      if (cells_[Index(i, k)] != kBlocked) f(Index(i, k));
}

int GroundPathFinder::AttachedCell(const Vec3& p, int reach) const {
  int best = -1;
  float bestD = kInf;
  ForCellsAround(p, reach, [&](int cell) {
    Vec3 c = CentreOf(cell, p.y);
    float d = DistSq2(c, p);
    if (d < bestD && LegIsClear(p, c)) {
      best = cell;
      bestD = d;
    }
  });
  return best;
}

int GroundPathFinder::NearestOpenCell(const Vec3& p) const {
  int best = -1;
  float bestD = kInf;
  for (int cell = 0; cell < static_cast<int>(cells_.size()); ++cell) {
    if (cells_[cell] == kBlocked) continue;
    float d = DistSq2(CentreOf(cell, 0.0f), p);
    if (d < bestD) {
      best = cell;
      bestD = d;
    }
  }
  return best;
}

int GroundPathFinder::Search(int start, const Vec3* to) const {
  static constexpr int kStep[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const float diagonal = cell_ * std::sqrt(2.0f);
  auto h = [&](int cell) { return to ? std::sqrt(DistSq2(CentreOf(cell, 0.0f), *to)) : 0.0f; };
  open_.clear();
  g_[start] = 0.0f;
  parent_[start] = -1;
  seen_[start] = stamp_;
  open_.push_back({h(start), start});
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end());
    int cur = open_.back().cell;
    open_.pop_back();
    if (done_[cur] == stamp_) continue;
    done_[cur] = stamp_;
    if (goal_[cur] == stamp_) return cur;
    int ci = cur % nx_, ck = cur / nx_;
    for (const auto& step : kStep) {
      int ni = ci + step[0], nk = ck + step[1];
      if (ni < 0 || nk < 0 || ni >= nx_ || nk >= nz_) continue;
      int next = Index(ni, nk);
      if (cells_[next] == kBlocked || done_[next] == stamp_) continue;
      bool diagonalStep = step[0] != 0 && step[1] != 0;
      // No corner cutting: a diagonal step needs both cells it passes between.
      if (diagonalStep && (cells_[Index(ni, ck)] == kBlocked || cells_[Index(ci, nk)] == kBlocked)) continue;
      float g = g_[cur] + (diagonalStep ? diagonal : cell_);
      if (seen_[next] == stamp_ && g >= g_[next]) continue;
      if (!StepIsClear(cur, next)) continue;
      g_[next] = g;
      parent_[next] = cur;
      seen_[next] = stamp_;
      open_.push_back({g + h(next), next});
      std::push_heap(open_.begin(), open_.end());
    }
  }
  return -1;
}

void GroundPathFinder::Smooth(std::vector<Vec3>& path) const {
  const size_t n = raw_.size();
  path.push_back(raw_[0]);
  size_t a = 0;
  while (a + 1 < n) {
    size_t reach = a + 1;  // the next point is always reachable: every step was checked
    int misses = 0;
    for (size_t k = a + 2; k < n && misses < kLookahead; ++k) {
      if (LegIsClear(raw_[a], raw_[k])) {
        reach = k;
        misses = 0;
      } else {
        ++misses;
      }
    }
    path.push_back(raw_[reach]);
    a = reach;
  }
}

bool GroundPathFinder::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& path) const {
  path.clear();
  if (!built_) return false;
  const Vec3 target(to.x, from.y, to.z);
  const bool targetClear = PointIsClear(target);
  if (targetClear && LegIsClear(from, target)) {
    path.push_back(from);
    path.push_back(target);
    return true;
  }
  if (cells_.empty()) return false;

  const size_t n = cells_.size();
  if (seen_.size() != n) {
    seen_.assign(n, 0);
    done_.assign(n, 0);
    goal_.assign(n, 0);
    g_.resize(n);
    parent_.resize(n);
    stamp_ = 0;
  }
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    std::fill(done_.begin(), done_.end(), 0);
    std::fill(goal_.begin(), goal_.end(), 0);
    stamp_ = 1;
  }

  // Grazing a wall, the walker's own cell may be blocked: it starts from the nearest
  // open one, the first leg being the step out.
  int start = AttachedCell(from, kAttachReach);
  if (start < 0) start = NearestOpenCell(from);
  if (start < 0) return false;

  int goal = -1;
  Vec3 end = target;
  bool goals = false;
  if (targetClear) {
    ForCellsAround(target, kAttachReach, [&](int cell) {
      if (!LegIsClear(CentreOf(cell, target.y), target)) return;
      goal_[cell] = stamp_;
      goals = true;
    });
  }
  if (goals) {
    goal = Search(start, &target);
    // A free target the search cannot reach is shut in.
    if (goal < 0) return false;
  } else {
    // The target stands in a blocker (or in a pocket too small for the grid): the
    // nearest point that can be reached, unless the target's open surroundings are
    // all out of reach and that point lies beyond them.
    Search(start, nullptr);
    float bestReached = kInf, bestOpen = kInf;
    for (int cell = 0; cell < static_cast<int>(n); ++cell) {
      if (cells_[cell] == kBlocked) continue;
      float d = DistSq2(CentreOf(cell, 0.0f), target);
      bestOpen = std::min(bestOpen, d);
      if (done_[cell] == stamp_ && d < bestReached) {
        bestReached = d;
        goal = cell;
      }
    }
    if (goal < 0) return false;
    const float slack = settings_.clearance + 2.0f * cell_;
    if (std::sqrt(bestReached) > std::sqrt(bestOpen) + slack) return false;
    // From that cell, as far towards the target as the walker fits.
    Vec3 c = CentreOf(goal, from.y);
    if (LegIsClear(c, target)) {
      end = target;
    } else {
      float lo = 0.0f, hi = 1.0f;
      for (int it = 0; it < 16; ++it) {
        float mid = 0.5f * (lo + hi);
        (LegIsClear(c, c + mid * (target - c)) ? lo : hi) = mid;
      }
      end = c + lo * (target - c);
    }
  }

  cellPath_.clear();
  for (int cell = goal; cell >= 0; cell = parent_[cell]) cellPath_.push_back(cell);
  raw_.clear();
  raw_.push_back(from);
  for (auto it = cellPath_.rbegin(); it != cellPath_.rend(); ++it) raw_.push_back(CentreOf(*it, from.y));
  if (DistSq2(raw_.back(), end) > 0.0f) raw_.push_back(end);
  Smooth(path);
  return true;
}

}  // namespace lk
