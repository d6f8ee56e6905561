#pragma once
// Procedural meshes. Sizes follow the usual engine primitives, all centred on the
// origin unless said otherwise:
//   cube 1 x 1 x 1; sphere of diameter 1; capsule and cylinder of radius 0.5 and
//   height 2 along y; plane 10 x 10 on xz facing +y; quad 1 x 1 on xy facing -z
//   (towards a camera that looks along +z); cone of base radius 0.5 on y = 0 with its
//   tip at y = 1.
// Flat faces get their own vertices (hard edges); round surfaces share them (smooth).
//
// The built-in meshes are shared, registered as "builtin/cube", "builtin/sphere",
// "builtin/capsule", "builtin/cylinder", "builtin/plane", "builtin/quad" and
// "builtin/cone"; edit a copy, not them.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace lk {

class MeshBuilder {
 public:
  static std::shared_ptr<Mesh> Box(const Vec3& size);
  static std::shared_ptr<Mesh> Cube() { return Box(Vec3(1.0f)); }
  static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int segments = 10);
  static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                       int rings = 8);
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
  // A flat circle on xz facing +y: vertex 0 is the centre.
  static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 32);
  // A flat circular sector on xz facing +y, apex at the origin, opening along +z from
  // yaw -angle/2 to +angle/2: vertex 0 is the apex, vertices 1 .. segments + 1 run
  // along the arc with growing yaw, triangle i is (0, i + 1, i + 2).
  static std::shared_ptr<Mesh> Fan(float radius, float angleDegrees, int segments);

  // A built-in by "builtin/cube" or plain "cube"; nullptr for an unknown name.
  static std::shared_ptr<Mesh> Builtin(const std::string& name);
};

}  // namespace lk
