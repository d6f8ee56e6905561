#pragma once
// Holds the mesh that the MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace lk {

class MeshFilter : public Component {
  LK_COMPONENT(MeshFilter)
 public:
  static constexpr bool kReusable = true;
  // Shared with everyone holding the same asset: code that edits it per object
  // (the vision cones) gives each filter a mesh of its own.
  std::shared_ptr<Mesh> mesh;

  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }

  static void Describe(Schema& s);
};

}  // namespace lk
