#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderScene.h"

namespace lk {

LK_REGISTER_COMPONENT(Light)

void Light::Describe(Schema& s) {
  s.Field("lightType", type);
  s.Field("color", color);
  s.Field("intensity", intensity);
  s.Field("range", range);
}

void Light::OnEnable() {
  if (auto* rs = RenderScene::Of(world())) rs->Add(this);
}

void Light::OnDisable() {
  if (auto* rs = RenderScene::Of(world())) rs->Remove(this);
}

}  // namespace lk
