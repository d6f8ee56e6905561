// Arena themes: each level wears the theme its preset names, the theme's changes read
// back from the scene, and the floor is built darker round what stands on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Schema.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Contrast.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/JsonFile.h"
#include "game/match/ArenaFloor.h"
#include "game/match/LevelCurve.h"
#include "game/match/LevelPreset.h"
#include "game/match/Theme.h"
#include "support/TempFolder.h"
#include "tests/game/GameSceneFixture.h"

namespace lk::test {
namespace {

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Numbers within 1e-4, arrays and objects member by member, anything else equal.
bool Near(const Json& got, const Json& want) {
  // A field may hold a float where the file gives a double: 0.6 comes back as about 0.60000002, so
  // exact equality would fail.
  if (got.is_number() && want.is_number()) return std::abs(got.get<double>() - want.get<double>()) < 1e-4;
  if (got.is_array() && want.is_array()) {
    // Equal lengths are settled first, which keeps the shared index below within both arrays.
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (!Near(got[i], want[i])) return false;
    return true;
  }
  // Enumerations read back by name in their own case.
  if (got.is_string() && want.is_string())
    return Lower(got.get<std::string>()) == Lower(want.get<std::string>());
  // Values of different kinds also end here, so a string never matches a number.
  return got == want;
}

class ThemeTest : public GameSceneTest {
 protected:
  static Json File(const std::string& relative) {
    Json doc;
    std::string error;
    EXPECT_TRUE(ReadJsonFile(std::string(LOOKOUT_SOURCE_DIR) + "/assets/" + relative, doc, error)) << error;
    return doc;
  }
  // The stored win count serves as the level number. It has to be written before LoadGame, because
  // the scene picks its preset while loading.
  void LoadLevel(int level) {
    NewScene();
    Prefs().SetInt(keys::kWinCount, level);
    LoadGame();
  }
};

TEST_F(ThemeTest, EachLevelWearsItsThemeAndTheThemeOnlyChangesWhatIsDrawn) {
  const std::pair<int, const char*> cases[] = {
      {1, "yard"}, {2, "yard"}, {3, "yard"}, {4, "warehouse"}, {5, "warehouse"}, {6, "warehouse"},
      {7, "snow"}, {8, "snow"}, {9, "snow"}, {10, "desert"},   {11, "desert"},   {12, "desert"}};
  // Gathers the themes the levels wear, to be held against the theme files on disk at the end.
  std::set<std::string> worn;
  for (const auto& [level, name] : cases) {
    SCOPED_TRACE("level " + std::to_string(level));
    LoadLevel(level);
    ASSERT_NE(LevelCurve::instance.get(), nullptr);
    EXPECT_EQ(LevelCurve::instance->theme, name);
    worn.insert(name);
    const Json theme = File(std::string("themes/") + name + ".json");
    for (const Json& change : theme["changes"]) {
      SCOPED_TRACE(change.dump());
      const std::string path = change["path"].get<std::string>();
      // The levels own where things stand and what collides.
      EXPECT_TRUE(!change.contains("transform") || path == "Directional Light");
      // A change without a component has no fields to read back.
      if (!change.contains("component")) continue;
      const std::string type = change["component"].get<std::string>();
      EXPECT_EQ(type.find("Collider"), std::string::npos);
      Component* c = Object(path).GetComponentByTypeName(type);
      ASSERT_NE(c, nullptr);
      for (auto& [key, value] : change.items()) {
        // These two keys say where the change goes. Every other key must be a field in the
        // component's schema.
        if (key == "path" || key == "component") continue;
        const FieldDesc* f = c->schema().FindField(key);
        ASSERT_NE(f, nullptr) << key;
        EXPECT_PRED2(Near, f->get(*c), value) << key << " reads " << f->get(*c).dump();
      }
    }
    // The floor drawn is the one the theme's tiles built, not the plain cube.
    const auto* floor = Object("Arena/Floor").GetComponent<MeshFilter>();
    // Checked before the comparison, since two null meshes would count as equal.
    ASSERT_TRUE(floor->mesh);
    EXPECT_EQ(floor->mesh, Object("Arena/Floor").GetComponent<ArenaFloor>()->mesh());
    EXPECT_GT(floor->mesh->vertexCount(), 1000u);
  }
  // A theme's name is its file's stem, so yard.json gives "yard". Comparing whole sets fails both
  // for a theme no level wears and for a worn one that has no file.
  std::set<std::string> shipped;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(LOOKOUT_SOURCE_DIR) + "/assets/themes"))
    shipped.insert(entry.path().stem().string());
  EXPECT_EQ(worn, shipped) << "every shipped theme is worn by some level";
  EXPECT_GE(shipped.size(), 4u);
}

