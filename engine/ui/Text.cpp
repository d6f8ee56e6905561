/*
 * Works out where text sits in its rect and which outline colour it gets, and lists the settings
 * scene data can name.
 */
#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/render/Contrast.h"

namespace lk {

LK_REGISTER_COMPONENT(Text)

Vec2 Text::AlignmentPivot(TextAnchor a) {
  // Relies on the enum's row-by-row order: MiddleRight is 5, so 5 % 3 = 2 gives x 1 and 5 / 3 = 1
  // gives y 0.5.
  int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

Color Text::AutoOutline(const Color& fill) {
  // A tie goes to the dark outline.
  return ContrastRatio(fill, kDarkOutline) >= ContrastRatio(fill, kLightOutline) ? kDarkOutline
                                                                                 : kLightOutline;
}

Color Text::EffectiveOutlineColor() const {
  if (outlineWidth <= 0.0f) return Color::Clear();
  return outlineColor.a > 0.0f ? outlineColor : AutoOutline(color);
}

void Text::Describe(Schema& s) {
  Graphic::Describe(s);
  s.Setting("text", &Text::text);
  s.Setting("fontSize", &Text::fontSize);
  s.Setting("alignment", &Text::alignment);
  s.Setting("font", &Text::font);
  s.Setting("bold", &Text::bold);
  s.Setting("outlineColor", &Text::outlineColor);
  s.Setting("outlineWidth", &Text::outlineWidth);
}

}  // namespace lk
