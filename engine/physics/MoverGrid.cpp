#include "engine/physics/MoverGrid.h"

#include <algorithm>
#include <cmath>

namespace lk {

namespace {
// Beyond this a cell index would not fit an int: such boxes are kept apart.
constexpr float kMaxCoordinate = 1e8f;
constexpr float kInvCell = 1.0f / MoverGrid::kCellSize;

// std::floor to an int for |v| within kMaxCoordinate, without the library call: the
// truncation of a float is a whole float, exact, and lies above v only for a negative v
// with a fraction.
int FloorToInt(float v) {
  const int i = static_cast<int>(v);
  return static_cast<float>(i) > v ? i - 1 : i;
}
}  // namespace

void MoverGrid::Reset(size_t count) {
  if (buckets_.size() != kBuckets) {
    buckets_.resize(kBuckets);
    // A mover walking into a cell no mover was in before needs no allocation.
    for (auto& b : buckets_) b.reserve(kBucketRoom);
  }
  for (auto& b : buckets_) b.clear();
  big_.clear();
  slots_.assign(count, Slot{});
  mark_.assign(count, 0);
  stamp_ = 0;
}

// Cells are found by the same monotonic rounding for items and queries, so two
// boxes that touch always share a cell.
bool MoverGrid::CellRange(const geom::Aabb& box, int maxCells, Range& r) {
  const float lo[2] = {box.min.x, box.min.z}, hi[2] = {box.max.x, box.max.z};
  for (int k = 0; k < 2; ++k)
    if (!(lo[k] >= -kMaxCoordinate && hi[k] <= kMaxCoordinate && lo[k] <= hi[k])) return false;
  r.x0 = FloorToInt(lo[0] * kInvCell);
  r.x1 = FloorToInt(hi[0] * kInvCell);
  r.z0 = FloorToInt(lo[1] * kInvCell);
  r.z1 = FloorToInt(hi[1] * kInvCell);
  // In 64 bits: a long thin box must not wrap around to a small count.
  const int64_t cells = (int64_t{r.x1} - r.x0 + 1) * (int64_t{r.z1} - r.z0 + 1);
  return cells <= maxCells;
}

void MoverGrid::Insert(int slot, const Range& r) {
  if (r.apart) {
    big_.push_back(slot);
    return;
  }
  for (int x = r.x0; x <= r.x1; ++x)
    for (int z = r.z0; z <= r.z1; ++z) buckets_[Bucket(x, z)].push_back(slot);
}

void MoverGrid::Remove(int slot, const Range& r) {
  auto drop = [slot](std::vector<int>& v) {
    auto it = std::find(v.begin(), v.end(), slot);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
  };
  if (r.apart) {
    drop(big_);
    return;
  }
  for (int x = r.x0; x <= r.x1; ++x)
    for (int z = r.z0; z <= r.z1; ++z) drop(buckets_[Bucket(x, z)]);
}

void MoverGrid::Set(int slot, const geom::Aabb& box, uint32_t layerBit) {
  Slot& s = slots_[slot];
  Range r;
  r.apart = !CellRange(box, kMaxItemCells, r);
  if (r.apart) {
    r = Range{};
    r.apart = true;
  }
  s.box = box;
  s.layerBit = layerBit;
  const Range& old = s.range;
  if (s.placed && old.apart == r.apart && old.x0 == r.x0 && old.x1 == r.x1 && old.z0 == r.z0 &&
      old.z1 == r.z1)
    return;
  if (s.placed) Remove(slot, old);
  Insert(slot, r);
  s.range = r;
  s.placed = true;
}

uint32_t MoverGrid::NextStamp() {
  if (++stamp_ == 0) {
    std::fill(mark_.begin(), mark_.end(), 0u);
    stamp_ = 1;
  }
  return stamp_;
}

}  // namespace lk
