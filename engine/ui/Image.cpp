/*
 * Registers the image component and describes its settings.
 */
#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(Image)

void Image::Describe(Schema& s) {
  // Without this call the inherited colour and tap settings would be missing from the image's
  // schema.
  Graphic::Describe(s);
  s.Setting("sprite", &Image::sprite);
  s.Setting("imageType", &Image::type);
  s.Setting("fillMethod", &Image::fillMethod);
  s.Setting("fillAmount", &Image::fillAmount);
  s.Setting("preserveAspect", &Image::preserveAspect);
}

}  // namespace lk
