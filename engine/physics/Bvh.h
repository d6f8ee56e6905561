#pragma once
// A bounding-volume hierarchy over a fixed set of boxes: the broadphase of the
// colliders that do not move. Built in one go (binned surface-area heuristic, at
// most kLeafSize items a leaf); item i of the build input comes back as leaf index
// order()[k], so callers can store their items in leaf order for cache-friendly
// leaves. Each node also keeps the union of its items' layer bits, so a query
// for some layers skips whole subtrees holding none of them.
//
// The binary tree the builder makes is collapsed into a four-wide one whose nodes
// hold their children's boxes side by side, so a ray tests four children in one
// go of 4-lane arithmetic (GCC/Clang vector extensions: SSE on desktop, NEON on
// phones).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Geometry.h"

namespace lk {

class Bvh {
 public:
  static constexpr uint32_t kLeafSize = 4;
  static constexpr int kMaxDepth = 64;  // of the binary tree; the builder keeps to it

  // Boxes are grown a little so float rounding in the node tests can never cull
  // an item the exact test would accept.
  void Build(const std::vector<geom::Aabb>& boxes, const std::vector<uint32_t>& layerBits);
  // New layer bits for the items, in leaf order (the tree itself stays).
  void SetLayerBits(const std::vector<uint32_t>& leafBits);
  void Clear() {
    nodes_.clear();
    wide_.clear();
    order_.clear();
  }
  bool empty() const { return nodes_.empty(); }
  // order()[k] = input index of the item at leaf position k.
  const std::vector<uint32_t>& order() const { return order_; }

  // Visits the leaf items a ray may hit, nearest node first. `leaf(k, tMax)` tests
  // item k (leaf position) and may shrink tMax to prune farther nodes.
  template <class Leaf>
  void Raycast(const geom::Ray& ray, float& tMax, uint32_t layers, Leaf&& leaf) const;
  // Visits the leaf items whose boxes may touch the query (a sphere or a box).
  template <class Leaf>
  void QuerySphere(const Vec3& c, float r, uint32_t layers, Leaf&& leaf) const;
  template <class Leaf>
  void QueryBox(const geom::Aabb& box, uint32_t layers, Leaf&& leaf) const;

 private:
  template <class Test, class Leaf>
  void QueryWith(uint32_t layers, Test&& touches, Leaf&& leaf) const;

 public:
 private:
  struct Node {
    Vec3 min;
    // Inner node: index of the left child << 3 (the right one follows it).
    // Leaf: index of its first item << 3 | item count (1..kLeafSize).
    uint32_t link;
    Vec3 max;
    uint32_t layers;  // union of the layer bits of the items below
    uint32_t first() const { return link >> 3; }
    uint32_t count() const { return link & 7u; }
  };
  static_assert(kLeafSize <= 7, "leaf counts live in three bits");
  // Four children side by side. A slot's link is a leaf's link as above, or the
  // index of a wide node << 3; unused slots have no layers and so never match.
  struct alignas(16) Wide {
    float minX[4], minY[4], minZ[4], maxX[4], maxY[4], maxZ[4];
    uint32_t link[4];
    uint32_t layers[4];
    uint32_t source[4];  // the binary node each slot was taken from
  };
  void BuildNode(uint32_t node, const std::vector<geom::Aabb>& boxes, const std::vector<Vec3>& centres,
                 uint32_t begin, uint32_t end, int depth);
  uint32_t Collapse(uint32_t binaryNode);
  void SetSlot(Wide& w, int slot, uint32_t binaryNode, uint32_t link) const;
  std::vector<Node> nodes_;  // the binary tree
  std::vector<Wide> wide_;
  std::vector<uint32_t> order_;
  // Build's working lists, kept so that a rebuild of the same size takes no memory.
  std::vector<geom::Aabb> buildBoxes_;
  std::vector<Vec3> buildCentres_;
  std::vector<uint32_t> leafBits_;
};

namespace bvh_detail {
using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));
inline F4 Load(const float* p) {
  F4 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
inline F4 Splat(float x) { return F4{x, x, x, x}; }
inline F4 Min(F4 a, F4 b) { return a < b ? a : b; }
inline F4 Max(F4 a, F4 b) { return a > b ? a : b; }
}  // namespace bvh_detail

