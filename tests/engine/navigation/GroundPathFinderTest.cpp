// Paths round box layouts, checked against the boxes themselves: every leg is sampled
// against each box's exact footprint, and reachability is decided by a plain flood
// fill over a fine grid, written here without the finder's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/navigation/GroundPathFinder.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace lk::test {
namespace {

constexpr float kClearance = 0.45f;

Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

// An upright box as the test knows it: centre and half extents on the ground plane,
// turned by `yaw` degrees about y.
struct Footprint {
  float x, z, hx, hz, yaw;
};

float GapTo(const Footprint& b, float px, float pz) {
  float a = glm::radians(b.yaw), c = std::cos(a), s = std::sin(a);
  float dx = px - b.x, dz = pz - b.z;
  // Into the box's frame: its local x axis points along (c, -s) in world x, z.
  float lx = std::fabs(c * dx - s * dz) - b.hx, lz = std::fabs(s * dx + c * dz) - b.hz;
  return std::hypot(std::max(lx, 0.0f), std::max(lz, 0.0f));
}

float GapTo(const std::vector<Footprint>& boxes, float px, float pz) {
  float gap = 1e9f;
  for (const Footprint& b : boxes) gap = std::min(gap, GapTo(b, px, pz));
  return gap;
}

// The smallest gap to any box along the leg, sampled every 2 mm.
float LegGap(const std::vector<Footprint>& boxes, const Vec3& a, const Vec3& b) {
  float length = std::hypot(b.x - a.x, b.z - a.z);
  int samples = std::max(1, static_cast<int>(length / 0.002f));
  float gap = 1e9f;
  for (int i = 0; i <= samples; ++i) {
    float t = static_cast<float>(i) / samples;
    gap = std::min(gap, GapTo(boxes, a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)));
  }
  return gap;
}

// Which points of a fine grid a walker keeping `clearance` can reach from one start,
// by flood fill over the grid's free points.
class Flood {
 public:
  static constexpr float kStep = 0.05f;
  Flood(const std::vector<Footprint>& boxes, float clearance, float half, Vec3 from) : half_(half) {
    n_ = static_cast<int>(2 * half / kStep) + 1;
    free_.resize(n_ * n_);
    reached_.assign(n_ * n_, false);
    for (int k = 0; k < n_; ++k)
      for (int i = 0; i < n_; ++i) free_[k * n_ + i] = GapTo(boxes, X(i), X(k)) >= clearance;
    int start = Cell(from);
    if (start < 0 || !free_[start]) return;
    std::vector<int> todo{start};
    reached_[start] = true;
    while (!todo.empty()) {
      int c = todo.back();
      todo.pop_back();
      int i = c % n_, k = c / n_;
      const int next[4][2] = {{i + 1, k}, {i - 1, k}, {i, k + 1}, {i, k - 1}};
      for (const auto& [ni, nk] : next) {
        if (ni < 0 || nk < 0 || ni >= n_ || nk >= n_) continue;
        int m = nk * n_ + ni;
        if (!free_[m] || reached_[m]) continue;
        reached_[m] = true;
        todo.push_back(m);
      }
    }
  }
  bool Reached(const Vec3& p) const {
    int c = Cell(p);
    return c >= 0 && reached_[c];
  }
  // The distance from p to the nearest reached grid point.
  float NearestReached(const Vec3& p) const {
    float best = 1e9f;
    for (int c = 0; c < n_ * n_; ++c)
      if (reached_[c]) best = std::min(best, std::hypot(X(c % n_) - p.x, X(c / n_) - p.z));
    return best;
  }

 private:
  float X(int i) const { return -half_ + i * kStep; }
  int Cell(const Vec3& p) const {
    int i = static_cast<int>(std::lround((p.x + half_) / kStep));
    int k = static_cast<int>(std::lround((p.z + half_) / kStep));
    return i < 0 || k < 0 || i >= n_ || k >= n_ ? -1 : k * n_ + i;
  }
  float half_;
  int n_;
  std::vector<bool> free_, reached_;
};

