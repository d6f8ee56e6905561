#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(MeshFilter)

void MeshFilter::Describe(Schema& s) {
  s.Field("mesh", mesh);
  s.Property(
      "sharedMesh", [this] { return mesh; }, [this](std::shared_ptr<Mesh> m) { mesh = std::move(m); });
}

}  // namespace lk
