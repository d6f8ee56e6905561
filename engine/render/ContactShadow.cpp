/*
 * Places the shadow disc in world space from the object's transform and lists its settings for
 * scene data.
 */
#include "engine/render/ContactShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"

namespace lk {

LK_REGISTER_COMPONENT(ContactShadow)

Vec3 ContactShadow::WorldCenter() const { return transform().TransformPoint(center); }

float ContactShadow::WorldRadius() const {
  // Absolute values keep a mirrored object's radius positive, and y is left out: scale (2, 5, -3)
  // with radius 0.6 gives 1.8.
  const Vec3 scale = glm::abs(transform().lossyScale());
  return radius * std::max(scale.x, scale.z);
}

void ContactShadow::Describe(Schema& s) {
  s.Setting("center", &ContactShadow::center);
  s.Setting("radius", &ContactShadow::radius);
  s.Setting("strength", &ContactShadow::strength);
  s.Setting("caster", &ContactShadow::caster);
}

}  // namespace lk
