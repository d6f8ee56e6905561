#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(Image)

void Image::Describe(Schema& s) {
  Graphic::Describe(s);
  s.Field("sprite", sprite);
  s.Field("imageType", type);
  s.Field("fillMethod", fillMethod);
  s.Field("fillAmount", fillAmount);
  s.Field("preserveAspect", preserveAspect);
}

}  // namespace lk
