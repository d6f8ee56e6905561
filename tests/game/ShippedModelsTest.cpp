// The shipped models (written by scripts/make_meshes.py) as a player's frame meets
// them: each loads, stays cheap to draw, and faces outwards, so back-face culling
// never shows a model inside out; every mesh and material the scene and the templates
// name is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <map>
#include <set>

#include "engine/render/Contrast.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/JsonFile.h"

namespace lk {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(LOOKOUT_SOURCE_DIR) / "assets";

std::string AssetName(const fs::path& file, const fs::path& folder) {
  return fs::relative(file, folder).replace_extension().generic_string();
}

// Triangles a model may have, by the start of its name (the first match counts). Nine
// characters stand in a round: each one's body and face share the largest budget.
struct Budget {
  const char* prefix;
  size_t triangles;
};
constexpr Budget kBudgets[] = {
    {"characters/body", 1500},
    {"characters/face", 500},
    {"", 400},
};

size_t BudgetOf(const std::string& name) {
  for (const Budget& b : kBudgets)
    if (name.rfind(b.prefix, 0) == 0) return b.triangles;
  return 0;
}

TEST(ShippedModels, LoadLowPolyAndFaceOutwards) {
  AssetDatabase::Instance().SetRoot(kAssets.string());
  int models = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "meshes")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = AssetName(entry.path(), kAssets / "meshes");
    SCOPED_TRACE(name);
    std::shared_ptr<Mesh> mesh = AssetDatabase::Instance().Get<Mesh>(name);
    ASSERT_TRUE(mesh);
    ++models;
    EXPECT_GT(mesh->triangleCount(), 0u);
    EXPECT_LE(mesh->triangleCount(), BudgetOf(name));
    // Each solid is closed and wound outwards, so the volume the faces enclose, summed
    // from the origin, is positive; a single face turned inwards would lower it.
    float volume = 0.0f;
    const auto& v = mesh->vertices();
    const std::vector<uint32_t> tris = mesh->triangles();
    for (size_t t = 0; t + 2 < tris.size(); t += 3)
      volume += glm::dot(v[tris[t]], glm::cross(v[tris[t + 1]], v[tris[t + 2]])) / 6.0f;
    EXPECT_GT(volume, 0.0f);
    // Flat faces: no triangle turns against its neighbours' shared normal.
    const auto& n = mesh->normals();
    ASSERT_EQ(n.size(), v.size());
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      Vec3 face = glm::cross(v[tris[t + 1]] - v[tris[t]], v[tris[t + 2]] - v[tris[t]]);
      if (glm::length(face) < 1e-6f) continue;
      EXPECT_GT(glm::dot(face, n[tris[t]] + n[tris[t + 1]] + n[tris[t + 2]]), 0.0f) << "triangle " << t / 3;
    }
  }
  EXPECT_GE(models, 10 + 17 + 6);
}

// The character's rounded shell (the first submesh of the trimmed model: the feet are
// the trim) shares its vertices for soft shading, so its normals are the smoothed ones
// the loader works out from the winding. Round about its middle, every one of them
// points away from the middle; a band wound the wrong way would turn its normals in.
// Its outline is no flat-sided capsule either: at least 16 sides round.
TEST(ShippedModels, CharacterShellIsRoundAndSmoothlyOutwards) {
  AssetDatabase::Instance().SetRoot(kAssets.string());
  std::shared_ptr<Mesh> mesh = AssetDatabase::Instance().Get<Mesh>("characters/body_ios");
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->subMeshCount(), 2u) << "the trim keeps its own slot";
  EXPECT_FALSE(mesh->GetTriangles(1).empty());
  const auto& v = mesh->vertices();
  const auto& n = mesh->normals();
  std::set<uint32_t> shell(mesh->GetTriangles(0).begin(), mesh->GetTriangles(0).end());
  // Vertices per height, to the millimetre: one ring each.
  std::map<long, int> rings;
  for (uint32_t i : shell) {
    EXPECT_GT(glm::dot(n[i], v[i]), 0.0f) << "vertex " << i;
    ++rings[std::lround(v[i].y * 1000.0f)];
  }
  int widest = 0;
  for (const auto& [height, around] : rings) widest = std::max(widest, around);
  EXPECT_GE(widest, 16);
  EXPECT_GE(rings.size(), 12u) << "rings from the sole to the crown";
}

// The face is painted, not tinted: on every body colour the shop sells (and the
// survivor highlight) some part of it stands well apart from the body, so a face reads
// on a black body as on a white or a yellow one (3:1, what a shape needs to be made out).
TEST(ShippedModels, TheFaceReadsOnEveryBodyColour) {
  AssetDatabase::Instance().SetRoot(kAssets.string());
  Json character;
  std::string error;
  ASSERT_TRUE(ReadJsonFile(kAssets / "templates" / "characters" / "character.json", character, error))
      << error;
  const Json& body = character["children"][0];
  ASSERT_EQ(body["name"], "Body");
  const Json& face = body["children"][0];
  ASSERT_EQ(face["name"], "Face");
  std::string faceMaterial;
  for (const Json& c : face["components"])
    if (c.contains("materials")) faceMaterial = c["materials"][0].get<std::string>();
  std::shared_ptr<Material> paint = AssetDatabase::Instance().Get<Material>(faceMaterial);
  ASSERT_TRUE(paint) << faceMaterial;
  EXPECT_EQ(paint->color, Color::White()) << "the face keeps its own colours";

  std::shared_ptr<Mesh> mesh = AssetDatabase::Instance().Get<Mesh>("characters/face");
  ASSERT_TRUE(mesh);
  int colours = 0;
  for (const auto& entry : fs::directory_iterator(kAssets / "materials" / "characters")) {
    const std::string name = AssetName(entry.path(), kAssets / "materials");
    if (name == "characters/ios_trim") continue;
    SCOPED_TRACE(name);
    std::shared_ptr<Material> m = AssetDatabase::Instance().Get<Material>(name);
    ASSERT_TRUE(m);
    ++colours;
    float best = 1.0f;
    for (const Color& c : mesh->colors()) best = std::max(best, ContrastRatio(c, m->color));
    EXPECT_GE(best, 3.0f);
  }
  EXPECT_GE(colours, 12);
}

// Walks the shipped scene and templates for "mesh", "sharedMesh" and "materials".
TEST(ShippedModels, EveryNamedMeshAndMaterialExists) {
  std::vector<fs::path> files = {kAssets / "scenes" / "game.json"};
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "templates"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  int named = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    Json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(file, doc, error)) << error;
    std::function<void(const Json&)> walk = [&](const Json& j) {
      if (j.is_array()) {
        for (const Json& e : j) walk(e);
        return;
      }
      if (!j.is_object()) return;
      for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        auto check = [&](const Json& v, const char* folder) {
          if (!v.is_string()) return;
          const std::string name = v.get<std::string>();
          if (name.rfind("builtin/", 0) == 0) return;
          ++named;
          EXPECT_TRUE(fs::exists(kAssets / folder / (name + ".json"))) << folder << "/" << name;
        };
        if (key == "mesh" || key == "sharedMesh" || key == "androidMesh" || key == "iosMesh")
          check(it.value(), "meshes");
        else if (key == "materials" && it.value().is_array())
          for (const Json& m : it.value()) check(m, "materials");
        else
          walk(it.value());
      }
    };
    walk(doc);
  }
  EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace lk
