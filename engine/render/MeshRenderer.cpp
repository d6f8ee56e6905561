/*
 * Finds the filter on the same object, keeps the reference while it is valid, and hands out its
 * mesh, or null without one.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"

namespace lk {

LK_REGISTER_COMPONENT(MeshRenderer)

MeshFilter* MeshRenderer::filter() const {
  if (!filter_.valid()) filter_ = GetComponent<MeshFilter>();
  return filter_.get();
}

Mesh* MeshRenderer::meshToDraw() const {
  MeshFilter* f = filter();
  return f ? f->mesh.get() : nullptr;
}

}  // namespace lk
