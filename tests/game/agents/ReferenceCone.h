#pragma once
// The cone exactly as it was first built, for the tests to hold the component to: every
// ray of the fan a full physics ray cast, the edges refined by bisection, the mesh built
// anew; and the vision search listing what the cone sees.
#include <cstdint>
#include <vector>

#include "engine/math/Types.h"
#include "game/agents/FieldOfView.h"

namespace lk::test {

struct ReferenceCone {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> triangles;
  int rays = 0;
};

// The mesh `fov` should hold after a rebuild, from the world as it is now.
ReferenceCone BuildReferenceCone(FieldOfView& fov);
// The characters `fov`'s search would list now, in order.
std::vector<Transform*> ReferenceSeen(FieldOfView& fov);

}  // namespace lk::test
