#pragma once
// A light for the lit shader: directional (along the transform's forward) or a point
// light with a range.
#include "engine/core/Component.h"
#include "engine/core/EnumField.h"
#include "engine/render/Color.h"

namespace lk {

enum class LightType { Directional, Point };
LK_ENUM_NAMES(LightType, "directional", "point")

class Light : public Component {
  LK_COMPONENT(Light)
 public:
  LightType type = LightType::Directional;  // "lightType" in scene data: "type" names the component
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;  // point lights

  static void Describe(Schema& s);
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lk
