#include "engine/physics/Bvh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lk {

void Bvh::Build(const std::vector<geom::Aabb>& input) {
  nodes_.clear();
  order_.resize(input.size());
  std::iota(order_.begin(), order_.end(), 0u);
  if (input.empty()) return;
  std::vector<geom::Aabb> boxes(input.size());
  std::vector<Vec3> centres(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    const geom::Aabb& b = input[i];
    float scale = std::max({std::fabs(b.min.x), std::fabs(b.min.y), std::fabs(b.min.z), std::fabs(b.max.x),
                            std::fabs(b.max.y), std::fabs(b.max.z), 1.0f});
    boxes[i] = b.Grown(1e-5f * scale);
    centres[i] = (b.min + b.max) * 0.5f;
  }
  nodes_.reserve(2 * input.size() / kLeafSize + 8);
  nodes_.push_back({});
  BuildNode(0, boxes, centres, 0, static_cast<uint32_t>(input.size()));
}

void Bvh::BuildNode(uint32_t node, const std::vector<geom::Aabb>& boxes, const std::vector<Vec3>& centres,
                    uint32_t begin, uint32_t end) {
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
  uint32_t n = end - begin;
  Vec3 ext = cmx - cmn;
  // Items with one common centre cannot be split by position: keep them in one leaf.
  if (n <= kLeafSize || (ext.x <= 0.0f && ext.y <= 0.0f && ext.z <= 0.0f)) {
    nodes_[node].first = begin;
    nodes_[node].count = n;
    return;
  }
  int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
  uint32_t mid = begin + n / 2;
  std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                   [&](uint32_t a, uint32_t b) { return centres[a][axis] < centres[b][axis]; });
  uint32_t left = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[node].first = left;
  nodes_[node].count = 0;
  BuildNode(left, boxes, centres, begin, mid);
  BuildNode(left + 1, boxes, centres, mid, end);
}

}  // namespace lk
