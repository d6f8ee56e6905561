#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

namespace lk {
namespace {

TEST(Random, RawOutputMatchesTheGeneratorsReferenceVector) {
  // Published first outputs for seed 42 on stream 54; any platform that
  // disagrees would replay a different match from the same seed.
  Random r(42);
  const std::array<uint32_t, 6> expected = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                            0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (uint32_t e : expected) EXPECT_EQ(e, r.NextUInt());
}

TEST(Random, DerivedDrawsForSeed42ArePinned) {
  // Pins the int, float and point mappings on top of the raw generator.
  Random r(42);
  std::vector<int> ints;
  for (int i = 0; i < 6; ++i) ints.push_back(r.Range(0, 100));
  EXPECT_EQ((std::vector<int>{63, 48, 72, 51, 74, 79}), ints);

  std::vector<float> floats;
  for (int i = 0; i < 4; ++i) floats.push_back(r.Range(-2.0f, 3.0f));
  EXPECT_EQ((std::vector<float>{1.74562383f, 0.523193359f, 2.49456716f, 2.86757636f}), floats);

  EXPECT_EQ(0.198662177f, r.Value());
  const Vec3 p = r.InsideUnitSphere();
  EXPECT_EQ(0.396514773f, p.x);
  EXPECT_EQ(0.615919471f, p.y);
  EXPECT_EQ(0.0379149914f, p.z);
}

TEST(Random, SameSeedSameSequence) {
  Random a(1234), b(1234), c(1235);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextUInt();
    EXPECT_EQ(x, b.NextUInt());
    differs |= x != c.NextUInt();
  }
  EXPECT_TRUE(differs);

  // Reseeding restarts the sequence.
  a.Seed(7);
  const float first = a.Value();
  a.Range(0, 10);
  a.Seed(7);
  EXPECT_EQ(first, a.Value());
}

TEST(Random, IntRangeIsHalfOpen) {
  Random r(9);
  const struct {
    int a, b;
  } table[] = {{0, 1}, {0, 3}, {-5, 5}, {100, 102}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 3, INT_MAX}};
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << "[" << row.a << ", " << row.b << ")");
    std::vector<int> seen(static_cast<size_t>(static_cast<int64_t>(row.b) - row.a), 0);
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(row.a, row.b);
      ASSERT_GE(v, row.a);
      ASSERT_LT(v, row.b);
      ++seen[static_cast<size_t>(static_cast<int64_t>(v) - row.a)];
    }
    for (int count : seen) EXPECT_GT(count, 0);  // every value below b comes up
  }
  // Empty or reversed ranges give a without drawing nonsense.
  EXPECT_EQ(5, r.Range(5, 5));
  EXPECT_EQ(7, r.Range(7, 3));
  for (int i = 0; i < 1000; ++i) {
    const int v = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(Random, IntRangeIsRoughlyUniform) {
  Random r(2024);
  std::array<int, 7> counts{};
  const int draws = 70000;
  for (int i = 0; i < draws; ++i) ++counts[static_cast<size_t>(r.Range(0, 7))];
  for (int c : counts) EXPECT_NEAR(draws / 7, c, draws / 7 / 20);  // within 5%
}

TEST(Random, FloatRangeStaysInsideClosedBounds) {
  Random r(5);
  const struct {
    float a, b;
  } table[] = {{0, 1}, {-3, -2}, {0.1f, 0.7f}, {5, -5}, {-1e30f, 1e30f}, {1000, 1000.001f}};
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << "[" << row.a << ", " << row.b << "]");
    const float lo = std::min(row.a, row.b), hi = std::max(row.a, row.b);
    float min = hi, max = lo;
    for (int i = 0; i < 5000; ++i) {
      const float v = r.Range(row.a, row.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      min = std::min(min, v);
      max = std::max(max, v);
    }
    // Spread over the whole interval, right up to both ends (for the narrow
    // row that means hitting both bounds exactly).
    EXPECT_LE(min, lo + (hi - lo) * 0.01f);
    EXPECT_GE(max, hi - (hi - lo) * 0.01f);
  }
  EXPECT_EQ(2.5f, r.Range(2.5f, 2.5f));
  EXPECT_EQ(-0.1f, r.Range(-0.1f, -0.1f));
  for (int i = 0; i < 1000; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST(Random, InsideUnitSphereFillsTheBall) {
  Random r(77);
  Vec3 sum(0);
  int outerShell = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    const Vec3 p = r.InsideUnitSphere();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    sum += p;
    if (glm::length(p) > 0.8f) ++outerShell;
  }
  EXPECT_LT(glm::length(sum / float(n)), 0.05f);
  // Uniform in volume: 1 - 0.8^3 = 48.8% of points lie beyond radius 0.8.
  EXPECT_NEAR(0.488, double(outerShell) / n, 0.04);
}

TEST(Random, EngineGeneratorIsSharedAndSeedable) {
  EXPECT_EQ(&Rng(), &Rng());
  Rng().Seed(99);
  Random local(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(local.Range(0, 1000), Rng().Range(0, 1000));
  Rng().Seed(Random::kDefaultSeed);
}

}  // namespace
}  // namespace lk
