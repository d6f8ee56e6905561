/*
 * Computes the positions, normals, uvs and indices of simple shapes. The solids, the plane and the
 * quad are collected in a Builder, which turns triangles to match their vertex normals and then
 * moves its arrays into a Mesh; the sector and the disc write their indices directly, because
 * their layout is fixed. Named shapes are built once and kept in a cache that later callers share.
 * The first request for them comes during static initialization, when the table of names is walked
 * and registered as assets.
 */
#include "engine/render/MeshBuilder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <map>

#include "engine/core/Log.h"
#include "engine/scene/AssetDatabase.h"

namespace lk {
namespace {

constexpr float kPi = glm::pi<float>();

// Collects streams; Tri orders each triangle so that it faces the way its vertex
// normals point, which keeps every builder's winding right by construction.
struct Builder {
  std::vector<Vec3> v, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tris;

  uint32_t Add(const Vec3& p, const Vec3& normal, const Vec2& t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // The three vertices must have been added already: their positions and normals are both read
  // here.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    Vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    // The cross product is twice the triangle's area long, so this drops areas below about 5e-8,
    // an absolute limit that does not scale with the mesh.
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole)
    // Swapping two corners reverses the cross product, so callers may pass corners in either order
    // as long as the normals are right.
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
    tris.insert(tris.end(), {a, b, c});
  }
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // Vertices go in first, since the indices are checked against them. The arrays are moved out, so
  // a Builder serves for one mesh.
  std::shared_ptr<Mesh> Build(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(std::move(uv));
    m->SetTriangles(std::move(tris));
    return m;
  }
};

Vec3 Radial(float yawRadians) { return {std::sin(yawRadians), 0.0f, std::cos(yawRadians)}; }

// Rows of rings (each ring segments + 1 vertices, the seam doubled) stitched into quads.
void StitchRows(Builder& b, const std::vector<uint32_t>& rowStart, int segments) {
  for (size_t r = 0; r + 1 < rowStart.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      // With 4 segments and rows starting at 0 and 5, s = 0 gives the quad 0, 1, 6, 5. The doubled
      // seam vertex lets a + 1 stay in its row without wrapping back to the start.
      uint32_t a = rowStart[r] + static_cast<uint32_t>(s), c = rowStart[r + 1] + static_cast<uint32_t>(s);
      b.QuadFace(a, a + 1, c + 1, c);
    }
}

// The rim gets vertices of its own with a vertical normal, so the edge to the side stays hard. ny
// also decides which way the cap faces, through the normal test in Tri.
void Cap(Builder& b, float radius, float y, float ny, int segments) {
  uint32_t centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = 0;
  for (int s = 0; s <= segments; ++s) {
    Vec3 dir = Radial(2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments));
    uint32_t i = b.Add(dir * radius + Vec3(0, y, 0), {0, ny, 0}, {0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f});
    if (s == 0) first = i;
  }
  for (int s = 0; s < segments; ++s)
    b.Tri(centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1);
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& nrm : normals) {
    // Two axes spanning the face.
    Vec3 u = std::abs(nrm.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 w = glm::cross(nrm, u);
    uint32_t first = 0;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
      // A corner of the cube from -1 to 1, scaled per axis. For size (2, 4, 6) the +x face has u =
      // (0, 1, 0) and w = (0, 0, 1), so its first corner is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
      Vec3 p = (nrm + u * corners[k][0] + w * corners[k][1]) * h;
      uint32_t i = b.Add(p, nrm, {(corners[k][0] + 1) * 0.5f, (corners[k][1] + 1) * 0.5f});
      if (k == 0) first = i;
    }
    b.QuadFace(first, first + 1, first + 2, first + 3);
  }
  return b.Build("Cube");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int segments) {
  if (segments < 1) segments = 1;
  Builder b;
  for (int z = 0; z <= segments; ++z)
    for (int x = 0; x <= segments; ++x) {
      float fx = static_cast<float>(x) / static_cast<float>(segments);
      float fz = static_cast<float>(z) / static_cast<float>(segments);
      b.Add({(fx - 0.5f) * width, 0, (fz - 0.5f) * depth}, {0, 1, 0}, {fx, fz});
    }
  auto at = [segments](int x, int z) { return static_cast<uint32_t>(z * (segments + 1) + x); };
  for (int z = 0; z < segments; ++z)
    for (int x = 0; x < segments; ++x) b.QuadFace(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
  return b.Build("Plane");
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
  Builder b;
  const Vec3 n(0, 0, -1);
  uint32_t a = b.Add({-width / 2, -height / 2, 0}, n, {0, 0});
  b.Add({width / 2, -height / 2, 0}, n, {1, 0});
  b.Add({width / 2, height / 2, 0}, n, {1, 1});
  b.Add({-width / 2, height / 2, 0}, n, {0, 1});
  // In this order the corners wind towards +z, against the normal, so Tri stores them as 0, 2, 1
  // and 0, 3, 2.
  b.QuadFace(a, a + 1, a + 2, a + 3);
  return b.Build("Quad");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int longitude, int latitude) {
  if (longitude < 3) longitude = 3;
  if (latitude < 2) latitude = 2;
  Builder b;
  std::vector<uint32_t> rows;
  // Rows run from the top pole to the bottom one. A pole row is longitude + 1 vertices in one
  // place, so one triangle of each quad there collapses and Tri drops it: the default 24 by 16
  // sphere has 425 vertices and 720 triangles.
  for (int i = 0; i <= latitude; ++i) {
    float theta = kPi * static_cast<float>(i) / static_cast<float>(latitude);
    rows.push_back(static_cast<uint32_t>(b.v.size()));
    for (int j = 0; j <= longitude; ++j) {
      float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(longitude);
      Vec3 dir = Radial(phi) * std::sin(theta) + Vec3(0, std::cos(theta), 0);
      b.Add(dir * radius, dir,
            {static_cast<float>(j) / static_cast<float>(longitude),
             1.0f - static_cast<float>(i) / static_cast<float>(latitude)});
    }
  }
  StitchRows(b, rows, longitude);
  return b.Build("Sphere");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
  if (segments < 3) segments = 3;
  Builder b;
  std::vector<uint32_t> rows;
  for (float y : {height / 2, -height / 2}) {
    rows.push_back(static_cast<uint32_t>(b.v.size()));
    for (int s = 0; s <= segments; ++s) {
      float f = static_cast<float>(s) / static_cast<float>(segments);
      Vec3 dir = Radial(2.0f * kPi * f);
      b.Add(dir * radius + Vec3(0, y, 0), dir, {f, y > 0 ? 1.0f : 0.0f});
    }
  }
  StitchRows(b, rows, segments);
  Cap(b, radius, height / 2, 1.0f, segments);
  Cap(b, radius, -height / 2, -1.0f, segments);
  return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments, int rings) {
  if (segments < 3) segments = 3;
  if (rings < 1) rings = 1;
  // Half the length of the straight part: 2 / 2 - 0.5 = 0.5 by default. A height under twice the
  // radius gives 0, and the shape becomes a sphere of that radius.
  const float half = std::max(0.0f, height / 2 - radius);
  Builder b;
  std::vector<uint32_t> rows;
  // With 8 rings there are 18 rows: r = 8 and r = 9 both have k = 8, one at +half and one at
  // -half, and stitching those two makes the straight side.
  const int rowCount = 2 * (rings + 1);
  for (int r = 0; r < rowCount; ++r) {
    bool top = r <= rings;
    int k = top ? r : r - 1;  // the equator appears twice: the end of each half
    float theta = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(rings);
    float yOffset = top ? half : -half;
    rows.push_back(static_cast<uint32_t>(b.v.size()));
    for (int s = 0; s <= segments; ++s) {
      float f = static_cast<float>(s) / static_cast<float>(segments);
      Vec3 dir = Radial(2.0f * kPi * f) * std::sin(theta) + Vec3(0, std::cos(theta), 0);
      Vec3 p = dir * radius + Vec3(0, yOffset, 0);
      b.Add(p, dir, {f, height > 0 ? 0.5f + p.y / height : 0.5f});
    }
  }
  StitchRows(b, rows, segments);
  return b.Build("Capsule");
}

std::shared_ptr<Mesh> MeshBuilder::Cone(float radius, float height, int segments) {
  if (segments < 3) segments = 3;
  Builder b;
  for (int s = 0; s < segments; ++s) {
    float f0 = static_cast<float>(s) / static_cast<float>(segments);
    float f1 = static_cast<float>(s + 1) / static_cast<float>(segments);
    // Perpendicular to the slope: radius 0.5 and height 1 give (0, 0.5, 1) before normalizing at
    // yaw 0, whose dot product with the slope (0, 1, -0.5) is 0.
    auto sideNormal = [&](float f) {
      return glm::normalize(Radial(2.0f * kPi * f) * height + Vec3(0, radius, 0));
    };
    uint32_t a = b.Add(Radial(2.0f * kPi * f0) * radius, sideNormal(f0), {f0, 0});
    uint32_t c = b.Add(Radial(2.0f * kPi * f1) * radius, sideNormal(f1), {f1, 0});
    // One tip vertex per side face, so each face's tip gets its own normal.
    uint32_t tip = b.Add({0, height, 0}, sideNormal((f0 + f1) * 0.5f), {(f0 + f1) * 0.5f, 1});
    b.Tri(a, c, tip);
  }
  Cap(b, radius, 0.0f, -1.0f, segments);
  return b.Build("Cone");
}

// Does without Tri to keep the promised index order. Growing yaw already winds the triangles
// towards +y, given a positive angle and steps under 180 degrees.
std::shared_ptr<Mesh> MeshBuilder::Fan(float radius, float angleDegrees, int segments) {
  if (segments < 1) segments = 1;
  auto mesh = std::make_shared<Mesh>("Fan");
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tris;
  v.reserve(static_cast<size_t>(segments) + 2);
  v.push_back(Vec3(0.0f));
  uv.push_back({0.5f, 0.5f});
  // For 90 degrees in 3 segments the yaws are -45, -15, 15 and 45: five vertices with the apex,
  // three triangles.
  const float start = glm::radians(-angleDegrees / 2);
  const float step = glm::radians(angleDegrees) / static_cast<float>(segments);
  for (int i = 0; i <= segments; ++i) {
    Vec3 dir = Radial(start + step * static_cast<float>(i));
    v.push_back(dir * radius);
    uv.push_back({0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) tris.insert(tris.end(), {0u, i + 1, i + 2});
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::vector<Vec3>(mesh->vertexCount(), Vec3(0, 1, 0)));
  mesh->SetUVs(std::move(uv));
  mesh->SetTriangles(std::move(tris));
  return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Disc(float radius, int segments) {
  auto m = Fan(radius, 360.0f, segments);
  m->name = "Disc";
  return m;
}

namespace {
struct BuiltinEntry {
  const char* name;
  std::shared_ptr<Mesh> (*make)();
};
// Lambdas, because default arguments are not part of a function's type: the builders themselves
// would not fit make.
const BuiltinEntry kBuiltins[] = {
    {"cube", [] { return MeshBuilder::Cube(); }},       {"sphere", [] { return MeshBuilder::Sphere(); }},
    {"capsule", [] { return MeshBuilder::Capsule(); }}, {"cylinder", [] { return MeshBuilder::Cylinder(); }},
    {"plane", [] { return MeshBuilder::Plane(); }},     {"quad", [] { return MeshBuilder::Quad(); }},
    {"cone", [] { return MeshBuilder::Cone(); }},
};
}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Builtin(const std::string& name) {
  // Local, so it is constructed on the first call even when that comes from the static initializer
  // below.
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  std::string key = name.rfind("builtin/", 0) == 0 ? name.substr(8) : name;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  for (auto& e : kBuiltins) {
    if (key != e.name) continue;
    auto m = e.make();
    m->name = std::string("builtin/") + e.name;
    cache[key] = m;
    return m;
  }
  return nullptr;
}

namespace {
// Has to stay below kBuiltins, as statics in one file are initialized in order. The bool only
// gives the initializer something to set.
[[maybe_unused]] const bool kBuiltinMeshesAdded = [] {
  for (auto& e : kBuiltins)
    AssetDatabase::Instance().Add<Mesh>(std::string("builtin/") + e.name, MeshBuilder::Builtin(e.name));
  return true;
}();
}  // namespace

}  // namespace lk
