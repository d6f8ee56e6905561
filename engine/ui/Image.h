#pragma once
// A picture in an interface rect: a sprite tinted by the colour (a plain colour
// without one). A "filled" image shows only `fillAmount` of itself, cut by the fill
// method: horizontal from the left, vertical from the bottom, or radial clockwise
// from the top.
#include <memory>

#include "engine/core/EnumField.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace lk {

enum class ImageType { Simple, Filled };
LK_ENUM_NAMES(ImageType, "simple", "filled")
enum class FillMethod { Horizontal, Vertical, Radial360 };
LK_ENUM_NAMES(FillMethod, "horizontal", "vertical", "radial360")

class Image final : public Graphic {
  LK_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;
  // Scene data calls it "imageType": "type" names the component there.
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;  // 0..1, used by filled images
  // Fit the sprite inside the rect at its own aspect ratio instead of stretching it.
  bool preserveAspect = false;

  static void Describe(Schema& s);
};

}  // namespace lk
