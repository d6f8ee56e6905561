/*
 * Describes the two settings that derived widgets add to their own schema.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Schema.h"

namespace lk {

void Graphic::Describe(Schema& s) {
  s.Setting("color", &Graphic::color);
  s.Setting("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace lk
