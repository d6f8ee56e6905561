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
  s.Field("text", text);
  s.Field("fontSize", fontSize);
  s.Field("alignment", alignment);
  s.Field("font", font);
  s.Field("bold", bold);
}

}  // namespace lk
