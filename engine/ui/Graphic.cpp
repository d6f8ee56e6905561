#include "engine/ui/Graphic.h"

#include "engine/core/Schema.h"

namespace lk {

void Graphic::Describe(Schema& s) {
  s.Field("color", color);
  s.Field("raycastTarget", raycastTarget);
}

}  // namespace lk
