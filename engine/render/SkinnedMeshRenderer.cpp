/*
 * Registers the component and describes its mesh after the material settings inherited from the
 * base renderer.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Describe(Schema& s) {
  Renderer::Describe(s);
  s.Setting("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
}

}  // namespace lk
