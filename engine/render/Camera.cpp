/*
 * Turns a transform and a few lens settings into view and projection matrices, and converts points
 * between world, viewport and pixel coordinates. World to viewport goes through the matrices;
 * viewport to world is worked out directly from the field of view or orthographic size, so a
 * change to one projection path must be matched in the other. The screen variants only scale
 * viewport values by the Screen size. Enabling adds the camera to the world's RenderScene and
 * disabling removes it.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"

namespace lk {

LK_REGISTER_COMPONENT(Camera)

Camera* Camera::Main(World& world) {
  // The tag index keeps the candidates (one in practice); no scene walk per call.
  for (GameObject* go : world.ObjectsTagged("MainCamera")) {
    // A tagged object that is inactive, or has no enabled camera, doesn't end the search; the next
    // tagged object is tried.
    if (!go->activeInHierarchy()) continue;
    for (auto& c : go->components())
      if (auto* cam = GameObject::As<Camera>(c.get()); cam && !cam->destroyed() && cam->isActiveAndEnabled())
        return cam;
  }
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return Screen::aspect(); }

Mat4 Camera::viewMatrix() const {
  const Quat r = transform().rotation();
  const Vec3 p = transform().position();
  // The inverse of the camera's placement: move the world by -p first, then undo the rotation. The
  // conjugate equals the inverse only for a unit quaternion.
  return glm::mat4_cast(glm::conjugate(r)) * glm::translate(Mat4(1.0f), -p);
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Mat4 Camera::projectionMatrix(float aspectRatio) const {
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspectRatio;
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspectRatio, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 view = viewMatrix() * Vec4(world, 1.0f);
  Vec4 clip = projectionMatrix() * view;
  float w = clip.w;
  // On the camera plane itself the projection has no answer; keep the sign and stay finite.
  if (std::abs(w) < 1e-7f) w = w < 0.0f ? -1e-7f : 1e-7f;
  // Maps the divided x and y from [-1, 1] to [0, 1], so a clip x of 0 lands at 0.5. The z is
  // view-space distance, not clip depth, which is what ViewportToWorldPoint expects back.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  float d = viewport.z;
  // Half the view's height at distance d. With a 60 degree field of view and d = 10 it is 10 *
  // tan(30°), about 5.77; an orthographic view has the same size at every distance.
  float halfH = orthographic ? orthographicSize : d * std::tan(glm::radians(fieldOfView) * 0.5f);
  float halfW = halfH * aspect();
  Vec3 local((viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH, d);
  return transform().position() + transform().rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Camera::Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  Ray ray;
  ray.origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) {
    ray.direction = transform().forward();
  } else {
    // A second point through the same viewport position, one unit deeper. Its offset from the
    // origin gives the ray's slant, which orthographic rays don't have.
    Vec3 far = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    ray.direction = glm::normalize(far - ray.origin);
  }
  return ray;
}

Camera::Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  return ViewportPointToRay(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())});
}

void Camera::Describe(Schema& s) {
  s.Setting("fieldOfView", &Camera::fieldOfView);
  s.Setting("nearClipPlane", &Camera::nearClipPlane);
  s.Setting("farClipPlane", &Camera::farClipPlane);
  s.Setting("orthographic", &Camera::orthographic);
  s.Setting("orthographicSize", &Camera::orthographicSize);
  s.Setting("backgroundColor", &Camera::backgroundColor);
  s.Setting("depth", &Camera::depth);
}

void Camera::OnEnable() {
  // With no RenderScene for the world, nothing is registered.
  if (auto* rs = RenderScene::Of(world())) rs->Add(this);
}

void Camera::OnDisable() {
  if (auto* rs = RenderScene::Of(world())) rs->Remove(this);
}

}  // namespace lk
