/*
 * Checks the built-in shapes, how a mesh keeps its arrays, normals, bounds and version in step
 * through edits, and how meshes are read from JSON. Index lists are checked against the vertices
 * already in the mesh, so the tests set vertices first and triangles second. Normals are worked
 * out late, so several tests edit or copy a mesh between asking for normals and reading them. The
 * last test runs the direct text reader and the JSON reader on the same texts and compares the
 * meshes byte for byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/AssetDatabase.h"
#include "support/ShippedGame.h"

namespace lk {
namespace {

// Takes i as the position of a triangle's first index, so callers step by 3. The result is not
// normalized: its length is twice the triangle's area, and it is zero when the corners lie on one
// line.
Vec3 FaceNormal(const Mesh& m, const std::vector<uint32_t>& t, size_t i) {
  const auto& v = m.vertices();
  return glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
}

// The expected bounds of one shape. The cone runs from y = 0 to y = 1, which puts its centre at
// 0.5; the plane and the quad are flat, so one of their sizes is 0.
struct BuiltinCase {
  const char* name;
  Vec3 size;
  Vec3 center;
  bool closed;  // every face looks away from the centre
};

TEST(MeshBuilder, BuiltinsHaveTheirSizeAndFaceOutwards) {
  const BuiltinCase cases[] = {
      {"builtin/cube", {1, 1, 1}, {0, 0, 0}, true},    {"builtin/sphere", {1, 1, 1}, {0, 0, 0}, true},
      {"builtin/capsule", {1, 2, 1}, {0, 0, 0}, true}, {"builtin/cylinder", {1, 2, 1}, {0, 0, 0}, true},
      {"builtin/cone", {1, 1, 1}, {0, 0.5f, 0}, true}, {"builtin/plane", {10, 0, 10}, {0, 0, 0}, false},
      {"builtin/quad", {1, 1, 0}, {0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = AssetDatabase::Instance().Get<Mesh>(c.name);
    ASSERT_TRUE(m);
    // This compares the pointers, not the contents: the database and the builder must hand out the
    // same mesh object.
    EXPECT_EQ(m, MeshBuilder::Builtin(c.name));
    EXPECT_EQ(m->name, c.name);
    ASSERT_GT(m->triangleCount(), 0u);
    ASSERT_EQ(m->normals().size(), m->vertexCount());
    ASSERT_EQ(m->uv().size(), m->vertexCount());
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(m->bounds().size()[a], c.size[a], 1e-4f);
      EXPECT_NEAR(m->bounds().center[a], c.center[a], 1e-4f);
    }
    const auto& tris = m->GetTriangles();
    for (size_t i = 0; i < tris.size(); i += 3) {
      Vec3 face = FaceNormal(*m, tris, i);
      // A triangle without area has no direction, so the two dot product checks below would mean
      // nothing for it.
      ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
      // Clockwise from the front: the cross product agrees with the stored normals...
      for (int k = 0; k < 3; ++k)
        ASSERT_GT(glm::dot(face, m->normals()[tris[i + k]]), 0.0f) << "triangle " << i / 3;
      // ...and a closed shape's faces look away from its centre.
      if (c.closed) {
        Vec3 centroid =
            (m->vertices()[tris[i]] + m->vertices()[tris[i + 1]] + m->vertices()[tris[i + 2]]) / 3.0f;
        // This works because the closed shapes are convex: from a point inside, the way to each
        // face's middle agrees with that face's outward direction.
        ASSERT_GT(glm::dot(face, centroid - c.center), 0.0f) << "triangle " << i / 3;
      }
    }
  }
  // An unknown name gives an empty result, not a substitute shape.
  EXPECT_FALSE(MeshBuilder::Builtin("builtin/teapot"));
}

TEST(MeshBuilder, QuadFacesACameraLookingAlongZ) {
  auto q = MeshBuilder::Quad();
  // The camera looks along +z, so a side that faces it has its normal along -z.
  for (const Vec3& n : q->normals()) EXPECT_EQ(n, Vec3(0, 0, -1));
}

// The vision cone's fan: 90 degrees in 9 steps, vertex 0 at the apex.
TEST(MeshBuilder, FanMatchesTheVisionConeLayoutAndFacesUp) {
  auto fan = MeshBuilder::Fan(2.0f, 90.0f, 9);
  // Nine steps need ten points on the rim, and the apex makes eleven. The rim points are 10
  // degrees apart, from -45 to +45.
  ASSERT_EQ(fan->vertexCount(), 11u);
  EXPECT_EQ(fan->triangleCount(), 9u);
  EXPECT_EQ(fan->vertices()[0], Vec3(0.0f));
  EXPECT_NEAR(fan->vertices()[1].x, -std::sqrt(2.0f), 1e-5f);  // yaw -45
  EXPECT_NEAR(fan->vertices()[10].x, std::sqrt(2.0f), 1e-5f);  // yaw +45
  // Triangle j is {0, j + 1, j + 2}, so the second one, which starts at position 3, is {0, 2, 3}.
  EXPECT_EQ(fan->GetTriangles()[3], 0u);
  EXPECT_EQ(fan->GetTriangles()[4], 2u);
  EXPECT_EQ(fan->GetTriangles()[5], 3u);
  // Game code builds the same layout by hand and recalculates: the normals point up.
  fan->RecalculateNormals();
  for (const Vec3& n : fan->normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
}

TEST(Mesh, EveryChangeGivesANewVersionAndCopiesNeverShareOne) {
  Mesh m;
  std::vector<uint64_t> seen{m.version()};
  // Tells whether the current version differs from every one recorded so far, not just from the
  // last, and records it for the next call. Call it once after each edit.
  auto changed = [&] {
    bool fresh = std::find(seen.begin(), seen.end(), m.version()) == seen.end();
    seen.push_back(m.version());
    return fresh;
  };
  m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  EXPECT_TRUE(changed());
  m.SetTriangles(std::vector<uint32_t>{0, 1, 2});
  EXPECT_TRUE(changed());
  m.RecalculateNormals();
  EXPECT_TRUE(changed());
  m.SetUVs({{0, 0}, {0, 1}, {1, 0}});
  EXPECT_TRUE(changed());
  m.Clear();
  EXPECT_TRUE(changed());
  Mesh copy(m);
  EXPECT_NE(copy.version(), m.version());
  // The copy's number is later than the source's, so copying counts as a new version even though
  // the contents are equal.
  EXPECT_GT(copy.version(), m.version());
}

TEST(Mesh, RebuildingTakesTheArraysWithoutCopying) {
  Mesh m;
  std::vector<Vec3> verts(100, Vec3(1.0f));
  // All zeros is a valid list here: 99 is a multiple of 3 and index 0 exists among the 100
  // vertices.
  std::vector<uint32_t> tris(99, 0);
  // The addresses are taken before the moves, since a moved-from vector no longer owns its buffer.
  // Equal addresses afterwards show that the buffer itself was handed over.
  const Vec3* vp = verts.data();
  const uint32_t* tp = tris.data();
  m.SetVertices(std::move(verts));
  m.SetTriangles(std::move(tris));
  EXPECT_EQ(m.vertices().data(), vp);
  EXPECT_EQ(m.GetTriangles().data(), tp);
}

// The vision cones' rebuild: clear, assign, recalculate, every frame, at sizes that
// move a little. With room reserved for the largest size, the arrays stay put.
TEST(Mesh, RebuildingByAssignmentKeepsTheMeshsStorage) {
  Mesh m("Cone");
  // Builds a fan with the apex at index 0 and fanPoints rim points, which gives fanPoints + 1
  // vertices and fanPoints - 1 triangles. For 3 points that is 4 vertices and the triangles {0, 1,
  // 2} and {0, 2, 3}. The rim points are one degree apart.
  auto rebuild = [&](size_t fanPoints) {
    std::vector<Vec3> verts(fanPoints + 1, Vec3(0.0f));
    std::vector<uint32_t> tris;
    for (size_t k = 1; k <= fanPoints; ++k) verts[k] = DirectionFromYaw(static_cast<float>(k));
    for (uint32_t j = 0; j + 1 < fanPoints; ++j) tris.insert(tris.end(), {0, j + 1, j + 2});
    m.Clear();
    m.AssignVertices(verts);
    // The vertices must already be assigned, because the indices are checked against their count.
    // A failed assertion leaves only this lambda, not the test.
    ASSERT_TRUE(m.AssignTriangles(tris));
    m.RecalculateNormals();
    ASSERT_EQ(m.vertices(), verts);
    ASSERT_EQ(m.GetTriangles(), tris);
  };
  // The largest fan has 12 rim points: 13 vertices and 11 triangles, or 33 indices, so 36 is
  // enough.
  m.Reserve(13, 36);
  // One small build comes first so that all three arrays hold data before their addresses are
  // noted.
  rebuild(3);
  const Vec3* v = m.vertices().data();
  const Vec3* n = m.normals().data();
  const uint32_t* t = m.GetTriangles().data();
  const uint64_t version = m.version();
  // The sizes grow to the largest, drop to the smallest and grow again, so storage given up on
  // shrinking would show as a changed address.
  for (size_t points : {10u, 12u, 3u, 11u}) {
    rebuild(points);
    EXPECT_EQ(m.vertices().data(), v);
    EXPECT_EQ(m.normals().data(), n);
    EXPECT_EQ(m.GetTriangles().data(), t);
    EXPECT_EQ(m.normals().size(), points + 1);
    for (const Vec3& normal : m.normals()) EXPECT_NEAR(normal.y, 1.0f, 1e-5f);
  }
  EXPECT_GT(m.version(), version);
  // Refused like SetTriangles: the mesh keeps its last good list.
  LogCapture log;
  const std::vector<uint32_t> bad{0, 1, 99};
  EXPECT_FALSE(m.AssignTriangles(bad));
  // The last rebuild had 11 rim points, hence 10 triangles.
  EXPECT_EQ(m.triangleCount(), 10u);
}

TEST(Mesh, BadTrianglesAreRefusedAndLeaveTheMeshAlone) {
  Mesh m("Bad");
  m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  ASSERT_TRUE(m.SetTriangles(std::vector<uint32_t>{0, 1, 2}));
  // Taken after the good list is set, so the check below shows that a refused call does not count
  // as a change.
  const uint64_t v = m.version();
  LogCapture log;
  // Three reasons to refuse: index 3 with only vertices 0 to 2, a count that is not a multiple of
  // 3, and a negative index in the signed form.
  EXPECT_FALSE(m.SetTriangles(std::vector<uint32_t>{0, 1, 3}));
  EXPECT_FALSE(m.SetTriangles(std::vector<uint32_t>{0, 1}));
  EXPECT_FALSE(m.SetTriangles(std::vector<int>{0, -1, 2}));
  EXPECT_EQ(m.GetTriangles(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(m.version(), v);
  EXPECT_TRUE(log.Contains("Mesh \"Bad\": triangle index 3 is out of range for 3 vertices"));
}

TEST(Mesh, StreamsAndBoundsFollowTheVertices) {
  Mesh m;
  m.SetVertices({{-1, 0, 0}, {3, 2, 0}, {0, 0, 5}});
  m.SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  EXPECT_EQ(m.bounds().min(), Vec3(-1, 0, 0));
  // The corner is put together axis by axis: x and y come from the second vertex and z from the
  // third.
  EXPECT_EQ(m.bounds().max(), Vec3(3, 2, 5));
  m.SetVertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});  // same count: the normals stay
  EXPECT_EQ(m.normals().size(), 3u);
  m.SetVertices({{0, 0, 0}, {1, 1, 1}});  // fewer: they no longer fit
  EXPECT_TRUE(m.normals().empty());
  EXPECT_EQ(m.bounds().max(), Vec3(1, 1, 1));
}

// Normals are worked out when first read, yet always from the mesh as it stood when
// they were asked for: an edit made in between must not leak into them.
TEST(Mesh, NormalsAreThoseOfTheMeshTheyWereAskedForOn) {
  const std::vector<Vec3> flat{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // {0, 1, 2} faces up
  const std::vector<Vec3> wall{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};  // {0, 1, 2} faces -z
  const Vec3 up(0, 1, 0);
  // One edit made after the normals were asked for, with the normals expected afterwards. The
  // edits are plain function pointers, so their lambdas cannot capture and get the wall vertices
  // as an argument.
  struct Case {
    const char* edit;
    void (*apply)(Mesh&, const std::vector<Vec3>& wall);
    std::vector<Vec3> normals;
  };
  const Case cases[] = {
      {"new vertices, as many", [](Mesh& m, const std::vector<Vec3>& w) { m.SetVertices(w); }, {up, up, up}},
      {"assigned vertices, as many",
       [](Mesh& m, const std::vector<Vec3>& w) { m.AssignVertices(w); },
       {up, up, up}},
      {"fewer vertices",
       [](Mesh& m, const std::vector<Vec3>&) {
         m.SetVertices({{0, 0, 0}});
       },
       {}},
      {"reversed triangles",
       [](Mesh& m, const std::vector<Vec3>&) {
         m.SetTriangles(std::vector<uint32_t>{0, 2, 1});
       },
       {up, up, up}},
      {"assigned triangles",
       [](Mesh& m, const std::vector<Vec3>&) {
         const uint32_t t[] = {0, 2, 1};
         m.AssignTriangles(t);
       },
       {up, up, up}},
      {"given normals",
       [](Mesh& m, const std::vector<Vec3>&) {
         m.SetNormals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
       },
       {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      {"cleared", [](Mesh& m, const std::vector<Vec3>&) { m.Clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    Mesh m;
    m.SetVertices(flat);
    m.SetTriangles(std::vector<uint32_t>{0, 1, 2});
    // Nothing may read the normals between this call and the edit, or they would be worked out
    // early and the test would no longer cover the late case.
    m.RecalculateNormals();
    // Copied while the normals are still pending, so the copy must work out its own and stay
    // untouched by the edit to m.
    const Mesh copy(m);
    c.apply(m, wall);
    EXPECT_EQ(m.normals(), c.normals);
    EXPECT_EQ(copy.normals(), (std::vector<Vec3>{up, up, up}));
    // The bounds are those of the vertices the mesh has now.
    Vec3 hi(0.0f);
    // Starting from zero is right here because no vertex has a negative coordinate, and it also
    // gives the maximum expected of a cleared mesh.
    for (const Vec3& v : m.vertices()) hi = glm::max(hi, v);
    EXPECT_EQ(m.bounds().max(), hi);
  }
}

TEST(Mesh, SubmeshesKeepTheirOwnTriangles) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}});
  m.SetTriangles(std::vector<uint32_t>{0, 1, 2});
  // Writing to submesh 1 adds it and leaves submesh 0 as it was; triangles() then joins the lists
  // in submesh order.
  m.SetTriangles(std::vector<uint32_t>{2, 1, 3}, 1);
  EXPECT_EQ(m.subMeshCount(), 2u);
  EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
  // Reading a submesh that does not exist gives an empty list.
  EXPECT_TRUE(m.GetTriangles(5).empty());
  m.Clear();
  // Clear empties the submeshes but keeps their number.
  EXPECT_EQ(m.subMeshCount(), 2u);
  EXPECT_EQ(m.triangleCount(), 0u);
}

TEST(Mesh, FromJson) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: loads
    size_t vertices, triangles, submeshes;
  };
  // The three counts matter only for texts that load. The cube has 4 vertices for each of its 6
  // faces, so 24, and 2 triangles for each, so 12.
  const Case cases[] = {
      {R"({"vertices": [[0,0,0],[0,0,1],[1,0,0]], "triangles": [0,1,2]})", nullptr, 3, 1, 1},
      {R"({"vertices": [0,0,0, 0,0,1, 1,0,0, 1,0,1], "indices": [0,1,2, 2,1,3]})", nullptr, 4, 2, 1},
      {R"({"vertices": [0,0,0, 0,0,1, 1,0,0], "submeshes": [[0,1,2],[2,1,0]], "uv": [0,0, 0,1, 1,0]})",
       nullptr, 3, 2, 2},
      {R"({"builtin": "cube"})", nullptr, 24, 12, 1},
      {R"({"builtin": "teapot"})", "no built-in mesh \"teapot\"", 0, 0, 0},
      {R"({"vertices": [0,0,0, 0,0,1, 1,0,0], "triangles": [0,1,7]})", "index 7 is out of range", 0, 0, 0},
      {R"({"vertices": [0,0,0, 0,0]})", "not a multiple of 3", 0, 0, 0},
      {R"({"vertices": [0,0,0, 0,0,1, 1,0,0]})", "needs \"triangles\"", 0, 0, 0},
      {R"({"vertices": [0,0,0, 0,0,1, 1,0,0], "triangles": [0,1,2], "normals": [0,1,0]})",
       "one entry per vertex", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    auto m = Mesh::FromJson(Json::parse(c.json), error);
    if (c.error) {
      EXPECT_FALSE(m);
      // Only part of the message is matched, so its other wording can change.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->vertexCount(), c.vertices);
    EXPECT_EQ(m->triangleCount(), c.triangles);
    EXPECT_EQ(m->subMeshCount(), c.submeshes);
    EXPECT_EQ(m->normals().size(), c.vertices);  // computed when not given
  }
  // A mesh asset built from a built-in is a copy: editing it leaves the built-in whole.
  std::string error;
  auto copy = Mesh::FromJson(Json::parse(R"({"builtin": "quad"})"), error);
  copy->Clear();
  // Built-ins are shared, so clearing one in place would empty it for every other user. The name
  // also works without its "builtin/" prefix.
  EXPECT_EQ(MeshBuilder::Builtin("quad")->vertexCount(), 4u);
}

// Byte-equal arrays, submesh by submesh, and equal bounds.
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  // The empty check comes first because memcmp must not be given a null pointer, even for zero
  // bytes, and an empty vector may hold one. Comparing bytes also tells -0.0 from 0.0, which ==
  // would not.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
bool SameMesh(const Mesh& a, const Mesh& b) {
  // The counts must be compared first: a missing submesh reads as an empty list, so an extra empty
  // one would otherwise go unnoticed.
  if (a.subMeshCount() != b.subMeshCount()) return false;
  for (size_t s = 0; s < a.subMeshCount(); ++s)
    if (!SameBytes(a.GetTriangles(s), b.GetTriangles(s))) return false;
  return SameBytes(a.vertices(), b.vertices()) && SameBytes(a.normals(), b.normals()) &&
         SameBytes(a.uv(), b.uv()) && SameBytes(a.colors(), b.colors()) &&
         std::memcmp(&a.bounds(), &b.bounds(), sizeof(Bounds)) == 0;
}

// Mesh files are read from their text when it has the shipped form; whenever that reading
// takes a text, it must build the mesh FromJson builds from the parsed document, and it
// must leave to FromJson every text FromJson refuses.
TEST(Mesh, ReadingTheTextBuildsWhatFromJsonBuilds) {
  const AssetDatabase::KindInfo* kind = AssetDatabase::FindKind(typeid(Mesh));
  ASSERT_TRUE(kind && kind->textLoader);
  // The first six texts must be taken and the rest left, and the total at the end depends on it:
  // another text that is taken raises the 6. The third has index 5 for 3 vertices under
  // "triangles" yet loads, because "submeshes" is used instead.
  std::vector<std::string> texts = {
      R"({"vertices":[0,0,0, 1,0,0, 0,1,0, 1,1,0],"triangles":[0,1,2, 2,1,3]})",
      R"( {"vertices": [-0, -0.0, 1e-3, 2.5E+2, -1, 3.4028234663852886e38, 1e-45, 0.1, 1e38],
          "colors": [1,0,0,1, 0,1,0,0.5, 0,0,1,-0.25], "indices": [0, 1, 2]} )",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"submeshes":[[0,1,2],[2,1,0]],"triangles":[0,1,5]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,2],"indices":[2,1,0]})",
      R"({"vertices":[],"triangles":[]})",
      R"({"vertices":[-123456789012345678901.5, 900719925474099.1, 9007199254740993.5, 0.0000000000000000000001,
          123456789012345678, -1234567890123456789, 18446744073709551615, 4294967295, -0.000],
          "triangles":[0,1,2]})",
      // Each left to FromJson, which refuses it or reads it its own way.
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,3]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1]})",
      R"({"vertices":[0,0,0,1,0,0,0,1],"triangles":[0,1,2]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,-0]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,2.0]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,2],"colors":[1,1,1,1]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,1e39],"triangles":[0,1,2]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,1e-400],"triangles":[0,1,2]})",
      R"({"vertices":[[0,0,0],[1,0,0],[0,1,0]],"triangles":[0,1,2]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,2],"normals":[0,0,1,0,0,1,0,0,1]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,2]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"submeshes":[]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"submeshes":[[0,1,2]],"triangles":"ignored"})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0]})",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,2]} x)",
      R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,2],})",
      R"({"vertices":[01,0,0,1,0,0,0,1,0],"triangles":[0,1,2]})",
      R"({"builtin":"cube"})",
      "// a comment\n{\"vertices\":[0,0,0,1,0,0,0,1,0],\"triangles\":[0,1,2]}",
  };
  // And every shipped mesh, each of which the text reading must take.
  const std::filesystem::path shipped = support::ShippedAssetsFolder() / "meshes";
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ++files;
  }
  // Without this, an empty folder would let the test pass with no shipped mesh compared.
  ASSERT_GT(files, 0u);
  size_t taken = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    // An empty result means the text reader leaves this text to FromJson; it is not an error.
    std::shared_ptr<Mesh> fast = std::static_pointer_cast<Mesh>(kind->textLoader(text));
    // Exceptions are off, so malformed text gives a discarded document instead of ending the test.
    // Comments are skipped because one of the texts starts with one.
    const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    std::string error;
    std::shared_ptr<Mesh> slow = doc.is_discarded() ? nullptr : Mesh::FromJson(doc, error);
    // Leaving a text is accepted here whatever FromJson made of it. A reader that leaves too many
    // is caught only by the count at the end.
    if (!fast) continue;
    ++taken;
    ASSERT_TRUE(slow) << text.substr(0, 200) << ": taken, but FromJson says " << error;
    EXPECT_TRUE(SameMesh(*fast, *slow)) << text.substr(0, 200);
  }
  EXPECT_EQ(taken, 6 + files) << "the first six and every shipped mesh are read from the text";
}

}  // namespace
}  // namespace lk
