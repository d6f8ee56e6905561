/*
 * Checks how renderers share or copy materials, which renderers a world's render scene lists, how
 * bounds follow a transform, and how materials are read from JSON and from the assets folder. The
 * material tests rest on pointer identity: sharedMaterial() returns what is assigned, while
 * material() first replaces a shared material with an instance of the renderer's own. Objects live
 * in a local World, but the asset database is a single instance, so the test that moves its root
 * has to put it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/AssetDatabase.h"
#include "support/TempFolder.h"

namespace lk {
namespace {

TEST(Renderer, OwnMaterialIsACopyMadeOnceAndSharedOnesStayShared) {
  World w;
  auto red = std::make_shared<Material>("red", Color::Red());
  auto& a = w.CreateObject("A").AddComponent<SkinnedMeshRenderer>();
  auto& b = w.CreateObject("B").AddComponent<SkinnedMeshRenderer>();
  a.SetSharedMaterial(red);
  b.SetSharedMaterial(red);

  // The call also changes a: from here its shared material is the instance, while b still holds
  // red.
  std::shared_ptr<Material> own = a.material();
  EXPECT_NE(own, red);
  EXPECT_EQ(a.material(), own);  // copied once
  EXPECT_EQ(a.sharedMaterial(), own);
  EXPECT_EQ(own->name, "red (Instance)");
  own->color = Color::Blue();
  EXPECT_EQ(red->color, Color::Red());
  EXPECT_EQ(b.sharedMaterial(), red);

  // Assigning a shared material again and asking for an own one copies that one.
  a.SetSharedMaterial(red);
  // own is still held here, so its address can't be reused and a different pointer really means a
  // new copy. Its blue colour would also show up in the next check if the old instance were copied
  // instead of red.
  EXPECT_NE(a.material(), own);
  EXPECT_EQ(a.material()->color, Color::Red());

  // A renderer without materials still hands out something to tint.
  auto& c = w.CreateObject("C").AddComponent<MeshRenderer>();
  ASSERT_TRUE(c.material());
  EXPECT_EQ(c.materialCount(), 1u);
}

TEST(Renderer, TemplateCopySharesMaterialsUntilItAsksForItsOwn) {
  World w;
  GameObject& original = w.CreateObject("Body");
  auto& r = original.AddComponent<SkinnedMeshRenderer>();
  r.SetSharedMaterials({std::make_shared<Material>("skin"), std::make_shared<Material>("eyes")});
  // Only slot 0 gets an instance here; "eyes" stays shared until materials() is called on the
  // copy.
  auto tinted = r.material();
  tinted->color = Color::Green();

  GameObject* copy = w.Instantiate(original);
  auto* rc = copy->GetComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(rc->sharedMaterial(), tinted);  // wears the original's colour
  // The copy wears an instance that belongs to the original, so it must not count as its own. If
  // that ownership were cloned along with the pointer, the black tint below would also reach the
  // original.
  auto own = rc->material();
  EXPECT_NE(own, tinted);
  EXPECT_EQ(own->color, Color::Green());
  own->color = Color::Black();
  EXPECT_EQ(r.material()->color, Color::Green());

  // materials() copies every slot once.
  const auto& all = rc->materials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], own);
  EXPECT_EQ(all[1]->name, "eyes (Instance)");
  // With two slots, index 7 falls back to slot 1 instead of reading past the end.
  EXPECT_EQ(rc->MaterialForSubmesh(7), all[1].get());  // extra submeshes use the last slot
}

TEST(RenderScene, ListsExactlyTheLiveRenderers) {
  World w;
  RenderScene* rs = RenderScene::Of(w);
  ASSERT_TRUE(rs);
  GameObject& a = w.CreateObject("A");
  a.AddComponent<MeshFilter>().mesh = MeshBuilder::Cube();
  auto& ra = a.AddComponent<MeshRenderer>();
  GameObject& b = w.CreateObject("B");
  auto& rb = b.AddComponent<SkinnedMeshRenderer>();
  // Comparing vectors checks order and duplicates too, so a renderer registered twice would fail
  // here.
  EXPECT_EQ(rs->renderers(), (std::vector<Renderer*>{&ra, &rb}));
  EXPECT_EQ(ra.meshToDraw(), a.GetComponent<MeshFilter>()->mesh.get());
  // A skinned renderer without a mesh is still listed, so whoever draws the list must expect a
  // null mesh.
  EXPECT_EQ(rb.meshToDraw(), nullptr);

  // The two ways of leaving the list are both covered: switching off the component and
  // deactivating its object.
  ra.SetEnabled(false);
  b.SetActive(false);
  EXPECT_TRUE(rs->renderers().empty());
  ra.SetEnabled(true);
  b.SetActive(true);
  EXPECT_EQ(rs->renderers(), (std::vector<Renderer*>{&ra, &rb}));
  w.Destroy(&a);
  // The list is checked after a step, which gives the destruction time to take effect; a and ra
  // must not be used from here on.
  w.Step(0.01f);
  EXPECT_EQ(rs->renderers(), (std::vector<Renderer*>{&rb}));
}

TEST(Renderer, WorldBoundsFollowTheTransform) {
  World w;
  GameObject& go = w.CreateObject("Box");
  go.AddComponent<MeshFilter>().mesh = MeshBuilder::Box({2, 2, 2});
  auto& r = go.AddComponent<MeshRenderer>();
  go.transform().SetPosition({10, 0, 0});
  go.transform().SetLocalScale({1, 3, 1});
  Bounds b = r.worldBounds();
  EXPECT_NEAR(b.center.x, 10.0f, 1e-5f);
  // The box is 2 high and scaled by 3, so its world height is 6.
  EXPECT_NEAR(b.size().y, 6.0f, 1e-5f);
}

TEST(Material, FromJson) {
  struct Case {
    const char* json;
    const char* error;
    Color color;
    ShaderKind shader;
    int queue;
  };
  // A null error marks a case that must load; in the others only the message counts and the
  // remaining fields are fillers. The queue follows the shader, 2000 for lit and 3000 for
  // transparent, unless renderQueue is given, as 2500 is for unlit. Three colour elements leave
  // alpha at 1, and the hex alpha 80 is 128 of 255.
  const Case cases[] = {
      {R"({})", nullptr, Color::White(), ShaderKind::Lit, 2000},
      {R"({"color": [1, 0, 0, 0.5], "shader": "transparent"})",
       nullptr,
       {1, 0, 0, 0.5f},
       ShaderKind::Transparent,
       3000},
      {R"({"color": [0, 1, 0], "shader": "Unlit", "renderQueue": 2500})", nullptr, Color::Green(),
       ShaderKind::Unlit, 2500},
      {R"({"color": "#ff000080"})", nullptr, {1, 0, 0, 128 / 255.0f}, ShaderKind::Lit, 2000},
      {R"({"color": "red"})", "\"color\"", {}, ShaderKind::Lit, 0},
      {R"({"shader": "glass"})",
       "expected one of \"lit\", \"unlit\", \"transparent\"",
       {},
       ShaderKind::Lit,
       0},
      {R"({"colour": [1, 1, 1]})", "unknown material key \"colour\"", {}, ShaderKind::Lit, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    auto m = Material::FromJson(Json::parse(c.json), error);
    if (c.error) {
      EXPECT_FALSE(m);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->color, c.color);
    EXPECT_EQ(m->shader, c.shader);
    EXPECT_EQ(m->EffectiveRenderQueue(), c.queue);
    EXPECT_EQ(m->IsTransparent(), c.queue >= 3000);
  }
}

TEST(Material, LoadsFromTheAssetsFolderByName) {
  const support::TempFolder temp("lookout-material");
  const std::filesystem::path& dir = temp.path();
  std::filesystem::create_directories(dir / "materials" / "characters");
  std::ofstream(dir / "materials" / "characters" / "red.json") << R"({"color": [1, 0, 0, 1]})";
  AssetDatabase& db = AssetDatabase::Instance();
  auto before = db.root();
  db.SetRoot(dir);
  auto m = db.Get<Material>("characters/red");
  // The root goes back before the assertions, because a failing ASSERT_TRUE returns at once and
  // would leave later tests with this folder.
  db.SetRoot(before);
  ASSERT_TRUE(m);
  // The JSON holds no name, so the material takes the one it was requested by, subfolder included.
  EXPECT_EQ(m->name, "characters/red");
  EXPECT_EQ(m->color, Color::Red());
}

}  // namespace
}  // namespace lk