class GroundPathFinderTest : public PhysicsTest {
 protected:
  // A 2-unit-high box standing on the ground, and the test's own record of it.
  BoxCollider& Block(const Footprint& f, const std::string& name = "Block") {
    boxes.push_back(f);
    return Box(name, Vec3(f.x, 1, f.z), Vec3(2 * f.hx, 2, 2 * f.hz), Yaw(f.yaw));
  }
  // Every object gone, for the next layout.
  void Clear() {
    for (GameObject* go : world.AllObjects()) world.DestroyImmediate(go);
    boxes.clear();
  }
  GroundPathFinder& Built() {
    GroundPathFinder::Settings s;
    s.clearance = kClearance;
    finder.Build(world, s);
    return finder;
  }
  // What every path must be: from `from`, on its height, and clear of every box.
  void ExpectWalkable(const std::vector<Vec3>& path, const Vec3& from) {
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), from);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      EXPECT_EQ(path[i + 1].y, from.y);
      EXPECT_GE(LegGap(boxes, path[i], path[i + 1]), kClearance - 1e-3f)
          << "leg " << i << " (" << path[i].x << ", " << path[i].z << ") - (" << path[i + 1].x << ", "
          << path[i + 1].z << ")";
    }
  }

  std::vector<Footprint> boxes;
  GroundPathFinder finder;
  std::vector<Vec3> path;
};

TEST_F(GroundPathFinderTest, RandomLayoutsAgreeWithAFloodFillAndEveryLegIsClear) {
  // With this much room to spare a goal is reachable whatever the grid's alignment.
  constexpr float kMargin = 0.35f;
  constexpr float kHalf = 7.0f;  // the flood's area: the layout and a walk round it
  int detours = 0, shutOut = 0, blockedGoals = 0;
  for (unsigned seed = 1; seed <= 36; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Clear();
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    Floor();
    int count = 5 + seed % 8;
    for (int b = 0; b < count; ++b) {
      bool turned = uniform(0, 1) < 0.4f;
      Block({uniform(-4.5f, 4.5f), uniform(-4.5f, 4.5f), uniform(0.1f, 1.8f), uniform(0.1f, 1.2f),
             turned ? uniform(0, 180) : 0.0f});
    }
    // Every third layout is walled in: nothing outside it can be reached.
    if (seed % 3 == 0) {
      Block({0, 5.75f, 6, 0.25f, 0});
      Block({0, -5.75f, 6, 0.25f, 0});
      Block({5.75f, 0, 0.25f, 6, 0});
      Block({-5.75f, 0, 0.25f, 6, 0});
    }
    Built();

    Vec3 from;
    do {
      from = Vec3(uniform(-5.4f, 5.4f), 0, uniform(-5.4f, 5.4f));
    } while (GapTo(boxes, from.x, from.z) < kClearance + kMargin);
    Flood roomy(boxes, kClearance + kMargin, kHalf, from);

    for (int g = 0; g < 24; ++g) {
      Vec3 to(uniform(-6.5f, 6.5f), uniform(-1, 1), uniform(-6.5f, 6.5f));
      SCOPED_TRACE("from (" + std::to_string(from.x) + ", " + std::to_string(from.z) + ") to (" +
                   std::to_string(to.x) + ", " + std::to_string(to.z) + ")");
      bool found = finder.FindPath(from, to, path);
      float gap = GapTo(boxes, to.x, to.z);
      if (gap >= kClearance + kMargin && roomy.Reached(to)) {
        EXPECT_TRUE(found) << "reachable goal missed";
      }
      if (!found) {
        EXPECT_TRUE(path.empty());
        ++shutOut;
        continue;
      }
      ExpectWalkable(path, from);
      if (path.size() > 2) ++detours;
      const Vec3& end = path.back();
      if (gap >= kClearance) {
        EXPECT_NEAR(end.x, to.x, 1e-5f);
        EXPECT_NEAR(end.z, to.z, 1e-5f);
      } else {
        // A goal inside a box: the path ends as near it as the walker gets, no further
        // than the flood's nearest point (which keeps the margin besides) and a cell.
        ++blockedGoals;
        EXPECT_GE(GapTo(boxes, end.x, end.z), kClearance - 1e-3f);
        float reached = roomy.NearestReached(to);
        if (reached < 1e8f) {
          EXPECT_LE(std::hypot(end.x - to.x, end.z - to.z), reached + 0.25f);
        }
      }
    }
  }
  // The layouts exercised what they were meant to.
  EXPECT_GT(detours, 100);
  EXPECT_GT(shutOut, 20);
  EXPECT_GT(blockedGoals, 50);
}

