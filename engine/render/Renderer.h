#pragma once
// Base of the components that draw a mesh with materials, one material per submesh
// slot (a slot past the mesh's submeshes draws nothing; a submesh without a slot
// uses the last slot).
//
// Shared vs own materials, as game code expects them:
//   - sharedMaterial() / sharedMaterials() are the assets themselves: changing one
//     changes every renderer that uses it;
//   - material() / materials() first replace the slot's asset with a copy that only
//     this renderer uses (once: later calls return the same copy), so a change
//     tints this renderer alone.
// A template copy of a renderer shares the original's materials, own copies
// included, and makes its own copy again on its first material() call.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace lk {

class Renderer : public Component {
 public:
  static constexpr bool kReusable = true;
  // The material lists' storage, handed from a renderer to the one made in its place.
  struct Buffers {
    std::vector<std::shared_ptr<Material>> materials, owned;
  };
  Renderer() = default;
  explicit Renderer(Buffers kept) : materials_(std::move(kept.materials)), owned_(std::move(kept.owned)) {}
  Buffers TakeBuffers() {
    Buffers b{std::move(materials_), std::move(owned_)};
    b.materials.clear();
    b.owned.clear();
    return b;
  }

  // The mesh this renderer draws now; nullptr for none.
  virtual Mesh* meshToDraw() const = 0;

  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }
  std::shared_ptr<Material> GetSharedMaterial(size_t slot) const {
    return slot < materials_.size() ? materials_[slot] : nullptr;
  }
  void SetSharedMaterial(size_t slot, std::shared_ptr<Material> m);
  size_t materialCount() const { return materials_.size(); }

  // This renderer's own copy of slot 0 (a plain default material when it has none).
  std::shared_ptr<Material> material();
  // Own copies of every slot.
  const std::vector<std::shared_ptr<Material>>& materials();
  // The material that draws submesh i.
  const Material* MaterialForSubmesh(size_t submesh) const;

  // The mesh's bounds carried into world space (an empty box at the object when
  // there is no mesh).
  Bounds worldBounds() const;

  static void Describe(Schema& s);
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Material>& OwnSlot(size_t slot);

  std::vector<std::shared_ptr<Material>> materials_;
  // The copies this renderer made; slot i is its own while materials_[i] is owned_[i].
  std::vector<std::shared_ptr<Material>> owned_;
};

}  // namespace lk
