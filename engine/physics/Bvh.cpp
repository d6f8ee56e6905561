#include "engine/physics/Bvh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lk {

namespace {
// Room for a few more boxes than now, so that a collider or two more at the next build
// (a body left by a kill) does not grow the lists.
template <class T>
void Room(std::vector<T>& v, size_t n) {
  if (v.capacity() < n) v.reserve(n + n / 2 + 16);
}
}  // namespace

void Bvh::Build(const std::vector<geom::Aabb>& input, const std::vector<uint32_t>& layerBits) {
  nodes_.clear();
  wide_.clear();
  Room(order_, input.size());
  order_.resize(input.size());
  std::iota(order_.begin(), order_.end(), 0u);
  if (input.empty()) return;
  std::vector<geom::Aabb>& boxes = buildBoxes_;
  std::vector<Vec3>& centres = buildCentres_;
  Room(boxes, input.size());
  Room(centres, input.size());
  boxes.resize(input.size());
  centres.resize(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    const geom::Aabb& b = input[i];
    float scale = std::max({std::fabs(b.min.x), std::fabs(b.min.y), std::fabs(b.min.z), std::fabs(b.max.x),
                            std::fabs(b.max.y), std::fabs(b.max.z), 1.0f});
    boxes[i] = b.Grown(1e-5f * scale);
    centres[i] = (b.min + b.max) * 0.5f;
  }
  // A split may leave single items in leaves, so the tree can hold up to 2n - 1 nodes.
  Room(nodes_, 2 * input.size());
  nodes_.push_back({});
  BuildNode(0, boxes, centres, 0, static_cast<uint32_t>(input.size()), 0);
  std::vector<uint32_t>& leafBits = leafBits_;
  Room(leafBits, order_.size());
  leafBits.resize(order_.size());
  for (size_t k = 0; k < order_.size(); ++k) leafBits[k] = layerBits[order_[k]];
  SetLayerBits(leafBits);
  wide_.clear();
  Room(wide_, nodes_.size() / 2 + 1);
  if (nodes_[0].count() > 0) {
    // A single leaf: one wide node holding it.
    wide_.push_back({});
    SetSlot(wide_[0], 0, 0, nodes_[0].link);
  } else {
    Collapse(0);
  }
}

void Bvh::SetSlot(Wide& w, int slot, uint32_t b, uint32_t link) const {
  const Node& n = nodes_[b];
  w.minX[slot] = n.min.x;
  w.minY[slot] = n.min.y;
  w.minZ[slot] = n.min.z;
  w.maxX[slot] = n.max.x;
  w.maxY[slot] = n.max.y;
  w.maxZ[slot] = n.max.z;
  w.link[slot] = link;
  w.layers[slot] = n.layers;
  w.source[slot] = b;
}

uint32_t Bvh::Collapse(uint32_t b) {
  uint32_t index = static_cast<uint32_t>(wide_.size());
  wide_.push_back({});
  // Open up the largest inner children until there are four.
  uint32_t kids[4] = {nodes_[b].first(), nodes_[b].first() + 1};
  int n = 2;
  while (n < 4) {
    int pick = -1;
    float area = -1.0f;
    for (int i = 0; i < n; ++i) {
      const Node& k = nodes_[kids[i]];
      if (k.count() > 0) continue;
      Vec3 e = k.max - k.min;
      float a = e.x * e.y + e.y * e.z + e.z * e.x;
      if (a > area) area = a, pick = i;
    }
    if (pick < 0) break;
    uint32_t opened = kids[pick];
    kids[pick] = nodes_[opened].first();
    kids[n++] = nodes_[opened].first() + 1;
  }
  for (int i = 0; i < n; ++i) {
    const Node& k = nodes_[kids[i]];
    uint32_t link = k.count() > 0 ? k.link : Collapse(kids[i]) << 3;
    SetSlot(wide_[index], i, kids[i], link);
  }
  return index;
}

void Bvh::SetLayerBits(const std::vector<uint32_t>& leafBits) {
  // Children always come after their parent, so one backwards pass fills every node.
  for (size_t i = nodes_.size(); i-- > 0;) {
    Node& n = nodes_[i];
    if (n.count() > 0) {
      n.layers = 0;
      for (uint32_t k = n.first(); k < n.first() + n.count(); ++k) n.layers |= leafBits[k];
    } else {
      n.layers = nodes_[n.first()].layers | nodes_[n.first() + 1].layers;
    }
  }
  for (Wide& w : wide_)
    for (int i = 0; i < 4; ++i)
      if (w.link[i] != 0) w.layers[i] = nodes_[w.source[i]].layers;  // link 0 (the root) marks an unused slot
}