TEST_F(GroundPathFinderTest, OnlyStandingSolidsBlock) {
  // Each case puts one collider across the straight line from (0, 0, -3) to (0, 0, 3).
  struct Case {
    const char* name;
    bool blocks;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"wall", true, [this] { Box("Wall", Vec3(0, 1, 0), Vec3(4, 2, 0.4f)); }},
      {"low crate", true, [this] { Box("Crate", Vec3(0, 0.3f, 0), Vec3(4, 0.6f, 0.4f)); }},
      {"sphere", true, [this] { Sphere("Ball", Vec3(0, 1, 0), 1.5f); }},
      {"floor", false, [this] { Floor(); }},
      {"beam overhead", false, [this] { Box("Beam", Vec3(0, 2.5f, 0), Vec3(4, 0.5f, 0.4f)); }},
      {"trigger", false, [this] { Box("Zone", Vec3(0, 1, 0), Vec3(4, 2, 0.4f)).isTrigger = true; }},
      {"disabled", false, [this] { Box("Off", Vec3(0, 1, 0), Vec3(4, 2, 0.4f)).SetEnabled(false); }},
      {"character", false,
       [this] {
         CharacterController& agent = Mover("Agent", Vec3(0, 0, 0));
         agent.SetRadius(1.5f);
         // A character's other solids go with it.
         agent.gameObject().AddComponent<BoxCollider>().SetSize(Vec3(4, 2, 0.4f));
       }},
      {"rigid body", false,
       [this] { Box("Crate", Vec3(0, 1, 0), Vec3(4, 2, 0.4f)).gameObject().AddComponent<Rigidbody>(); }},
      {"layer left out", false,
       [this] { Box("Glass", Vec3(0, 1, 0), Vec3(4, 2, 0.4f), Quat(1, 0, 0, 0), 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    c.make();
    GroundPathFinder::Settings s;
    s.blockers = LayerMask(~(1u << 4));
    finder.Build(world, s);
    Vec3 from(0, 0, -3), to(0, 0, 3);
    ASSERT_TRUE(finder.FindPath(from, to, path));
    EXPECT_EQ(path.size() > 2, c.blocks);
    EXPECT_EQ(finder.LegIsClear(from, to), !c.blocks);
  }
}

TEST_F(GroundPathFinderTest, ShutInGoalsAreUnreachableAndNothingLeaksOut) {
  Floor();
  Block({0, 2.25f, 2.5f, 0.25f, 0});
  Block({0, -2.25f, 2.5f, 0.25f, 0});
  Block({2.25f, 0, 0.25f, 2, 0});
  Block({-2.25f, 0, 0.25f, 2, 0});
  Block({0, 0, 0.3f, 0.3f, 30}, "Pillar");
  Built();
  const Vec3 outside(-6, 0, 0), room(-1, 0, -1), inPillar(0.1f, 0, 0);
  for (auto [from, to] : {std::pair{outside, room}, {outside, inPillar}, {room, outside}}) {
    EXPECT_FALSE(finder.FindPath(from, to, path));
    EXPECT_TRUE(path.empty());
  }
  // Inside, the pillar is walked round and its middle is approached from the room.
  ASSERT_TRUE(finder.FindPath(room, inPillar, path));
  ExpectWalkable(path, room);
  ASSERT_TRUE(finder.FindPath(room, Vec3(1.5f, 0, 1.5f), path));
  ExpectWalkable(path, room);
}

TEST_F(GroundPathFinderTest, GoalInsideATurnedBoxEndsAtItsGrownFace) {
  Block({0, 0, 1, 0.5f, 45});
  Built();
  // The nearest free points to the centre lie off the long faces, 0.5 + clearance away.
  Vec3 from(-2, 0, -3), centre(0, 0, 0);
  ASSERT_TRUE(finder.FindPath(from, centre, path));
  ExpectWalkable(path, from);
  float reach = std::hypot(path.back().x, path.back().z);
  EXPECT_GE(reach, 0.5f + kClearance - 1e-3f);
  EXPECT_LE(reach, 0.5f + kClearance + finder.settings().cellSize);
}

TEST_F(GroundPathFinderTest, AWalkerGrazingAWallStillFindsItsWayOut) {
  Block({0, 0, 3, 0.25f, 0});
  Built();
  // 0.3 units from the wall's face: inside the grown wall.
  Vec3 from(0, 0, -0.55f), to(0, 0, 3);
  ASSERT_FALSE(finder.PointIsClear(from));
  ASSERT_TRUE(finder.FindPath(from, to, path));
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.front(), from);
  // The first leg steps out of the grown wall; the rest keep clear.
  std::vector<Vec3> rest(path.begin() + 1, path.end());
  ExpectWalkable(rest, rest.front());
  EXPECT_NEAR(rest.back().z, 3, 1e-5f);
}

}  // namespace
}  // namespace lk::test
