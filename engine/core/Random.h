#pragma once
// The engine's random generator. The sequence is fixed by the seed alone, bit
// for bit on every compiler and machine: the generator (PCG32, XSH-RR output)
// and the mappings to ints, floats and points are our own code, because the
// standard library's distributions differ between implementations.
#include <cstdint>

#include "engine/math/MathUtil.h"

namespace lk {

class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 0;

  explicit Random(uint64_t seed = kDefaultSeed) { Seed(seed); }

  void Seed(uint64_t seed);

  // Raw 32 bits; every other draw is built from these.
  uint32_t NextUInt();

  // Half-open [a, b), unbiased; a when b <= a.
  int Range(int a, int b);
  // Closed [a, b] (either order): both ends can come out exactly.
  float Range(float a, float b);
  // Closed [0, 1] on a grid of 2^24 steps.
  float Value();
  // Uniform over the solid unit ball.
  Vec3 InsideUnitSphere();

 private:
  uint64_t state_ = 0;
};

// The process-wide generator gameplay draws from. It starts at
// Random::kDefaultSeed, so a run is reproducible unless something reseeds it.
Random& Rng();

}  // namespace lk
