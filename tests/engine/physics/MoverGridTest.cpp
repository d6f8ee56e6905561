// The mover grid folds cells onto a fixed table of buckets, so cells of a wide world
// share buckets, and cells meet at exact multiples of the cell size, on both sides of
// zero. Whatever it does with them, a query must visit exactly the slots whose boxes
// touch it, each once: checked here against every slot, one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/physics/MoverGrid.h"

namespace lk::test {
namespace {

geom::Aabb Flat(float x0, float z0, float x1, float z1) { return {Vec3(x0, 0, z0), Vec3(x1, 2, z1)}; }

TEST(MoverGrid, QueriesVisitExactlyTheTouchingSlotsAcrossFoldsAndCellEdges) {
  constexpr float kCell = MoverGrid::kCellSize;
  constexpr float kFold = MoverGrid::kCellSize * 32;  // cells this far apart share a bucket
  const float inf = std::numeric_limits<float>::infinity();
  // Boxes on cell edges (exactly, and a rounding step either side), across zero, on
  // cells that fold onto the same bucket, spanning a fold, too big for cells, and not
  // finite; more than the few a grid tests one by one.
  std::vector<geom::Aabb> boxes = {
      Flat(0, 0, 1, 1),
      Flat(kFold, 0, kFold + 1, 1),
      Flat(-kFold, kFold, -kFold + 1, kFold + 1),
      Flat(-0.5f, -0.5f, 0.5f, 0.5f),
      Flat(-kCell, -kCell, -kCell + 0.25f, -kCell + 0.25f),
      Flat(std::nextafter(-kCell, 0.0f), 3, std::nextafter(-kCell, 0.0f), 3.5f),
      Flat(std::nextafter(kCell, 0.0f), 2, kCell, 2.5f),
      Flat(kFold - 1, 5, kFold + 1, 6),
      Flat(-kFold - 1, -6, -kFold + 1, -5),
      Flat(3 * kFold + 2, -2 * kFold, 3 * kFold + 3, -2 * kFold + 1),
      Flat(-30, -30, 30, 30),
      Flat(-inf, 0, 1, 1),
      Flat(7, 7, 8, 8),
      Flat(kFold + 7, 7, kFold + 8, 8),
      Flat(7, kFold + 7, 8, kFold + 8),
      Flat(-100, 50, -99, 51),
      Flat(-100 + kFold, 50 - kFold, -99 + kFold, 51 - kFold),
      Flat(1e7f, -1e7f, 1e7f + 1, -1e7f + 1),
  };
  ASSERT_GT(boxes.size(), MoverGrid::kFewSlots);
  auto layerOf = [](size_t s) { return s == 12 ? 2u : 1u; };
  MoverGrid grid;
  grid.Reset(boxes.size());
  for (size_t s = 0; s < boxes.size(); ++s) grid.Set(static_cast<int>(s), boxes[s], layerOf(s));

  std::vector<geom::Aabb> queries = {
      Flat(0, 0, 0, 0),
      Flat(kFold, 0, kFold, 0),
      Flat(-kCell, -kCell, -kCell, -kCell),
      Flat(std::nextafter(-kCell, -inf), 3, std::nextafter(-kCell, -inf), 3),
      Flat(kCell, 2, kCell + 1, 2),
      Flat(kFold - 2, 4, kFold + 2, 8),
      Flat(-kFold - 0.5f, -5.5f, -kFold, -5.5f),
      Flat(6, 6, 9, 9),
      Flat(kFold + 6, 6, kFold + 9, 9),
      Flat(-101, 49, -98, 52),
      Flat(3 * kFold + 2.5f, -2 * kFold + 0.5f, 3 * kFold + 2.5f, -2 * kFold + 0.5f),
      Flat(-8, -8, 8, 8),
      Flat(-1000, -1000, 1000, 1000),
      Flat(1e7f, -1e7f, 1e7f, -1e7f),
  };
  auto expectExact = [&](const geom::Aabb& query, uint32_t layers, const char* what) {
    std::vector<int> got, want;
    grid.Query(query, layers, [&](int s) { got.push_back(s); });
    for (size_t s = 0; s < boxes.size(); ++s)
      if ((layerOf(s) & layers) && boxes[s].Overlaps(query)) want.push_back(static_cast<int>(s));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << what << ": query " << query.min.x << "," << query.min.z << " layers " << layers;
  };
  for (const geom::Aabb& query : queries)
    for (uint32_t layers : {1u, 2u, 3u}) expectExact(query, layers, "placed");

  // A slot moved to a cell of the same bucket, then back across zero.
  for (const geom::Aabb& moved :
       {Flat(kFold + 0.5f, 0.5f, kFold + 0.75f, 0.75f), Flat(-0.75f, -0.75f, -0.5f, -0.5f)}) {
    boxes[0] = moved;
    grid.Set(0, moved, layerOf(0));
    for (const geom::Aabb& query : queries) expectExact(query, 1u, "moved");
    expectExact(Flat(-0.6f, -0.6f, -0.6f, -0.6f), 1u, "moved");
  }
}

}  // namespace
}  // namespace lk::test
