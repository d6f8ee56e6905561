#include <gtest/gtest.h>

#include "engine/render/Contrast.h"
#include "engine/ui/Text.h"

namespace lk {
namespace {

TEST(Contrast, FollowsTheScreenBrightnessCurve) {
  EXPECT_NEAR(ContrastRatio(Color::White(), Color::Black()), 21.0f, 1e-3f);
  EXPECT_NEAR(ContrastRatio(Color::Black(), Color::White()), 21.0f, 1e-3f) << "either way round";
  EXPECT_FLOAT_EQ(ContrastRatio(Color::Red(), Color::Red()), 1.0f);
  // #777777 on white, the grey that just misses 4.5:1: a linear reading of the
  // channels would give about 2.1 instead.
  const float grey = 0x77 / 255.0f;
  EXPECT_NEAR(ContrastRatio(Color(grey, grey, grey), Color::White()), 4.48f, 0.01f);
}

// The rim a text gets unless it names one: whichever stock colour reads better against
// its letters, which is not a matter of the letters being lighter or darker than half.
TEST(TextOutline, TheDefaultRimIsTheStockColourThatContrastsMoreWithTheLetters) {
  const struct {
    const char* name;
    Color fill;
    Color rim;
  } cases[] = {
      {"white", Color::White(), Text::kDarkOutline},
      {"gold", Color(1, 0.95f, 0.4f), Text::kDarkOutline},
      {"banner red, darker than mid grey yet clearer on ink", Color(0.95f, 0.3f, 0.3f), Text::kDarkOutline},
      {"link blue", Color(0.15f, 0.4f, 0.9f), Text::kLightOutline},
      {"ink-dark card text", Color(0.12f, 0.14f, 0.2f), Text::kLightOutline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Text text;
    text.color = c.fill.WithAlpha(0.5f);  // the letters' alpha plays no part in the choice
    EXPECT_EQ(text.EffectiveOutlineColor(), c.rim);
    EXPECT_GE(ContrastRatio(c.fill, c.rim), 4.5f);
  }

  Text named;
  named.color = Color::White();
  named.outlineColor = Color(0.5f, 0.0f, 0.0f, 0.8f);
  EXPECT_EQ(named.EffectiveOutlineColor(), named.outlineColor) << "a colour of its own wins";
  named.outlineWidth = 0.0f;
  EXPECT_EQ(named.EffectiveOutlineColor().a, 0.0f) << "no width, no rim";
}

}  // namespace
}  // namespace lk
