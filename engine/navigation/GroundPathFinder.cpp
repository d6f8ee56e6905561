#include "engine/navigation/GroundPathFinder.h"

namespace lk {

// Until the grid search lands, every goal is one straight leg away: walkers slide
// along what they meet, which is how goto has always moved.
namespace {
bool g_built = false;
}  // namespace

void GroundPathFinder::Build(World&, const Settings&) { g_built = true; }

bool GroundPathFinder::built() const { return g_built; }

bool GroundPathFinder::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& path) const {
  path.assign(1, Vec3(to.x, from.y, to.z));
  return true;
}

bool GroundPathFinder::LegIsClear(const Vec3&, const Vec3&) const { return true; }

}  // namespace lk
