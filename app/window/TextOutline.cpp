#include "app/window/TextOutline.h"

#include <algorithm>
#include <cmath>

namespace lk {

TextOutline OutlineOf(const TextBitmap& letters, float radius) {
  TextOutline out;
  if (letters.width <= 0 || letters.height <= 0 || !(radius > 0.0f)) return out;
  // The brush: every offset within radius + 1/2, weighted 1 inside the radius and
  // falling to 0 across the last pixel, so the rim's edge is anti-aliased.
  struct Tap {
    int dx, dy;
    float weight;
  };
  const int reach = static_cast<int>(std::ceil(radius + 0.5f));
  std::vector<Tap> brush;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const float w =
          std::clamp(radius + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
      if (w > 0.0f) brush.push_back({dx, dy, w});
    }

  out.margin = reach;
  const int w = letters.width + 2 * reach, h = letters.height + 2 * reach;
  std::vector<float> alpha(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
  // Each covered letter pixel stamps the brush; the rim keeps the strongest stamp.
  for (int y = 0; y < letters.height; ++y)
    for (int x = 0; x < letters.width; ++x) {
      const uint8_t a =
          letters
              .rgba[(static_cast<size_t>(y) * static_cast<size_t>(letters.width) + static_cast<size_t>(x)) *
                        4 +
                    3];
      if (a == 0) continue;
      const float coverage = static_cast<float>(a) / 255.0f;
      for (const Tap& t : brush) {
        float& dst = alpha[static_cast<size_t>(y + reach + t.dy) * static_cast<size_t>(w) +
                           static_cast<size_t>(x + reach + t.dx)];
        dst = std::max(dst, coverage * t.weight);
      }
    }

  out.bitmap.width = w;
  out.bitmap.height = h;
  out.bitmap.rgba.assign(alpha.size() * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i)
    out.bitmap.rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(alpha[i] * 255.0f));
  return out;
}

}  // namespace lk