template <class Leaf>
void Bvh::Raycast(const geom::Ray& ray, float& tMax, uint32_t layers, Leaf&& leaf) const {
  using namespace bvh_detail;
  if (wide_.empty()) return;
  struct Entry {
    uint32_t link;
    float t;
  };
  Entry stack[3 * kMaxDepth + 4];
  int sp = 0;
  stack[sp++] = {0, 0.0f};
  const F4 ox = Splat(ray.origin.x), oy = Splat(ray.origin.y), oz = Splat(ray.origin.z);
  const F4 ix = Splat(ray.invDirFinite.x), iy = Splat(ray.invDirFinite.y), iz = Splat(ray.invDirFinite.z);
  const F4 zero = Splat(0.0f);
  while (sp > 0) {
    Entry e = stack[--sp];
    if (e.t > tMax) continue;
    if (e.link & 7u) {
      for (uint32_t k = e.link >> 3, last = k + (e.link & 7u); k < last; ++k) leaf(k, tMax);
      continue;
    }
    const Wide& w = wide_[e.link >> 3];
    F4 ax = (Load(w.minX) - ox) * ix, bx = (Load(w.maxX) - ox) * ix;
    F4 ay = (Load(w.minY) - oy) * iy, by = (Load(w.maxY) - oy) * iy;
    F4 az = (Load(w.minZ) - oz) * iz, bz = (Load(w.maxZ) - oz) * iz;
    F4 t0 = Max(Max(Min(ax, bx), Min(ay, by)), Max(Min(az, bz), zero));
    F4 t1 = Min(Min(Max(ax, bx), Max(ay, by)), Min(Max(az, bz), Splat(tMax)));
    I4 hit = t0 <= t1;
    // Push the children hit, farthest first, so the nearest is taken next.
    const int base = sp;
    for (int i = 0; i < 4; ++i) {
      if (!hit[i] || !(w.layers[i] & layers)) continue;
      Entry c{w.link[i], t0[i]};
      int j = sp++;
      while (j > base && stack[j - 1].t < c.t) {
        stack[j] = stack[j - 1];
        --j;
      }
      stack[j] = c;
    }
  }
}

template <class Leaf>
void Bvh::QuerySphere(const Vec3& c, float r, uint32_t layers, Leaf&& leaf) const {
  QueryWith(
      layers, [&](const Vec3& mn, const Vec3& mx) { return geom::SphereAabbOverlap(c, r, mn, mx); },
      std::forward<Leaf>(leaf));
}

template <class Leaf>
void Bvh::QueryBox(const geom::Aabb& box, uint32_t layers, Leaf&& leaf) const {
  QueryWith(
      layers,
      [&](const Vec3& mn, const Vec3& mx) {
        return box.Overlaps({mn, mx});
      },
      std::forward<Leaf>(leaf));
}

template <class Test, class Leaf>
void Bvh::QueryWith(uint32_t layers, Test&& touches, Leaf&& leaf) const {
  if (wide_.empty()) return;
  uint32_t stack[3 * kMaxDepth + 4];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0) {
    uint32_t link = stack[--sp];
    if (link & 7u) {
      for (uint32_t k = link >> 3, last = k + (link & 7u); k < last; ++k) leaf(k);
      continue;
    }
    const Wide& w = wide_[link >> 3];
    for (int i = 3; i >= 0; --i)
      if ((w.layers[i] & layers) &&
          touches(Vec3(w.minX[i], w.minY[i], w.minZ[i]), Vec3(w.maxX[i], w.maxY[i], w.maxZ[i])))
        stack[sp++] = w.link[i];
  }
}

}  // namespace lk
