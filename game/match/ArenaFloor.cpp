/*
 * Builds a flat tiled mesh with shading baked into its vertex colours. Start hands over to
 * Rebuild, which gathers the neighbours' footprints, cuts the top face along world x and z, and
 * lays one quad per cell. TileColor gives a quad its base colour from the tile's column and row,
 * and Light scales that at each corner. Cutting and shading work in world space and only the
 * finished positions and normal go back to the object's frame, so tile size and reach stay in
 * world units whatever the object's scale.
 */
#include "game/match/ArenaFloor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace lk {

LK_REGISTER_COMPONENT(ArenaFloor)

void ArenaFloor::Describe(Schema& s) {
  s.Setting("pattern", &ArenaFloor::pattern);
  s.Setting("colors", &ArenaFloor::colors);
  s.Setting("tileSize", &ArenaFloor::tileSize);
  s.Setting("jitter", &ArenaFloor::jitter);
  s.Setting("occlusion", &ArenaFloor::occlusion);
  s.Setting("occlusionReach", &ArenaFloor::occlusionReach);
  s.Setting("subdivisions", &ArenaFloor::subdivisions);
}

namespace {

// A well-mixed 32-bit hash of a tile's column and row, the same on every platform.
uint32_t Hash(int i, int j) {
  // The casts to unsigned make negative columns and rows wrap in a defined way.
  uint32_t h = static_cast<uint32_t>(i) * 0x8da6b343u ^ static_cast<uint32_t>(j) * 0xd8163841u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// The cuts along one axis from lo to hi: both ends and every multiple of step / parts
// between them; tile[k] is the tile (a multiple of step) holding the cell from at[k] to
// at[k + 1].
void Cuts(float lo, float hi, float step, int parts, std::vector<float>& at, std::vector<int>& tile) {
  at.assign(1, lo);
  tile.clear();
  const float cell = step / static_cast<float>(parts);
  // Starts at the first multiple above lo, and the small margin drops a cut that would leave a
  // sliver beside it. From -1 to 1 with step 1 and 2 parts, the cuts are -1, -0.5, 0, 0.5 and 1.
  for (long long k = static_cast<long long>(std::floor(lo / cell)) + 1; static_cast<float>(k) * cell < hi;
       ++k)
    if (static_cast<float>(k) * cell > lo + 1e-4f) at.push_back(static_cast<float>(k) * cell);
  at.push_back(hi);
  // The cell's middle picks the tile, since its ends can lie on a tile boundary where rounding may
  // go either way. Middles -0.75, -0.25, 0.25 and 0.75 with step 1 give tiles -1, -1, 0 and 0.
  for (size_t k = 0; k + 1 < at.size(); ++k)
    tile.push_back(static_cast<int>(std::floor((at[k] + at[k + 1]) * 0.5f / step)));
}

}  // namespace

float ArenaFloor::Light(Vec2 point, std::span<const Footprint> footprints, float occlusion, float reach) {
  float light = 1.0f;
  if (occlusion <= 0.0f || reach <= 0.0f) return light;
  for (const Footprint& f : footprints) {
    const Vec2 nearest = glm::clamp(point, f.min, f.max);
    const float d = glm::length(point - nearest);
    // Past the reach `near` turns negative, and its square would darken the floor again.
    if (d >= reach) continue;
    const float near = 1.0f - d / reach;
    // With occlusion 0.45 and reach 1.2, a point 0.6 away has `near` 0.5 and keeps 1 - 0.45 * 0.25
    // = 0.8875. A point inside a footprint is its own nearest point, so it gets the full
    // darkening.
    light *= 1.0f - std::clamp(occlusion, 0.0f, 1.0f) * near * near;
  }
  return light;
}

std::vector<ArenaFloor::Footprint> ArenaFloor::Footprints() const {
  std::vector<Footprint> out;
  const Transform* parent = transform().parent();
  if (!parent) return out;
  for (const Transform* sibling : parent->children()) {
    const GameObject& go = sibling->gameObject();
    if (&go == &gameObject() || !go.activeInHierarchy()) continue;
    for (const Collider* c : go.GetComponents<Collider>()) {
      if (!c->enabled() || c->isTrigger) continue;
      // Height is dropped, so a collider darkens the floor below it however high it sits.
      const Bounds b = c->bounds();
      out.push_back({{b.min().x, b.min().z}, {b.max().x, b.max().z}});
    }
  }
  return out;
}

Color ArenaFloor::TileColor(int i, int j) const {
  const int n = static_cast<int>(colors.size());
  auto pick = [&](long long k) {
    // The second modulo brings negative indices into range: with 3 colours, -1 becomes 2.
    return n == 0 ? Color::White() : colors[static_cast<size_t>(((k % n) + n) % n)];
  };
  Color c = pick(0);
  switch (pattern) {
    case FloorPattern::Plain:
      break;
    case FloorPattern::Checker:
      c = pick(static_cast<long long>(i) + j);
      break;
    case FloorPattern::Stripes:
      c = pick(i);
      break;
    case FloorPattern::Planks: {
      // Boards of three tiles; odd rows start half a board on.
      const int shifted = 2 * i + (j & 1) * 3;
      // Counted in half tiles, a board is 6 long. Columns 0 to 2 of row 0 give 0, 2, 4 and columns
      // -1 to 1 of row 1 give 1, 3, 5, all board 0.
      const int board = static_cast<int>(std::floor(static_cast<float>(shifted) / 6.0f));
      c = pick(Hash(board, j) % 1024u);
      break;
    }
  }
  if (jitter != 0.0f) {
    const float u = static_cast<float>(Hash(i, j) % 2001u) / 1000.0f - 1.0f;  // -1 .. 1
    const float k = 1.0f + jitter * u;
    c = Color(c.r * k, c.g * k, c.b * k, c.a);
  }
  return c;
}

void ArenaFloor::Start() { Rebuild(); }

void ArenaFloor::Rebuild() {
  MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter) return;
  const std::vector<Footprint> footprints = Footprints();
  // The top face's corners in world space; the floor lies flat, axis-aligned.
  const Vec3 a = transform().TransformPoint({-0.5f, 0.5f, -0.5f});
  const Vec3 b = transform().TransformPoint({0.5f, 0.5f, 0.5f});
  // The lower limits keep the cell size above zero, as Cuts divides by it.
  const float step = std::max(tileSize, 0.05f);
  const int parts = std::clamp(subdivisions, 1, 8);
  std::vector<float> xs, zs;
  std::vector<int> ti, tj;
  // A turned or mirrored floor can swap the two corners, and Cuts needs the lower end first.
  Cuts(std::min(a.x, b.x), std::max(a.x, b.x), step, parts, xs, ti);
  Cuts(std::min(a.z, b.z), std::max(a.z, b.z), step, parts, zs, tj);
  const float top = a.y;

  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Color> shades;
  std::vector<uint32_t> triangles;
  const size_t cells = (xs.size() - 1) * (zs.size() - 1);
  vertices.reserve(cells * 4);
  triangles.reserve(cells * 6);
  const Vec3 up = glm::normalize(transform().InverseTransformDirection({0.0f, 1.0f, 0.0f}));
  for (size_t x = 0; x + 1 < xs.size(); ++x)
    for (size_t z = 0; z + 1 < zs.size(); ++z) {
      const Color tile = TileColor(ti[x], tj[z]);
      const uint32_t base = static_cast<uint32_t>(vertices.size());
      // Corners in the order (x0, z0), (x0, z1), (x1, z0), (x1, z1).
      for (int corner = 0; corner < 4; ++corner) {
        const float wx = xs[x + (corner >> 1)], wz = zs[z + (corner & 1)];
        // Cells that meet at a corner get the same light there, so the shading runs on across tile
        // edges while the tile colour changes.
        const float light = Light({wx, wz}, footprints, occlusion, occlusionReach);
        vertices.push_back(transform().InverseTransformPoint({wx, top, wz}));
        normals.push_back(up);
        shades.emplace_back(tile.r * light, tile.g * light, tile.b * light, tile.a);
      }
      // Wound so that cross(b - a, c - a) points up.
      triangles.insert(triangles.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
  // A later Rebuild refills the same mesh object, so holders of the pointer see the new floor.
  if (!mesh_) mesh_ = std::make_shared<Mesh>("Arena Floor");
  mesh_->SetVertices(std::move(vertices));
  mesh_->SetNormals(std::move(normals));
  mesh_->SetColors(std::move(shades));
  mesh_->SetTriangles(std::move(triangles));
  // The tiles fill the top face edge to edge, sharing the cut lines' coordinates.
  const float x0 = xs.front(), x1 = xs.back(), z0 = zs.front(), z1 = zs.back();
  // These corners go round the outline, unlike the zigzag order of a cell's four vertices.
  mesh_->SetCoverFace(
      {transform().InverseTransformPoint({x0, top, z0}), transform().InverseTransformPoint({x0, top, z1}),
       transform().InverseTransformPoint({x1, top, z1}), transform().InverseTransformPoint({x1, top, z0})});
  filter->SetMesh(mesh_);
}

}  // namespace lk
