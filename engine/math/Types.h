#pragma once
// Value types shared by every engine subsystem: vectors are 32-bit floats, y up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lk {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
}  // namespace lk
