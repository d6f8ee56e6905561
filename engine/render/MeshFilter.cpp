/*
 * Exposes the one mesh field to the schema twice, as the setting "mesh" and as the property
 * "sharedMesh".
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"

namespace lk {

LK_REGISTER_COMPONENT(MeshFilter)

void MeshFilter::Describe(Schema& s) {
  s.Setting("mesh", &MeshFilter::mesh);
  s.Property(
      "sharedMesh", [](const MeshFilter& c) { return c.mesh; },
      [](MeshFilter& c, std::shared_ptr<Mesh> m) { c.mesh = std::move(m); });
}

}  // namespace lk
