#pragma once
// Draws the mesh of the MeshFilter on the same object with its material slots.
#include "engine/core/Ref.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace lk {

class MeshRenderer : public Renderer {
  LK_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  using Renderer::Renderer;

  Mesh* meshToDraw() const override;
  MeshFilter* filter() const;

 private:
  mutable Ref<MeshFilter> filter_;
};

}  // namespace lk
