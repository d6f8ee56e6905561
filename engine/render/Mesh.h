#pragma once
// Geometry that renderers draw: vertex streams, triangle lists per submesh and the
// bounds around them.
//
// Conventions the renderer and the builders share: triangles are wound clockwise
// when seen from their front (the frame is left-handed), so a face's outward normal
// is normalize(cross(b - a, c - a)); uv (0, 0) is the bottom-left of a texture.
//
// Every change bumps `version()`, so a GPU copy is re-uploaded only when it is stale.
// A mesh built once takes its arrays by move (SetVertices / SetTriangles: no copy). A
// mesh rebuilt every frame (the vision cones) copies into storage it keeps instead
// (AssignVertices / AssignTriangles, then Clear and RecalculateNormals keep it too):
// once the arrays have reached their largest size, a rebuild allocates nothing.
//
// Normals asked for by RecalculateNormals, and the bounds of new vertices, are worked
// out when first read (or before an edit would change what they are made from), with
// the same arithmetic: what a reader sees is what computing them at once would give,
// and a mesh rebuilt every frame but never drawn never pays for them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/SchemaValue.h"
#include "engine/math/Types.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Color.h"

namespace lk {

class Mesh {
 public:
  static constexpr const char* kAssetKind = "meshes";

  std::string name;

  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
  // A copy is a new mesh: same data, a version of its own.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  // Vertex streams. Normals, uvs and colours are optional: empty, or one per vertex.
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const {
    if (normalsDue_) ComputeNormals();
    return normals_;
  }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  size_t vertexCount() const { return vertices_.size(); }

  // Setting vertices keeps the other streams only when their length still matches.
  // The bounds follow the vertices.
  void SetVertices(std::vector<Vec3> vertices);
  void SetNormals(std::vector<Vec3> normals);
  void SetUVs(std::vector<Vec2> uv);
  void SetColors(std::vector<Color> colors);
  // SetVertices by copy into the storage the mesh already has.
  void AssignVertices(std::span<const Vec3> vertices);
  // For a rebuild whose triangles are the ones the mesh holds: as many vertices as now
  // take the present ones' place and every other stream is emptied, the triangles and
  // submeshes left as they are (still in range, so neither copied nor checked again).
  // Refused (false, the mesh unchanged) for a different count.
  bool ReplaceVertices(std::span<const Vec3> vertices);

  // Triangle lists, three indices per triangle. A list with an index past the
  // vertices, or a length that is not a multiple of 3, is refused with a log line and
  // leaves the mesh unchanged (returns false). Setting submesh i grows the submesh
  // count to i + 1 when needed.
  bool SetTriangles(std::vector<uint32_t> indices, size_t submesh = 0);
  bool SetTriangles(const std::vector<int>& indices, size_t submesh = 0);
  // SetTriangles by copy into the storage the submesh already has.
  bool AssignTriangles(std::span<const uint32_t> indices, size_t submesh = 0);
  const std::vector<uint32_t>& GetTriangles(size_t submesh = 0) const;
  // Every submesh's indices, concatenated in submesh order.
  std::vector<uint32_t> triangles() const;
  size_t subMeshCount() const { return submeshes_.size(); }
  size_t triangleCount() const;

  // Smooth per-vertex normals: the area-weighted average of the faces around each
  // vertex (vertices are not welded: a hard edge needs split vertices). Computed in
  // the normals' own storage.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const {
    if (boundsDue_) ComputeBounds();
    return bounds_;
  }

  // A convex polygon in the mesh's frame, wound as a front face, that the mesh's triangles
  // cover whole without a gap: a renderer may take it for a face that hides what lies
  // behind, in a mesh of more triangles than it would search for one. Every later edit of
  // the mesh drops it (nothing then vouches for it); empty for none.
  void SetCoverFace(std::vector<Vec3> corners);
  const std::vector<Vec3>& coverFace() const { return coverFace_; }

  // Storage for a rebuild of up to this size (vertices and their normals, and the
  // submesh's indices), so a mesh that grows frame by frame never reallocates.
  void Reserve(size_t vertexCount, size_t indexCount, size_t submesh = 0);

  // Removes every vertex stream and triangle. The submesh count stays, emptied, and
  // every array keeps its storage for the next rebuild.
  void Clear();

  // Changes with every edit. Versions come from one process-wide counter, so no two
  // meshes ever share one: (mesh, version) is a safe GPU cache key even when a freed
  // mesh's address is reused.
  uint64_t version() const { return version_; }

  // Scene data: {"builtin": "cube"} for a built-in mesh, or
  //   {"vertices": [[x, y, z], ...] or [x, y, z, x, y, z, ...],
  //    "normals": same form (optional), "uv": [[u, v], ...] or flat (optional),
  //    "colors": [[r, g, b, a], ...] (optional),
  //    "triangles": [i, j, k, ...]  or  "submeshes": [[i, j, k, ...], [...]]}
  // ("indices" is accepted for "triangles"). Normals are computed when absent.
  static std::shared_ptr<Mesh> FromJson(const Json& doc, std::string& error);

 private:
  void Touch() {
    version_ = NextVersion();
    coverFace_.clear();
  }
  static uint64_t NextVersion();
  bool ValidIndices(std::span<const uint32_t> indices) const;
  void VerticesChanged();
  // Normals due are worked out before vertices of this count replace the present ones
  // (they are kept only if the count stays), or dropped when they would not be.
  void SettleNormals(size_t newVertexCount);
  void ComputeNormals() const;
  void ComputeBounds() const;

  std::vector<Vec3> vertices_;
  // Caches of what the vertices and triangles give, filled in when read.
  mutable std::vector<Vec3> normals_;
  std::vector<Vec2> uv_;
  std::vector<Color> colors_;
  std::vector<std::vector<uint32_t>> submeshes_ = std::vector<std::vector<uint32_t>>(1);
  mutable Bounds bounds_;
  mutable bool normalsDue_ = false;
  mutable bool boundsDue_ = false;
  std::vector<Vec3> coverFace_;
  uint64_t version_ = NextVersion();
};

}  // namespace lk
