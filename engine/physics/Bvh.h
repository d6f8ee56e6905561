#pragma once
// A bounding-volume hierarchy over a fixed set of boxes: the broadphase of the
// colliders that do not move. Built in one go (binned surface-area heuristic, at
// most kLeafSize items a leaf); item i of the build input comes back as leaf index
// order()[k], so callers can store their items in leaf order for cache-friendly
// leaves. Each node also keeps the union of its items' layer bits, so a query
// for some layers skips whole subtrees holding none of them.
#include <cstdint>
#include <vector>

#include "engine/physics/Geometry.h"

namespace lk {

class Bvh {
 public:
  static constexpr uint32_t kLeafSize = 4;
  static constexpr int kMaxDepth = 64;

  // Boxes are grown a little so float rounding in the node tests can never cull
  // an item the exact test would accept.
  void Build(const std::vector<geom::Aabb>& boxes, const std::vector<uint32_t>& layerBits);
  // New layer bits for the items, in leaf order (the tree itself stays).
  void SetLayerBits(const std::vector<uint32_t>& leafBits);
  void Clear() {
    nodes_.clear();
    masks_.clear();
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
  struct Node {
    Vec3 min;
    uint32_t first;  // leaf: first item; inner: left child (right child follows it)
    Vec3 max;
    uint32_t count;  // items in a leaf, 0 for an inner node
  };
  void BuildNode(uint32_t node, const std::vector<geom::Aabb>& boxes, const std::vector<Vec3>& centres,
                 uint32_t begin, uint32_t end, int depth);
  std::vector<Node> nodes_;
  std::vector<uint32_t> masks_;  // per node: union of its items' layer bits
  std::vector<uint32_t> order_;
};

template <class Leaf>
void Bvh::Raycast(const geom::Ray& ray, float& tMax, uint32_t layers, Leaf&& leaf) const {
  if (nodes_.empty() || !(masks_[0] & layers)) return;
  struct Entry {
    uint32_t node;
    float t;
  };
  Entry stack[kMaxDepth];
  int sp = 0;
  float t0;
  if (!geom::RayAabb(ray, nodes_[0].min, nodes_[0].max, tMax, t0)) return;
  stack[sp++] = {0, t0};
  while (sp > 0) {
    Entry e = stack[--sp];
    if (e.t > tMax) continue;
    const Node* n = &nodes_[e.node];
    while (n->count == 0) {
      const Node& l = nodes_[n->first];
      const Node& r = nodes_[n->first + 1];
      float tl, tr;
      bool hl = (masks_[n->first] & layers) && geom::RayAabb(ray, l.min, l.max, tMax, tl);
      bool hr = (masks_[n->first + 1] & layers) && geom::RayAabb(ray, r.min, r.max, tMax, tr);
      if (hl && hr) {
        if (tr < tl) {
          stack[sp++] = {n->first, tl};
          n = &r;
        } else {
          stack[sp++] = {n->first + 1, tr};
          n = &l;
        }
      } else if (hl) {
        n = &l;
      } else if (hr) {
        n = &r;
      } else {
        n = nullptr;
        break;
      }
    }
    if (!n) continue;
    for (uint32_t k = n->first; k < n->first + n->count; ++k) leaf(k, tMax);
  }
}

template <class Leaf>
void Bvh::QuerySphere(const Vec3& c, float r, uint32_t layers, Leaf&& leaf) const {
  if (nodes_.empty()) return;
  uint32_t stack[kMaxDepth];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0) {
    uint32_t id = stack[--sp];
    const Node& n = nodes_[id];
    if (!(masks_[id] & layers) || !geom::SphereAabbOverlap(c, r, n.min, n.max)) continue;
    if (n.count > 0) {
      for (uint32_t k = n.first; k < n.first + n.count; ++k) leaf(k);
    } else {
      stack[sp++] = n.first + 1;
      stack[sp++] = n.first;
    }
  }
}

template <class Leaf>
void Bvh::QueryBox(const geom::Aabb& box, uint32_t layers, Leaf&& leaf) const {
  if (nodes_.empty()) return;
  uint32_t stack[kMaxDepth];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0) {
    uint32_t id = stack[--sp];
    const Node& n = nodes_[id];
    if (!(masks_[id] & layers) || !box.Overlaps({n.min, n.max})) continue;
    if (n.count > 0) {
      for (uint32_t k = n.first; k < n.first + n.count; ++k) leaf(k);
    } else {
      stack[sp++] = n.first + 1;
      stack[sp++] = n.first;
    }
  }
}

}  // namespace lk
