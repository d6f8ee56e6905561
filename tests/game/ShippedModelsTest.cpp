// The shipped models (written by scripts/make_meshes.py) as a player's frame meets
// them: each loads, stays cheap to draw, and faces outwards, so back-face culling
// never shows a model inside out; every mesh and material the scene and the templates
// name is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>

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
    EXPECT_LE(mesh->triangleCount(), 400u);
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
