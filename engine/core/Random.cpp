#include "engine/core/Random.h"

#include <cmath>

namespace lk {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// One fixed stream for every seed. 54 is the stream of the generator's
// published reference output, which the tests check against.
constexpr uint64_t kStream = 54;
constexpr uint64_t kIncrement = (kStream << 1u) | 1u;
}  // namespace

void Random::Seed(uint64_t seed) {
  state_ = 0;
  NextUInt();
  state_ += seed;
  NextUInt();
}

uint32_t Random::NextUInt() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  // Multiply-and-shift with rejection of the short final bucket: no modulo
  // bias, and usually a single draw.
  uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextUInt()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32u));
}

float Random::Value() {
  // 24 bits fit a float exactly, and dividing by 2^24 - 1 (not 2^24) makes 1
  // reachable; IEEE division is correctly rounded, so this is portable.
  return static_cast<float>(NextUInt() >> 8u) / 16777215.0f;
}

float Random::Range(float a, float b) {
  const double t = Value();
  // a*(1-t) + b*t hits a and b exactly at t = 0 and 1 and cannot overflow for
  // finite ends; the clamp only absorbs the last-bit rounding in between.
  // The explicit fma keeps compilers that fuse multiply-adds on their own
  // (common on phone CPUs) from changing the result; 1 - t is exact in double.
  const auto v = static_cast<float>(std::fma(static_cast<double>(b), t, static_cast<double>(a) * (1.0 - t)));
  const float lo = a < b ? a : b;
  const float hi = a < b ? b : a;
  return Clamp(v, lo, hi);
}

Vec3 Random::InsideUnitSphere() {
  // Rejection from the cube keeps the ball uniform; about half the tries pass.
  for (;;) {
    // Drawn one statement each: the order of arguments is up to the compiler, and the
    // sequence is pinned (z, then y, then x, as it has always been drawn).
    const float pz = Range(-1.0f, 1.0f);
    const float py = Range(-1.0f, 1.0f);
    const float px = Range(-1.0f, 1.0f);
    const Vec3 p(px, py, pz);
    // Squares of floats are exact in double, so fused or not the test agrees.
    const double x = p.x, y = p.y, z = p.z;
    if (x * x + y * y + z * z <= 1.0) return p;
  }
}

Random& Rng() {
  static Random instance;
  return instance;
}

}  // namespace lk