TEST_F(ThemeTest, AMissingOrMalformedThemeIsReportedWithItsName) {
  LevelPreset preset;
  preset.name = "probe";
  preset.theme = "no_such_theme";
  std::string error;
  LoadLevel(1);
  EXPECT_FALSE(preset.ApplyThemeTo(*world, error));
  EXPECT_NE(error.find("no_such_theme"), std::string::npos) << error;

  const support::TempFolder temp("lookout-theme-assets");
  const std::filesystem::path dir = temp / "themes";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {{R"({"title": 3, "changes": []})", "\"title\" must be a string"},
               {R"({"title": "x", "changes": {}})", "\"changes\" must be a list"},
               {R"({"title": "x", "colour": 1})", "unknown key \"colour\""}};
  // The root is the folder above themes, as with the real assets. It is shared by the whole
  // process, so it is put back at the end, and the checks in between are EXPECTs, which do not
  // leave the test early.
  AssetDatabase::Instance().SetRoot(dir.parent_path());
  for (const Case& c : cases) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before it is read.
    std::ofstream(dir / "bad.json") << c.text;
    // Each case reuses the name "bad", so nothing kept from the case before may answer for it.
    AssetDatabase::Instance().Clear();
    std::string why;
    EXPECT_EQ(AssetDatabase::Instance().Get(typeid(Theme), "bad", why), nullptr) << c.text;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
  AssetDatabase::Instance().SetRoot(std::string(LOOKOUT_SOURCE_DIR) + "/assets");
}

TEST(ArenaFloorLight, FadesFromTheFootprintsEdgeAndDeepensInCorners) {
  // The wall covers x -1 to 1 and z 0 to 1, the post x 1 to 2 and z -1 to 0. They touch only at
  // (1, 0).
  const ArenaFloor::Footprint wall{{-1, 0}, {1, 1}}, post{{1, -1}, {2, 0}};
  const ArenaFloor::Footprint both[] = {wall, post};
  struct Case {
    Vec2 at;
    float light;
  } cases[] = {
      {{0, 0.5f}, 0.6f},                  // under the wall: as dark as its edge
      {{0, 0}, 0.6f},                     // at its edge
      {{0, -0.5f}, 1.0f - 0.4f * 0.25f},  // halfway out: (1 - 0.5)^2 of the darkening
      {{0, -1.0f}, 1.0f},                 // at the reach: open floor
      {{1.0f, 0.0f}, 0.6f * 0.6f},        // where both meet
  };
  // Strength is 0.4 and reach 1. The points with x = 0 are at least 1 from the post, so only the
  // wall darkens them: half a unit out gives 1 - 0.4 * 0.25 = 0.9. At (1, 0) both are at full
  // strength and their factors multiply to 0.36.
  for (const Case& c : cases)
    EXPECT_NEAR(ArenaFloor::Light(c.at, both, 0.4f, 1.0f), c.light, 1e-5f) << c.at.x << ", " << c.at.y;
  EXPECT_FLOAT_EQ(ArenaFloor::Light({0, 0}, both, 0.0f, 1.0f), 1.0f) << "no darkening asked";
}

class ArenaFloorTest : public GameTest {
 protected:
  // A 10 x 10 floor under an "Arena" with one obstacle standing on it and one inactive.
  ArenaFloor& Build() {
    GameObject& arena = world->CreateObject("Arena");
    GameObject& floor = world->CreateObject("Floor", &arena.transform());
    // Half the 0.5 height above -0.25 puts the top face at world y 0.
    floor.transform().SetLocalPosition({0, -0.25f, 0});
    floor.transform().SetLocalScale({10, 0.5f, 10});
    floor.AddComponent<BoxCollider>();
    floor.AddComponent<MeshFilter>();
    auto& tiles = floor.AddComponent<ArenaFloor>();
    tiles.colors = {Color(0.8f, 0.8f, 0.8f), Color(0.6f, 0.6f, 0.6f)};
    tiles.tileSize = 1.0f;
    tiles.occlusion = 0.5f;
    tiles.occlusionReach = 1.0f;
    // Each box is 2 high and centred at y 1, so it stands on the floor. The first covers x 1.5 to
    // 2.5 and z -0.5 to 0.5; the second has a negative x, which is what makes it the inactive one.
    for (const Vec3& at : {Vec3(2, 1, 0), Vec3(-3, 1, -3)}) {
      GameObject& box = world->CreateObject("Obstacle", &arena.transform());
      box.transform().SetLocalPosition(at);
      box.transform().SetLocalScale({1, 2, 1});
      box.AddComponent<BoxCollider>();
      if (at.x < 0) box.SetActive(false);
    }
    // The tile settings and both boxes have to be in place before this frame, because the tests
    // read the finished mesh right after it.
    Frames(1);
    return tiles;
  }
  // The world-space floor vertex nearest `at` and its colour.
  static std::pair<Vec3, Color> Nearest(const ArenaFloor& floor, Vec2 at) {
    const Mesh& m = *floor.mesh();
    size_t best = 0;
    float bestD = 1e9f;
    for (size_t i = 0; i < m.vertexCount(); ++i) {
      // Vertices are in the floor's own space, which its scale stretches tenfold, so distances are
      // measured after the transform.
      const Vec3 w = floor.transform().TransformPoint(m.vertices()[i]);
      const float d = glm::length(Vec2(w.x, w.z) - at);
      // Strictly less, so among vertices at the same distance the first one wins.
      if (d < bestD) bestD = d, best = i;
    }
    return {floor.transform().TransformPoint(m.vertices()[best]), m.colors()[best]};
  }
};