namespace {

float HalfArea(const Vec3& mn, const Vec3& mx) {
  Vec3 e = glm::max(mx - mn, Vec3(0.0f));
  return e.x * e.y + e.y * e.z + e.z * e.x;
}

}  // namespace

void Bvh::BuildNode(uint32_t node, const std::vector<geom::Aabb>& boxes, const std::vector<Vec3>& centres,
                    uint32_t begin, uint32_t end, int depth) {
  Vec3 mn(INFINITY), mx(-INFINITY), cmn(INFINITY), cmx(-INFINITY);
  for (uint32_t i = begin; i < end; ++i) {
    uint32_t k = order_[i];
    mn = glm::min(mn, boxes[k].min);
    mx = glm::max(mx, boxes[k].max);
    cmn = glm::min(cmn, centres[k]);
    cmx = glm::max(cmx, centres[k]);
  }
  nodes_[node].min = mn;
  nodes_[node].max = mx;
  const uint32_t n = end - begin;
  auto makeLeaf = [&] { nodes_[node].link = begin << 3 | n; };
  if (n <= 1) return makeLeaf();

  // Surface-area heuristic over binned centroids: walls are long and thin, and a
  // split that keeps them apart in space prunes far more rays than a median split.
  constexpr int kBins = 12;
  constexpr float kTraversalCost = 1.0f, kItemCost = 1.5f;
  float parentArea = HalfArea(mn, mx);
  float bestCost = INFINITY;
  int bestAxis = -1, bestSplit = 0;
  for (int axis = 0; axis < 3; ++axis) {
    float lo = cmn[axis], extent = cmx[axis] - lo;
    if (!(extent > 0.0f)) continue;
    struct Bin {
      Vec3 mn{INFINITY}, mx{-INFINITY};
      uint32_t count = 0;
    } bins[kBins];
    for (uint32_t i = begin; i < end; ++i) {
      uint32_t k = order_[i];
      int b = std::min(kBins - 1, static_cast<int>((centres[k][axis] - lo) / extent * kBins));
      bins[b].count++;
      bins[b].mn = glm::min(bins[b].mn, boxes[k].min);
      bins[b].mx = glm::max(bins[b].mx, boxes[k].max);
    }
    float rightArea[kBins];
    uint32_t rightCount[kBins];
    Vec3 rmn(INFINITY), rmx(-INFINITY);
    uint32_t rc = 0;
    for (int b = kBins - 1; b > 0; --b) {
      rmn = glm::min(rmn, bins[b].mn);
      rmx = glm::max(rmx, bins[b].mx);
      rc += bins[b].count;
      rightArea[b] = rc ? HalfArea(rmn, rmx) : 0.0f;
      rightCount[b] = rc;
    }
    Vec3 lmn(INFINITY), lmx(-INFINITY);
    uint32_t lc = 0;
    for (int b = 0; b < kBins - 1; ++b) {
      lmn = glm::min(lmn, bins[b].mn);
      lmx = glm::max(lmx, bins[b].mx);
      lc += bins[b].count;
      if (lc == 0 || rightCount[b + 1] == 0) continue;
      float cost = kTraversalCost + kItemCost *
                                        (HalfArea(lmn, lmx) * lc + rightArea[b + 1] * rightCount[b + 1]) /
                                        std::max(parentArea, 1e-12f);
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestSplit = b;
      }
    }
  }
  float leafCost = kItemCost * n;
  uint32_t mid;
  if (depth >= kMaxDepth - 24 && n > kLeafSize) {
    // Deep already (a pathological layout): median splits from here keep the
    // depth within the traversal stacks.
    Vec3 ext = cmx - cmn;
    int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
    mid = begin + n / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](uint32_t a, uint32_t b) { return centres[a][axis] < centres[b][axis]; });
  } else if (bestAxis >= 0 && (bestCost < leafCost || n > kLeafSize)) {
    float lo = cmn[bestAxis], extent = cmx[bestAxis] - lo;
    auto left = [&](uint32_t k) {
      return std::min(kBins - 1, static_cast<int>((centres[k][bestAxis] - lo) / extent * kBins)) <= bestSplit;
    };
    mid = static_cast<uint32_t>(std::partition(order_.begin() + begin, order_.begin() + end, left) -
                                order_.begin());
  } else if (n <= kLeafSize) {
    return makeLeaf();
  } else {
    // Every centre in one place: no position tells them apart, halve the list.
    mid = begin + n / 2;
  }
  if (mid == begin || mid == end) mid = begin + n / 2;
  uint32_t left = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[node].link = left << 3;
  BuildNode(left, boxes, centres, begin, mid, depth + 1);
  BuildNode(left + 1, boxes, centres, mid, end, depth + 1);
}

}  // namespace lk
