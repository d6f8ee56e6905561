/*
 * Sends each tap the interface left alone as a ray into physics and calls OnMouseDown on the
 * object hit. Without a main camera or a physics world nothing is sent.
 */
#include "engine/ui/SceneTaps.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"

namespace lk {

LK_REGISTER_SYSTEM(SceneTaps)

void SceneTaps::BeginFrame(World& world) {
  Input* input = Input::Of(world);
  if (!input || input->tapsThisFrame().empty()) return;
  Camera* camera = Camera::Main(world);
  PhysicsWorld* physics = PhysicsWorld::Of(world);
  if (!camera || !physics) return;
  const UISystem* ui = UISystem::Of(world);
  const std::vector<Vec2>& taps = input->tapsThisFrame();
  for (size_t i = 0; i < taps.size(); ++i) {
    // The two lists pair by index, so the interface must handle this frame's taps first.
    if (ui && i < ui->tapsConsumed().size() && ui->tapsConsumed()[i]) continue;
    const Camera::Ray ray = camera->ScreenPointToRay(taps[i]);
    RaycastHit hit;
    if (!physics->Raycast(ray.origin, ray.direction, camera->farClipPlane, hit)) continue;
    GameObject* tapped = hit.gameObject();
    if (!tapped) continue;
    // A component may change the object's components; call through handles.
    std::vector<Ref<Component>> answering;
    for (const auto& c : tapped->components()) answering.emplace_back(c.get());
    // Checked again just before each call, so a component that an earlier one removed or disabled
    // is skipped.
    for (Ref<Component>& c : answering)
      if (Component* live = c.get(); live && live->isActiveAndEnabled()) live->OnMouseDown();
  }
}

}  // namespace lk
