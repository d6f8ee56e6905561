#pragma once
// A camera: how the world is projected onto the screen.
//
// The camera looks along its transform's +z with +y up (the frame is left-handed);
// its scale is ignored. Clip space is OpenGL's: x, y and z in [-1, 1] after the
// divide, near plane at z = -1.
// Screen points are pixels with the origin at the bottom-left of the screen, y up;
// a screen point's z is the distance along the camera's forward axis (negative
// behind the camera). Viewport points are the same in [0, 1] across the screen.
#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/render/Color.h"

namespace lk {

class Camera : public Component {
  LK_COMPONENT(Camera)
 public:
  struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
  };

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Cameras draw in increasing depth; the main one is usually the only one.
  float depth = 0.0f;

  // The enabled camera on the first active object tagged "MainCamera"; nullptr when
  // there is none.
  static Camera* Main(World& world);

  // The screen it draws to: the process-wide Screen size.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Mat4 viewMatrix() const;  // world to camera
  Mat4 projectionMatrix() const;
  Mat4 projectionMatrix(float aspectRatio) const;

  // A point behind the camera comes out mirrored, as the projection gives it.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // z is the distance along the camera's forward axis.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;

  static void Describe(Schema& s);
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lk
