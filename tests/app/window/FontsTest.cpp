/*
 * Renders short strings with the interface fonts and checks the bitmaps: distinct Chinese glyphs,
 * white pixels, wrapping at a width limit, explicit line breaks and the empty string.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/window/Fonts.h"

namespace lk {
namespace {

// Alpha is the fourth byte of each pixel, so the scan starts at 3; only pixels more than half
// opaque count.
int Coverage(const TextBitmap& b) {
  int n = 0;
  for (size_t i = 3; i < b.rgba.size(); i += 4) n += b.rgba[i] > 128;
  return n;
}

TEST(Fonts, TheInterfaceFaceHasRealChineseGlyphsAndWrapsLongLines) {
  Fonts fonts;
  std::string error;
  if (!fonts.Open(error)) GTEST_SKIP() << error;
  // A face without CJK glyphs draws every one of these as the same missing-glyph box.
  const TextBitmap ni = fonts.Render("你", 32);
  const TextBitmap hao = fonts.Render("好", 32);
  ASSERT_GT(Coverage(ni), 20);
  ASSERT_GT(Coverage(hao), 20);
  EXPECT_NE(ni.rgba, hao.rgba);
  for (size_t i = 0; i < ni.rgba.size(); i += 4)
    ASSERT_EQ(ni.rgba[i], 255) << "white, so a tint gives any colour";

  const TextBitmap oneLine = fonts.Render("survivors and impostors", 20);
  const TextBitmap wrapped = fonts.Render("survivors and impostors", 20, FontStyle::Normal, 120);
  const TextBitmap twoLines = fonts.Render("survivors\nimpostors", 20);
  // Unwrapped, the text must exceed 120, or the width check on the wrapped one would prove
  // nothing.
  EXPECT_GT(oneLine.width, 120);
  EXPECT_LE(wrapped.width, 120);
  EXPECT_GE(wrapped.height, 2 * fonts.LineHeight(20) - 2);
  EXPECT_GE(twoLines.height, 2 * fonts.LineHeight(20) - 2);
  EXPECT_EQ(fonts.Render("", 20).width, 0);
}

}  // namespace
}  // namespace lk
