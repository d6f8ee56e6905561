/*
 * Holds a mesh's vertex arrays and per-submesh triangle lists, and loads them from JSON. Normals
 * and bounds are marked due when they need rebuilding and computed later; an edit that would
 * change the outcome of pending normals settles them first. Setters check array sizes and indices
 * against the current vertices, so vertices go in before everything else. Loading has two routes:
 * PlainMeshReader scans the text of simple files directly, and FromJson handles the rest and
 * produces the error messages. Both finish through the same setters.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/SchemaValue.h"
#include "engine/core/ShortDecimal.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/AssetDatabase.h"

namespace lk {

// One counter serves all meshes, so two meshes never get the same number from it; the first value
// handed out is 1.
uint64_t Mesh::NextVersion() {
  static uint64_t counter = 0;
  return ++counter;
}

// Takes normals and bounds through the accessors, not the fields. The due flags aren't copied, so
// the values taken have to be current already.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals()),
      uv_(other.uv_),
      colors_(other.colors_),
      submeshes_(other.submeshes_),
      bounds_(other.bounds()),
      coverFace_(other.coverFace_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  vertices_ = other.vertices_;
  normals_ = other.normals();
  // The value just taken replaces whatever was pending here; leaving the flag set would recompute
  // over normals that may have been supplied by hand.
  normalsDue_ = false;
  uv_ = other.uv_;
  colors_ = other.colors_;
  submeshes_ = other.submeshes_;
  bounds_ = other.bounds();
  boundsDue_ = false;
  Touch();
  coverFace_ = other.coverFace_;
  return *this;
}

void Mesh::SetCoverFace(std::vector<Vec3> corners) { coverFace_ = std::move(corners); }

void Mesh::SetVertices(std::vector<Vec3> vertices) {
  // Must run before the vertices are replaced, because pending normals belong to the old
  // positions.
  SettleNormals(vertices.size());
  vertices_ = std::move(vertices);
  VerticesChanged();
}

void Mesh::AssignVertices(std::span<const Vec3> vertices) {
  SettleNormals(vertices.size());
  // Copies into the existing array, which can reuse its allocation, where SetVertices takes over
  // the caller's.
  vertices_.assign(vertices.begin(), vertices.end());
  VerticesChanged();
}

// Swaps in new positions for the same number of vertices and drops normals, uvs and colours,
// including normals still pending. Triangles stay. A different count returns false with nothing
// changed.
bool Mesh::ReplaceVertices(std::span<const Vec3> vertices) {
  if (vertices.size() != vertices_.size()) return false;
  std::copy(vertices.begin(), vertices.end(), vertices_.begin());
  normals_.clear();
  normalsDue_ = false;
  uv_.clear();
  colors_.clear();
  boundsDue_ = true;
  Touch();
  return true;
}

void Mesh::VerticesChanged() {
  const size_t n = vertices_.size();
  // Per-vertex arrays survive a change of positions as long as the count matches; otherwise they
  // no longer line up with the vertices and are dropped. Triangle lists are not touched or checked
  // again here.
  if (normals_.size() != n) normals_.clear();
  if (uv_.size() != n) uv_.clear();
  if (colors_.size() != n) colors_.clear();
  boundsDue_ = true;
  Touch();
}

// Keeps deferred normals equal to what an immediate computation would have given. With an
// unchanged count the old positions' normals are kept by VerticesChanged, so they are computed
// now. With a different count they would be dropped anyway, so the request is just cancelled.
void Mesh::SettleNormals(size_t newVertexCount) {
  if (!normalsDue_) return;
  if (newVertexCount == vertices_.size())
    ComputeNormals();
  else
    normalsDue_ = false;
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
  // An empty list is accepted and removes the normals. A wrong count is logged and the present
  // normals stay, as with uvs and colours below.
  if (!normals.empty() && normals.size() != vertices_.size()) {
    Log::Errorf("Mesh \"{}\": {} normals for {} vertices", name, normals.size(), vertices_.size());
    return;
  }
  normals_ = std::move(normals);
  // Supplied normals override an earlier RecalculateNormals that hasn't been carried out yet.
  normalsDue_ = false;
  Touch();
}

void Mesh::SetUVs(std::vector<Vec2> uv) {
  if (!uv.empty() && uv.size() != vertices_.size()) {
    Log::Errorf("Mesh \"{}\": {} uvs for {} vertices", name, uv.size(), vertices_.size());
    return;
  }
  uv_ = std::move(uv);
  Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
  if (!colors.empty() && colors.size() != vertices_.size()) {
    Log::Errorf("Mesh \"{}\": {} colours for {} vertices", name, colors.size(), vertices_.size());
    return;
  }
  colors_ = std::move(colors);
  Touch();
}

// Checks against the vertices present at the time of the call, so triangles set before their
// vertices are refused. An empty list passes.
bool Mesh::ValidIndices(std::span<const uint32_t> indices) const {
  if (indices.size() % 3 != 0) {
    Log::Errorf("Mesh \"{}\": {} triangle indices is not a multiple of 3", name, indices.size());
    return false;
  }
  const size_t n = vertices_.size();
  for (uint32_t i : indices) {
    if (i >= n) {
      Log::Errorf("Mesh \"{}\": triangle index {} is out of range for {} vertices", name, i, n);
      return false;
    }
  }
  return true;
}

bool Mesh::SetTriangles(std::vector<uint32_t> indices, size_t submesh) {
  if (!ValidIndices(indices)) return false;
  // Pending normals were requested for the old triangles, so they are computed before the list
  // changes. Call RecalculateNormals again afterwards to take the new triangles into account.
  if (normalsDue_) ComputeNormals();
  // Skipped submeshes come into being empty: setting submesh 2 on a mesh with one submesh also
  // creates an empty submesh 1.
  if (submesh >= submeshes_.size()) submeshes_.resize(submesh + 1);
  submeshes_[submesh] = std::move(indices);
  Touch();
  return true;
}

bool Mesh::AssignTriangles(std::span<const uint32_t> indices, size_t submesh) {
  if (!ValidIndices(indices)) return false;
  if (normalsDue_) ComputeNormals();
  if (submesh >= submeshes_.size()) submeshes_.resize(submesh + 1);
  submeshes_[submesh].assign(indices.begin(), indices.end());
  Touch();
  return true;
}

bool Mesh::SetTriangles(const std::vector<int>& indices, size_t submesh) {
  std::vector<uint32_t> u(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) {
    // Caught before the cast, which would turn -1 into 4294967295 and have it reported as an
    // out-of-range index.
    if (indices[i] < 0) {
      Log::Errorf("Mesh \"{}\": negative triangle index {}", name, indices[i]);
      return false;
    }
    u[i] = static_cast<uint32_t>(indices[i]);
  }
  return SetTriangles(std::move(u), submesh);
}

const std::vector<uint32_t>& Mesh::GetTriangles(size_t submesh) const {
  // A shared empty list gives an out-of-range submesh something to return by reference.
  static const std::vector<uint32_t> kNone;
  return submesh < submeshes_.size() ? submeshes_[submesh] : kNone;
}

std::vector<uint32_t> Mesh::triangles() const {
  if (submeshes_.size() == 1) return submeshes_[0];
  std::vector<uint32_t> all;
  // Joins the lists in submesh order. Indices need no offset because all submeshes share one
  // vertex array.
  for (auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

size_t Mesh::triangleCount() const {
  size_t n = 0;
  for (auto& s : submeshes_) n += s.size() / 3;
  return n;
}

void Mesh::RecalculateNormals() {
  // Only marks the work as due, so repeated calls between uses cost a single pass.
  normalsDue_ = true;
  Touch();
}

// Sums the face normals of the triangles around each vertex and normalises the result. Triangles
// that share a vertex index are shaded smoothly across; vertices duplicated at the same position
// keep separate normals and so a hard edge. It is const because it fills in a deferred value, and
// it reads the submeshes together, so smoothing crosses submesh borders.
void Mesh::ComputeNormals() const {
  normalsDue_ = false;
  std::vector<Vec3>& sum = normals_;
  sum.assign(vertices_.size(), Vec3(0.0f));
  for (auto& list : submeshes_) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const Vec3& a = vertices_[list[t]];
      const Vec3& b = vertices_[list[t + 1]];
      const Vec3& c = vertices_[list[t + 2]];
      // Unnormalised: its length is twice the triangle's area, which weights it.
      Vec3 face = glm::cross(b - a, c - a);
      sum[list[t]] += face;
      sum[list[t + 1]] += face;
      sum[list[t + 2]] += face;
    }
  }
  for (Vec3& n : sum) {
    float len = glm::length(n);
    // A vertex used by no triangle, or only by ones without area, has a sum near zero; it gets +y
    // rather than a division by zero.
    n = len > 1e-12f ? n / len : Vec3(0.0f, 1.0f, 0.0f);
  }
}

// Unlike RecalculateNormals this computes at once.
void Mesh::RecalculateBounds() { ComputeBounds(); }

void Mesh::ComputeBounds() const {
  boundsDue_ = false;
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starts inside out, so the first vertex sets both corners. The empty case has returned above,
  // since these extremes would otherwise become the bounds.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

// Reserves room for vertices, normals and one submesh's indices; uvs and colours are left alone.
// No contents change, but missing submeshes up to the given one are created empty.
void Mesh::Reserve(size_t vertexCount, size_t indexCount, size_t submesh) {
  vertices_.reserve(vertexCount);
  normals_.reserve(vertexCount);
  if (submesh >= submeshes_.size()) submeshes_.resize(submesh + 1);
  submeshes_[submesh].reserve(indexCount);
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  // Empties each list but keeps the number of submeshes, and the lists keep their capacity for
  // refilling.
  for (auto& s : submeshes_) s.clear();
  // The same value ComputeBounds gives for no vertices, so nothing is left due.
  bounds_ = Bounds();
  normalsDue_ = false;
  boundsDue_ = false;
  Touch();
}

namespace {

// Reads [[a, b, ...], ...] or the same numbers flat.
template <class V, int N>
bool ReadVectors(const Json& j, const char* what, std::vector<V>& out, std::string& error) {
  out.clear();
  if (!j.is_array()) return error = std::string("\"") + what + "\" must be a list", false;
  // The first element decides the form for the whole list; a mix of the two fails at the element
  // that doesn't fit.
  bool nested = !j.empty() && j[0].is_array();
  if (!nested && j.size() % N != 0) {
    error = std::string("\"") + what + "\" has " + std::to_string(j.size()) + " numbers, not a multiple of " +
            std::to_string(N);
    return false;
  }
  // Nine flat numbers with N = 3 give three vectors, the same as three nested triples.
  size_t count = nested ? j.size() : j.size() / N;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    for (int k = 0; k < N; ++k) {
      // A nested entry that isn't a list of exactly N becomes a null value, which the number check
      // below turns into the ordinary error.
      const Json& v = nested ? (j[i].is_array() && j[i].size() == static_cast<size_t>(N) ? j[i][k] : Json())
                             : j[i * N + static_cast<size_t>(k)];
      if (!v.is_number()) {
        error = std::string("\"") + what + "\" element " + std::to_string(i) + ": expected " +
                std::to_string(N) + " numbers";
        return false;
      }
      std::string err;
      if (!schema_detail::ReadFloat(v, out[i][k], err)) {
        error = std::string("\"") + what + "\" element " + std::to_string(i) + ": " + err;
        return false;
      }
    }
  }
  return true;
}

bool ReadIndices(const Json& j, const char* what, std::vector<uint32_t>& out, std::string& error) {
  if (!j.is_array()) return error = std::string("\"") + what + "\" must be a list of indices", false;
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    long long s = 0;
    unsigned long long u = 0;
    std::string err;
    // Fractional notation such as 1.0 is refused, as are negative values and anything beyond 32
    // bits. Whether the index has a vertex is checked later, once the vertex count is known.
    if (!j[i].is_number_integer() || !schema_detail::ReadInteger(j[i], 0, UINT32_MAX, s, u, err)) {
      error = std::string("\"") + what + "\" element " + std::to_string(i) + ": expected a vertex index";
      return false;
    }
    out[i] = static_cast<uint32_t>(u);
  }
  return true;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::FromJson(const Json& doc, std::string& error) {
  if (!doc.is_object()) return error = "a mesh must be a JSON object", nullptr;
  if (doc.contains("builtin")) {
    if (!doc["builtin"].is_string()) return error = "\"builtin\" must be a name", nullptr;
    std::string which = doc["builtin"].get<std::string>();
    auto m = MeshBuilder::Builtin(which);
    if (!m) return error = "no built-in mesh \"" + which + "\"", nullptr;
    // A copy: a mesh asset of its own, free to be edited without touching the built-in.
    auto copy = std::make_shared<Mesh>(*m);
    // The copy doesn't carry the built-in's name.
    copy->name.clear();
    return copy;
  }
  auto mesh = std::make_shared<Mesh>();
  if (!doc.contains("vertices")) return error = "a mesh needs \"vertices\" (or \"builtin\")", nullptr;
  std::vector<Vec3> verts;
  if (!ReadVectors<Vec3, 3>(doc["vertices"], "vertices", verts, error)) return nullptr;
  // Vertices go in first because the later setters check against their count.
  mesh->SetVertices(std::move(verts));

  std::vector<std::vector<uint32_t>> lists;
  if (doc.contains("submeshes")) {
    const Json& s = doc["submeshes"];
    if (!s.is_array() || s.empty())
      return error = "\"submeshes\" must be a non-empty list of index lists", nullptr;
    for (size_t i = 0; i < s.size(); ++i) {
      lists.emplace_back();
      if (!ReadIndices(s[i], "submeshes", lists.back(), error)) return nullptr;
    }
  } else {
    // With both keys present "triangles" is used and "indices" is ignored; "submeshes" takes
    // precedence over either.
    const char* key = doc.contains("triangles") ? "triangles" : doc.contains("indices") ? "indices" : nullptr;
    if (!key) return error = "a mesh needs \"triangles\" (or \"submeshes\")", nullptr;
    lists.emplace_back();
    if (!ReadIndices(doc[key], key, lists.back(), error)) return nullptr;
  }
  const size_t n = mesh->vertexCount();
  for (size_t s = 0; s < lists.size(); ++s) {
    // SetTriangles makes the same checks but only logs and returns false, and that result isn't
    // used below. Checking here sends the message to the caller and fails the load.
    if (lists[s].size() % 3 != 0) return error = "triangle indices are not a multiple of 3", nullptr;
    for (uint32_t i : lists[s])
      if (i >= n)
        return error = "triangle index " + std::to_string(i) + " is out of range for " + std::to_string(n) +
                       " vertices",
               nullptr;
    mesh->SetTriangles(std::move(lists[s]), s);
  }

  if (doc.contains("normals")) {
    std::vector<Vec3> normals;
    if (!ReadVectors<Vec3, 3>(doc["normals"], "normals", normals, error)) return nullptr;
    if (normals.size() != n) return error = "\"normals\" must have one entry per vertex", nullptr;
    mesh->SetNormals(std::move(normals));
  } else {
    // Comes after all submeshes are set, so the normals take every triangle into account.
    mesh->RecalculateNormals();
  }
  if (doc.contains("uv")) {
    std::vector<Vec2> uv;
    if (!ReadVectors<Vec2, 2>(doc["uv"], "uv", uv, error)) return nullptr;
    if (uv.size() != n) return error = "\"uv\" must have one entry per vertex", nullptr;
    mesh->SetUVs(std::move(uv));
  }
  if (doc.contains("colors")) {
    std::vector<Vec4> c;
    if (!ReadVectors<Vec4, 4>(doc["colors"], "colors", c, error)) return nullptr;
    if (c.size() != n) return error = "\"colors\" must have one entry per vertex", nullptr;
    std::vector<Color> colors;
    colors.reserve(c.size());
    for (auto& v : c) colors.emplace_back(v);
    mesh->SetColors(std::move(colors));
  }
  return mesh;
}

namespace {

// The form every shipped mesh file has: {"vertices": [x, y, z, ...], "colors": [r, g, b, a,
// ...] (optional), and "triangles" or "indices": [i, ...] or "submeshes": [[i, ...], ...]},
// all flat lists, read straight into the mesh's arrays. Anything else, and anything
// FromJson would refuse, gives nullptr: the file is then parsed and read by FromJson, which
// builds the same mesh or says what is wrong.
class PlainMeshReader {
 public:
  // Keeps pointers into the text instead of a copy, so the string must outlive the reader. Each
  // reader is good for one Read, which moves at_ forward as it goes.
  explicit PlainMeshReader(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::shared_ptr<Mesh> Read() {
    if (!Take('{')) return nullptr;
    std::vector<float> vertices, colors;
    std::vector<std::vector<uint32_t>> submeshes, triangles, indices;
    bool haveVertices = false, haveColors = false, haveSubmeshes = false, haveTriangles = false,
         haveIndices = false;
    for (bool first = true;; first = false) {
      // A closing brace is accepted here only before the first key, which refuses a trailing
      // comma. An empty object gets past this point and fails below for lack of vertices.
      if (first && Take('}')) break;
      std::string_view key;
      if (!Key(key) || !Take(':')) return nullptr;
      bool ok = false;
      // A repeated or unknown key matches no branch, leaves ok false and hands the file to
      // FromJson.
      if (key == "vertices" && !haveVertices) {
        ok = haveVertices = Floats(vertices);
      } else if (key == "colors" && !haveColors) {
        ok = haveColors = Floats(colors);
      } else if (key == "triangles" && !haveTriangles) {
        // Wrapped as a list of one list so that all three forms can be handled alike below.
        triangles.emplace_back();
        ok = haveTriangles = Indices(triangles.back());
      } else if (key == "indices" && !haveIndices) {
        indices.emplace_back();
        ok = haveIndices = Indices(indices.back());
      } else if (key == "submeshes" && !haveSubmeshes) {
        ok = haveSubmeshes = Lists(submeshes);
      }
      if (!ok) return nullptr;
      if (Take('}')) break;
      if (!Take(',')) return nullptr;
    }
    SkipSpace();
    // Text after the closing brace also disqualifies the file.
    if (at_ != end_ || !haveVertices || vertices.size() % 3 != 0 || (haveColors && colors.size() % 4 != 0))
      return nullptr;
    // The same precedence as in FromJson. If none of the three keys was given, this picks the
    // empty indices list and the next check refuses it.
    std::vector<std::vector<uint32_t>>& lists = haveSubmeshes   ? submeshes
                                                : haveTriangles ? triangles
                                                                : indices;
    if (lists.empty()) return nullptr;
    const size_t n = vertices.size() / 3;
    // Everything is checked before the mesh is built, so the setter calls below have nothing left
    // to reject.
    for (const std::vector<uint32_t>& list : lists) {
      if (list.size() % 3 != 0) return nullptr;
      for (uint32_t i : list)
        if (i >= n) return nullptr;
    }
    if (haveColors && colors.size() / 4 != n) return nullptr;

    // The calls FromJson makes, in its order.
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> verts(n);
    for (size_t i = 0; i < n; ++i) verts[i] = Vec3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    mesh->SetVertices(std::move(verts));
    for (size_t s = 0; s < lists.size(); ++s) mesh->SetTriangles(std::move(lists[s]), s);
    mesh->RecalculateNormals();
    if (haveColors) {
      std::vector<Color> c;
      c.reserve(n);
      for (size_t i = 0; i < n; ++i)
        c.emplace_back(Vec4(colors[4 * i], colors[4 * i + 1], colors[4 * i + 2], colors[4 * i + 3]));
      mesh->SetColors(std::move(c));
    }
    return mesh;
  }

 private:
  void SkipSpace() {
    const char* at = at_;
    while (at != end_ && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
    at_ = at;
  }
  // Skips white space, then consumes the character only if it matches; on a mismatch the position
  // stays at the character found.
  bool Take(char c) {
    SkipSpace();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }
  // Accepts lower-case letters only, which covers the known keys; a key with an escape or any
  // other character ends the plain reading. The view points into the text.
  bool Key(std::string_view& key) {
    if (!Take('"')) return false;
    const char* start = at_;
    while (at_ != end_ && *at_ >= 'a' && *at_ <= 'z') ++at_;
    if (at_ == end_ || *at_ != '"') return false;
    key = std::string_view(start, static_cast<size_t>(at_ - start));
    ++at_;
    return true;
  }

  // A JSON number as the document would hold it, then as a float the way ReadFloat makes one.
  // The digits are summed as they are read, so the short decimals mesh files hold are
  // converted without reading them twice (ShortDecimal); others go through from_chars.
  bool Float(float& out) {
    SkipSpace();
    const char* start = at_;
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    uint64_t sum = 0;
    const char* digits = at_;
    Digits(sum);
    // JSON forbids leading zeros: "0" and "0.5" pass, "007" doesn't. Only the digits before the
    // point are looked at.
    if (at_ == digits || (*digits == '0' && at_ - digits > 1)) return false;
    int count = static_cast<int>(at_ - digits), afterPoint = -1;
    bool integer = true, exponent = false;
    if (at_ != end_ && *at_ == '.') {
      const char* fraction = ++at_;
      Digits(sum);
      if (at_ == fraction) return false;
      afterPoint = static_cast<int>(at_ - fraction);
      count += afterPoint;
      integer = false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      const char* power = at_;
      while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
      if (at_ == power) return false;
      integer = false;
      exponent = true;
    }
    double d = 0;
    // Up to 18 digits stay below 10^18, so the running sum can't have wrapped.
    if (integer && count <= 18) {
      // A signed or unsigned integer in the document, exact in 64 bits; "-0" is a plain 0.
      d = negative && sum != 0 ? -static_cast<double>(sum) : static_cast<double>(sum);
    } else if (integer && negative) {
      // A longer integer may have wrapped the sum, so it is read again from the text; one beyond
      // 64 bits fails and leaves the file to FromJson.
      long long v = 0;
      auto [end, ec] = std::from_chars(start, at_, v);
      if (ec != std::errc() || end != at_) return false;
      d = static_cast<double>(v);
    } else if (integer) {
      unsigned long long v = 0;
      auto [end, ec] = std::from_chars(start, at_, v);
      if (ec != std::errc() || end != at_) return false;
      d = static_cast<double>(v);
    } else if (exponent || !ShortDecimal(sum, count, afterPoint, negative, d)) {
      auto [end, ec] = lk::FromChars(start, at_, d);
      if (ec != std::errc() || end != at_) return false;
    }
    // Refuses values a float can't hold before they are narrowed.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
      return false;
    out = static_cast<float>(d);
    return true;
  }
  bool Index(uint32_t& out) {
    SkipSpace();
    const char* start = at_;
    uint64_t v = 0;
    Digits(v);
    // Ten digits are enough for the largest index, 4294967295, and too few to wrap 64 bits, so the
    // comparison with UINT32_MAX can be relied on: 4294967296 is refused.
    if (at_ == start || (*start == '0' && at_ - start > 1) || at_ - start > 10 || v > UINT32_MAX)
      return false;
    // Refuses "1.0" and "1e3" as indices, in line with ReadIndices.
    if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
    out = static_cast<uint32_t>(v);
    return true;
  }
  // Reads a run of digits, adding each to `sum` (which wraps past 19 of them).
  void Digits(uint64_t& sum) {
    const char* at = at_;
    uint64_t s = sum;
    // The cast to unsigned char lets one comparison test both ends: '/' lies one below '0' and
    // becomes 255, which is not below 10.
    for (unsigned d; at != end_ && (d = static_cast<unsigned char>(*at - '0')) < 10; ++at) s = s * 10 + d;
    at_ = at;
    sum = s;
  }
  template <class T, class ReadOne>
  bool List(std::vector<T>& out, ReadOne readOne) {
    if (!Take('[')) return false;
    // An empty list is fine, but after a comma another element must follow, so a trailing comma
    // fails in readOne.
    if (Take(']')) return true;
    for (;;) {
      T v{};
      if (!(this->*readOne)(v)) return false;
      out.push_back(v);
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }
  // The shipped files' lists are numbers and commas without spaces: each number that ends
  // right at a ',' or ']' is read in one pass, the rest by Float.
  bool Floats(std::vector<float>& out) {
    if (!Take('[')) return false;
    if (Take(']')) return true;
    for (;;) {
      float v = 0;
      // ShortFloat leaves the position alone when it fails, so Float starts again at the same
      // number.
      if (!ShortFloat(v) && !Float(v)) return false;
      out.push_back(v);
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }
  // What Float reads for "-"? digits ("." digits)? followed by ',' or ']': true with the
  // number read, or false having read nothing.
  bool ShortFloat(float& out) {
    // Works on a local position and stores it only on success. It doesn't skip white space, so a
    // number with a space before or after it is left to Float.
    const char* at = at_;
    const bool negative = at != end_ && *at == '-';
    if (negative) ++at;
    uint64_t sum = 0;
    const char* digits = at;
    for (unsigned d; at != end_ && (d = static_cast<unsigned char>(*at - '0')) < 10; ++at) sum = sum * 10 + d;
    int count = static_cast<int>(at - digits), afterPoint = -1;
    if (count == 0 || (*digits == '0' && count > 1)) return false;
    if (at != end_ && *at == '.') {
      const char* fraction = ++at;
      for (unsigned d; at != end_ && (d = static_cast<unsigned char>(*at - '0')) < 10; ++at)
        sum = sum * 10 + d;
      afterPoint = static_cast<int>(at - fraction);
      if (afterPoint == 0) return false;
      count += afterPoint;
    }
    if (at == end_ || (*at != ',' && *at != ']')) return false;
    double d = 0;
    if (afterPoint < 0) {
      // Past 18 digits the sum may have wrapped; Float has the slower route for those.
      if (count > 18) return false;
      d = negative && sum != 0 ? -static_cast<double>(sum) : static_cast<double>(sum);
    } else if (!ShortDecimal(sum, count, afterPoint, negative, d)) {
      return false;
    }
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    at_ = at;
    return true;
  }
  bool Indices(std::vector<uint32_t>& out) { return List(out, &PlainMeshReader::Index); }
  bool Lists(std::vector<std::vector<uint32_t>>& out) {
    // An empty outer list is refused because FromJson treats an empty "submeshes" as an error.
    // Inner lists may be empty.
    if (!Take('[') || Take(']')) return false;
    for (;;) {
      out.emplace_back();
      if (!Indices(out.back())) return false;
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }

  // The next character to read; end_ is one past the last, and at_ is compared with it before each
  // read.
  const char* at_;
  const char* end_;
};

std::shared_ptr<void> LoadMeshText(const std::string& text) { return PlainMeshReader(text).Read(); }

std::shared_ptr<void> LoadMesh(const std::filesystem::path&, const Json* doc, std::string& error) {
  if (!doc) return error = "meshes are JSON files", nullptr;
  return Mesh::FromJson(*doc, error);
}
}  // namespace

LK_REGISTER_ASSET_KIND(Mesh, "meshes", {".json"}, LoadMesh)
namespace {
// The constant's value isn't used; initialising it is what installs the text loader for meshes at
// start-up.
[[maybe_unused]] const bool kMeshTextLoader = AssetDatabase::SetTextLoader(typeid(Mesh), LoadMeshText);
}  // namespace

}  // namespace lk
