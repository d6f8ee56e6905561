/*
 * Converts colours to linear light, weighs the channels into a luminance and compares two
 * luminances as a ratio.
 */
#include "engine/render/Contrast.h"

#include <algorithm>
#include <cmath>

namespace lk {

namespace {
// An sRGB channel back to linear light.
float Linear(float channel) {
  const float c = std::clamp(channel, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float RelativeLuminance(const Color& c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float ContrastRatio(float luminanceA, float luminanceB) {
  // Sorting first makes the argument order irrelevant; black against white gives 1.05 / 0.05 = 21
  // either way.
  const float hi = std::max(luminanceA, luminanceB), lo = std::min(luminanceA, luminanceB);
  return (hi + 0.05f) / (lo + 0.05f);
}

float ContrastRatio(const Color& a, const Color& b) {
  return ContrastRatio(RelativeLuminance(a), RelativeLuminance(b));
}

}  // namespace lk