TEST_F(ArenaFloorTest, TilesCoverTheTopFaceAndDarkenOnlyRoundWhatStandsOnIt) {
  ArenaFloor& floor = Build();
  ASSERT_TRUE(floor.mesh());
  EXPECT_EQ(floor.gameObject().GetComponent<MeshFilter>()->mesh, floor.mesh());
  const Mesh& m = *floor.mesh();
  // Nearest uses one index for both lists, so they must be equally long.
  ASSERT_EQ(m.colors().size(), m.vertexCount());
  // Flat at the floor's top (world y 0), spanning it, every face seen from above.
  for (const Vec3& v : m.vertices()) EXPECT_NEAR(floor.transform().TransformPoint(v).y, 0.0f, 1e-4f);
  // The mesh is one unit wide in its own space, and the scale of 10 makes it 10 wide in the world.
  EXPECT_NEAR(m.bounds().size().x, 1.0f, 1e-4f);
  const auto& t = m.triangles();
  float area = 0.0f;
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vec3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]], c = m.vertices()[t[i + 2]];
    // A positive y in the cross product means the triangle is wound to face up. For a flat
    // triangle that y is also twice its area, hence the half below.
    ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3 << " faces down";
    area += glm::cross(b - a, c - a).y * 0.5f;
  }
  // The face it vouches for to the renderer is the top face, wound up, with the tiles'
  // own corner points, and the tiles fill it.
  const std::vector<Vec3>& face = m.coverFace();
  ASSERT_EQ(face.size(), 4u);
  // Three corners of a rectangle span half of it, so the cross product without halving is the
  // whole face.
  EXPECT_NEAR(glm::cross(face[1] - face[0], face[2] - face[0]).y, area, 1e-4f);
  EXPECT_NEAR(area, 1.0f, 1e-4f);
  for (const Vec3& corner : face)
    EXPECT_NE(std::find(m.vertices().begin(), m.vertices().end(), corner), m.vertices().end());
  // The samples are open floor beyond the reach of either box, the active box's edge at x = 1.5,
  // and a corner of the inactive box.
  const float open = RelativeLuminance(Nearest(floor, {-1.5f, 3.5f}).second);
  const float foot = RelativeLuminance(Nearest(floor, {1.5f, 0.0f}).second);
  const float gone = RelativeLuminance(Nearest(floor, {-3.5f, -3.5f}).second);
  EXPECT_LT(foot, open * 0.7f) << "the obstacle's foot is darker than open floor";
  // Tile indices round down, so (-1.5, 3.5) lies in tile (-2, 3).
  EXPECT_NEAR(open, RelativeLuminance(floor.TileColor(-2, 3)), 1e-4f)
      << "the floor's own collider darkens nothing";
  EXPECT_NEAR(gone, RelativeLuminance(floor.TileColor(-4, -4)), 1e-4f)
      << "an inactive obstacle leaves no mark";

  // Tiles alternate in the checker, and stand in columns in stripes.
  EXPECT_NE(floor.TileColor(0, 0), floor.TileColor(1, 0));
  // The checker goes by whether the two indices add up to an even number: (0, 0) and (1, 1) do,
  // (1, 0) does not.
  EXPECT_EQ(floor.TileColor(0, 0), floor.TileColor(1, 1));
  // TileColor reads the pattern when called, so no rebuild is needed here. Stripes ignore the
  // second index.
  floor.pattern = FloorPattern::Stripes;
  EXPECT_EQ(floor.TileColor(3, 0), floor.TileColor(3, 7));
  EXPECT_NE(floor.TileColor(3, 0), floor.TileColor(4, 0));
}

}  // namespace
}  // namespace lk::test
