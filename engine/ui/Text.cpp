#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(Text)

Vec2 Text::AlignmentPivot(TextAnchor a) {
  int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

void Text::Describe(Schema& s) {
  Graphic::Describe(s);
  s.Setting("text", &Text::text);
  s.Setting("fontSize", &Text::fontSize);
  s.Setting("alignment", &Text::alignment);
  s.Setting("font", &Text::font);
  s.Setting("bold", &Text::bold);
}

}  // namespace lk
