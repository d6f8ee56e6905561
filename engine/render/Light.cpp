/*
 * Lists a light's settings for scene data and keeps it in its world's RenderScene while enabled,
 * doing nothing where the world has no such scene.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderScene.h"

namespace lk {

LK_REGISTER_COMPONENT(Light)

void Light::Describe(Schema& s) {
  s.Setting("lightType", &Light::type);
  s.Setting("color", &Light::color);
  s.Setting("intensity", &Light::intensity);
  s.Setting("range", &Light::range);
}

void Light::OnEnable() {
  if (auto* rs = RenderScene::Of(world())) rs->Add(this);
}

void Light::OnDisable() {
  if (auto* rs = RenderScene::Of(world())) rs->Remove(this);
}

}  // namespace lk
