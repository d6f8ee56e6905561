#pragma once
// A character's body: a renderer that holds its own mesh. There are no bones; the
// mesh is drawn at the object's transform in its bind pose.
#include "engine/render/Renderer.h"

namespace lk {

class SkinnedMeshRenderer : public Renderer {
  LK_COMPONENT(SkinnedMeshRenderer)
 public:
  using Renderer::Renderer;
  std::shared_ptr<Mesh> sharedMesh;

  Mesh* meshToDraw() const override { return sharedMesh.get(); }
  static void Describe(Schema& s);
};

}  // namespace lk
