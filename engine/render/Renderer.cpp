/*
 * Keeps two parallel lists, the materials drawn with and the copies made here, and compares them
 * slot by slot to decide when a new copy is due. Enabling enters the renderer in its world's draw
 * lists and disabling takes it out. World bounds are worked out afresh on each call.
 */
#include "engine/render/Renderer.h"

#include <glm/common.hpp>
#include <limits>

#include "engine/core/Schema.h"
#include "engine/render/RenderScene.h"

namespace lk {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(0, std::move(m)); }

void Renderer::SetSharedMaterial(size_t slot, std::shared_ptr<Material> m) {
  // Setting slot 2 of an empty list leaves slots 0 and 1 null.
  if (slot >= materials_.size()) materials_.resize(slot + 1);
  materials_[slot] = std::move(m);
}

std::shared_ptr<Material>& Renderer::OwnSlot(size_t slot) {
  if (owned_.size() < materials_.size()) owned_.resize(materials_.size());
  std::shared_ptr<Material>& m = materials_[slot];
  if (!m) m = std::make_shared<Material>("Default-Material");
  // Compares pointers, not contents: once another material is set in the slot, the old copy no
  // longer matches and the next call clones again.
  if (owned_[slot] != m) {
    m = m->Clone();
    owned_[slot] = m;
  }
  return m;
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty()) materials_.resize(1);
  return OwnSlot(0);
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) OwnSlot(i);
  return materials_;
}

const Material* Renderer::MaterialForSubmesh(size_t submesh) const {
  if (materials_.empty()) return nullptr;
  // With two materials, submesh 5 gets slot 1; the result is null if that slot is empty.
  return materials_[submesh < materials_.size() ? submesh : materials_.size() - 1].get();
}

Bounds Renderer::worldBounds() const {
  Mesh* mesh = meshToDraw();
  if (!mesh || mesh->vertexCount() == 0) return Bounds(transform().position(), Vec3(0.0f));
  const Bounds& b = mesh->bounds();
  Mat4 m = transform().localToWorldMatrix();
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: 5 (binary 101) gives +x, -y, +z. Rotation can make any corner
    // the outermost, so all eight are transformed.
    Vec3 corner = b.center + Vec3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                  i & 4 ? b.extents.z : -b.extents.z);
    Vec3 w = Vec3(m * Vec4(corner, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return Bounds::FromMinMax(lo, hi);
}

void Renderer::Describe(Schema& s) {
  s.Setting("materials", &Renderer::materials_);
  s.StateProperty(
      "sharedMaterial", [](const Renderer& c) { return c.sharedMaterial(); },
      [](Renderer& c, std::shared_ptr<Material> m) { c.SetSharedMaterial(m); });
}

void Renderer::OnEnable() {
  if (auto* rs = RenderScene::Of(world())) rs->Add(this);
}

void Renderer::OnDisable() {
  if (auto* rs = RenderScene::Of(world())) rs->Remove(this);
}

}  // namespace lk
