/*
 * Looks the main camera up once at start and copies its rotation on each update; without a camera
 * the sign keeps its own rotation.
 */
#include "game/player/Warning.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace lk {

LK_REGISTER_COMPONENT(Warning)

void Warning::Describe(Schema& s) { s.State("cameraPos", &Warning::cameraPos); }

void Warning::Start() {
  if (Camera* camera = Camera::Main(world())) cameraPos = &camera->transform();
}

void Warning::Update() {
  if (Transform* camera = cameraPos.get()) transform().SetRotation(camera->rotation());
}

}  // namespace lk
