// A window asked for larger than the display opens scaled down to fit, shape kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/window/GlWindow.h"

namespace lk {
namespace {

TEST(GlWindowFit, ScalesDownToTheDisplayKeepingTheShapeAndNeverUp) {
  struct Case {
    glm::ivec2 wanted, usable, expected;
  };
  const Case cases[] = {
      {{540, 960}, {1920, 1080}, {540, 960}},     // fits: as asked
      {{540, 960}, {1280, 720}, {382, 680}},      // a portrait window on a short screen
      {{1080, 2340}, {1920, 1040}, {461, 1000}},  // a tall phone shape
      {{1920, 1080}, {1280, 1024}, {1280, 720}},  // too wide
      {{540, 960}, {0, 0}, {540, 960}},           // no display known
      {{540, 960}, {300, 20}, {1, 1}},            // nothing usable: the smallest window
  };
  for (const Case& c : cases) {
    const glm::ivec2 got = FitWindowToDisplay(c.wanted, c.usable);
    EXPECT_EQ(got, c.expected) << c.wanted.x << "x" << c.wanted.y << " on " << c.usable.x << "x"
                               << c.usable.y;
    EXPECT_LE(got.y, std::max(1, c.usable.y > 0 ? c.usable.y - 40 : c.wanted.y));
  }
}

}  // namespace
}  // namespace lk
