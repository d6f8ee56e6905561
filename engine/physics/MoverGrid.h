#pragma once
// The broadphase of the moving colliders: a uniform grid over the ground plane
// (x and z), folded into a fixed table of buckets. Characters walk about all the
// time, so the grid is updated in place as their boxes change; a box that stays in
// the same cells costs one comparison. Buckets may be shared by far-apart cells:
// every candidate is tested against its box anyway, so a shared bucket only costs
// a few extra tests, never an answer.
//
// Items are slots 0..count-1 chosen by the caller (its list of moving colliders).
// A query visits each slot whose box touches the query box exactly once, in no
// fixed order. Boxes too large for a few cells, or not finite, are kept apart and
// visited by every query; a query too large for the grid tests every slot.
#include <cstdint>
#include <vector>

#include "engine/physics/Geometry.h"

namespace lk {

class MoverGrid {
 public:
  // About a character's reach: a mover's own box spans one to four cells, and a
  // vision search a handful in each direction.
  static constexpr float kCellSize = 4.0f;
  static constexpr uint32_t kBuckets = 1024;  // a power of two
  static constexpr int kMaxItemCells = 16;    // more and the item is kept apart
  static constexpr int kMaxQueryCells = 64;   // more and the query tests every slot
  static constexpr size_t kFewSlots = 16;     // this few are tested one by one, cells unread
  static constexpr size_t kBucketRoom = 8;    // slots each bucket has room for from the start

  // Starts over with `count` slots, all empty until Set.
  void Reset(size_t count);
  // Places (or moves) a slot's box; `layerBit` lets queries skip it by layer.
  void Set(int slot, const geom::Aabb& box, uint32_t layerBit);
  size_t size() const { return slots_.size(); }

  // f(slot) for every slot with a layer in `layers` whose box touches `box`.
  template <class F>
  void Query(const geom::Aabb& box, uint32_t layers, F&& f);

 private:
  struct Range {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells, inclusive; empty when x1 < x0
    bool apart = false;                    // in big_ rather than in buckets
    int cells() const { return x1 < x0 ? 0 : (x1 - x0 + 1) * (z1 - z0 + 1); }
  };
  struct Slot {
    geom::Aabb box;
    uint32_t layerBit = 0;
    bool placed = false;
    Range range;
  };

  static bool CellRange(const geom::Aabb& box, int maxCells, Range& r);
  // Cells wrap around a square of kSide x kSide cells: no two cells of any such square
  // share a bucket (an arena of up to kSide * kCellSize units a side shares none), where
  // a hash of both indices made neighbours of a large arena collide at random.
  static constexpr uint32_t kSide = 32;
  static_assert(kSide * kSide == kBuckets);
  static uint32_t Bucket(int x, int z) {
    return (static_cast<uint32_t>(x) & (kSide - 1)) | ((static_cast<uint32_t>(z) & (kSide - 1)) * kSide);
  }
  void Insert(int slot, const Range& r);
  void Remove(int slot, const Range& r);
  uint32_t NextStamp();

  std::vector<Slot> slots_;
  std::vector<std::vector<int>> buckets_;
  std::vector<int> big_;  // slots kept apart
  std::vector<uint32_t> mark_;
  uint32_t stamp_ = 0;
};

template <class F>
void MoverGrid::Query(const geom::Aabb& box, uint32_t layers, F&& f) {
  // Read once: what f writes cannot move the slots, but the compiler cannot tell.
  const Slot* const slots = slots_.data();
  const int count = static_cast<int>(slots_.size());
  auto visit = [&](int s) {
    const Slot& slot = slots[s];
    if ((slot.layerBit & layers) && slot.box.Overlaps(box)) f(s);
  };
  // A slot not placed yet has no layer bit, so the plain loop skips it too.
  Range r;
  if (count <= static_cast<int>(kFewSlots) || !CellRange(box, kMaxQueryCells, r) || r.cells() > count) {
    for (int s = 0; s < count; ++s) visit(s);
    return;
  }
  const uint32_t stamp = NextStamp();
  for (int x = r.x0; x <= r.x1; ++x)
    for (int z = r.z0; z <= r.z1; ++z)
      for (int s : buckets_[Bucket(x, z)]) {
        if (mark_[s] == stamp) continue;
        mark_[s] = stamp;
        visit(s);
      }
  for (int s : big_) visit(s);
}

}  // namespace lk
