#include <gtest/gtest.h>

#include "app/window/TextOutline.h"

namespace lk {
namespace {

TextBitmap Dot(int size, int x, int y, uint8_t coverage) {
  TextBitmap b;
  b.width = b.height = size;
  b.rgba.assign(static_cast<size_t>(size * size * 4), 255);
  for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = 0;
  b.rgba[static_cast<size_t>((y * size + x) * 4 + 3)] = coverage;
  return b;
}

int AlphaAt(const TextOutline& o, int x, int y) {
  return o.bitmap.rgba[static_cast<size_t>((y * o.bitmap.width + x) * 4 + 3)];
}

// One covered pixel grows into a disc round the same spot: solid within the radius less
// half a pixel, half covered at the radius, nothing past it, the same every way round;
// and the letters sit `margin` in, so drawing the rim that far up and left of them
// centres it on them.
TEST(TextOutline, GrowsTheLettersByARoundBrushAboutWhereTheyStand) {
  const TextOutline o = OutlineOf(Dot(5, 1, 3, 255), 2.0f);
  ASSERT_EQ(o.margin, 3);
  ASSERT_EQ(o.bitmap.width, 5 + 2 * 3);
  ASSERT_EQ(o.bitmap.height, 5 + 2 * 3);
  const int cx = 1 + o.margin, cy = 3 + o.margin;
  EXPECT_EQ(AlphaAt(o, cx, cy), 255);
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}})
    EXPECT_EQ(AlphaAt(o, cx + dx, cy + dy), 255) << dx << "," << dy;
  for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
    EXPECT_EQ(AlphaAt(o, cx + dx, cy + dy), 128) << dx << "," << dy;
  EXPECT_EQ(AlphaAt(o, cx + 3, cy), 0);
  EXPECT_EQ(AlphaAt(o, cx, cy - 3), 0);
  EXPECT_EQ(AlphaAt(o, cx + 2, cy + 2), 0) << "2.83 away, past the brush";
  for (size_t i = 0; i < o.bitmap.rgba.size(); i += 4)
    ASSERT_EQ(o.bitmap.rgba[i], 255) << "white, tinted when drawn";

  EXPECT_EQ(AlphaAt(OutlineOf(Dot(5, 1, 3, 100), 2.0f), cx + 1, cy), 100)
      << "a faint letter edge, a faint rim";
  EXPECT_EQ(OutlineOf(Dot(5, 1, 3, 255), 0.0f).bitmap.width, 0);
  EXPECT_EQ(OutlineOf(TextBitmap{}, 2.0f).bitmap.width, 0);
}

}  // namespace
}  // namespace lk
