// Per-platform character models: which mesh every body and dummy gets, and what goes
// into the body's second material slot, on each platform and with each desktop flag.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/ModelInit.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using test::GameSceneTest;

// Builds small characters by hand, so the rules can be tested apart from the shipped scene, which
// the last test loads.
class ModelInitTest : public GameSceneTest {
 protected:
  // A character laid out as the rules read it: body on child 0, the dummy's renderer
  // at child 0 of child 0 of child 4.
  GameObject& Character(const std::string& name) {
    GameObject& go = world->CreateObject(name);
    world->CreateObject("Body", &go.transform())
        .AddComponent<SkinnedMeshRenderer>()
        .SetSharedMaterials(
            {std::make_shared<Material>(name + " colour"), std::make_shared<Material>("trim")});
    // These three exist to fill child places 1 to 3, so that the cage lands at 4. Adding or
    // reordering children here breaks both the lookups below and the rules under test.
    for (const char* n : {"FOV Visual", "Hats", "Weapons"}) world->CreateObject(n, &go.transform());
    GameObject& cage = world->CreateObject("Cage", &go.transform());
    GameObject& dummy = world->CreateObject("Dummy", &cage.transform());
    world->CreateObject("Dummy Body", &dummy.transform()).AddComponent<SkinnedMeshRenderer>();
    return go;
  }
  static SkinnedMeshRenderer& Body(GameObject& c) {
    return *c.transform().GetChild(0)->gameObject().GetComponent<SkinnedMeshRenderer>();
  }
  // Follows the same path of indices as Character lays out. It checks nothing on the way, so it
  // must not be used on a character of another shape.
  static SkinnedMeshRenderer& DummyBody(GameObject& c) {
    return *c.transform()
                .GetChild(4)
                ->GetChild(0)
                ->GetChild(0)
                ->gameObject()
                .GetComponent<SkinnedMeshRenderer>();
  }

  // The two meshes are separate objects with no names, so the tests tell them apart by pointer.
  // Nothing is dressed yet: flags and characters can still be changed until the first frame runs.
  ModelInit& MakeModelInit() {
    ModelInit& m = Make<ModelInit>("Model Init");
    m.playerCharacter = &Character("Player");
    for (const char* n : {"AI 1", "AI 2"}) m.agentCharacters.emplace_back(&Character(n));
    m.androidMesh = std::make_shared<Mesh>();
    m.iosMesh = std::make_shared<Mesh>();
    m.iosMat = std::make_shared<Material>("ios");
    return m;
  }
};

TEST_F(ModelInitTest, EachPlatformAndFlagGetsItsMeshAndSecondMaterial) {
  struct Case {
    PlatformKind platform;
    bool androidModels, iosModels;
    bool ios;  // the iOS mesh and material, else the Android mesh and an empty slot 1
  };
  // On a phone the flags change nothing. On desktop iosModels alone decides, even with
  // androidModels set too, and with neither flag the Android set is used.
  const Case cases[] = {
      {PlatformKind::Android, false, false, false}, {PlatformKind::Android, true, true, false},
      {PlatformKind::Ios, false, false, true},      {PlatformKind::Ios, true, false, true},
      {PlatformKind::Desktop, false, false, false}, {PlatformKind::Desktop, true, false, false},
      {PlatformKind::Desktop, false, true, true},   {PlatformKind::Desktop, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(PlatformName(c.platform)) + (c.androidModels ? " androidModels" : "") +
                 (c.iosModels ? " iosModels" : ""));
    NewScene();
    // The platform and both flags have to be in place before the frame below, in which the set-up
    // reads them.
    Platform().platform = c.platform;
    ModelInit& m = MakeModelInit();
    m.androidModels = c.androidModels;
    m.iosModels = c.iosModels;
    std::vector<GameObject*> everyone = {m.playerCharacter.get()};
    for (auto& a : m.agentCharacters) everyone.push_back(a.get());
    std::vector<std::shared_ptr<Material>> colours;
    // Taken before the set-up runs, so that slot 0 can be compared with the very object it held.
    for (GameObject* ch : everyone) colours.push_back(Body(*ch).sharedMaterial());
    Frames(1);

    for (size_t i = 0; i < everyone.size(); ++i) {
      SCOPED_TRACE(everyone[i]->name());
      SkinnedMeshRenderer& body = Body(*everyone[i]);
      SkinnedMeshRenderer& dummy = DummyBody(*everyone[i]);
      EXPECT_EQ(body.sharedMesh, c.ios ? m.iosMesh : m.androidMesh);
      EXPECT_EQ(dummy.sharedMesh, body.sharedMesh);
      // Still two slots on Android, where the "trim" material is cleared to null and not removed.
      ASSERT_EQ(body.materialCount(), 2u);
      EXPECT_EQ(body.GetSharedMaterial(0), colours[i]) << "the colour stays, the very material";
      EXPECT_EQ(body.GetSharedMaterial(1), c.ios ? m.iosMat : nullptr);
      // The dummy starts without materials, so a match means that it took over the body's whole
      // list, colour included.
      EXPECT_EQ(dummy.sharedMaterials(), body.sharedMaterials());
    }
  }
}

// A body with one slot gets a second; a character laid out otherwise, or gone, is
// passed over and the rest are still dressed.
TEST_F(ModelInitTest, OddCharactersArePassedOverAndASingleSlotGrows) {
  Platform().platform = PlatformKind::Ios;
  ModelInit& m = MakeModelInit();
  GameObject& bare = world->CreateObject("Bare");
  // With a body but no child 4 this character has no dummy to reach. It is left alone altogether,
  // and even its body gets no mesh.
  world->CreateObject("Body", &bare.transform()).AddComponent<SkinnedMeshRenderer>();
  GameObject& gone = Character("Gone");
  // Both odd ones go in front of the good agents, so a set-up that stopped at the first of them
  // would leave the others undressed and fail below.
  m.agentCharacters.insert(m.agentCharacters.begin(), {Ref<GameObject>(&bare), Ref<GameObject>(&gone)});
  world->Destroy(&gone);
  Body(*m.playerCharacter).SetSharedMaterials({std::make_shared<Material>("white")});
  // Holds the set-up back for a frame; otherwise it could run while the destroyed character was
  // still there.
  m.gameObject().SetActive(false);
  Frames(1);  // the destroy lands before the set-up runs
  ASSERT_FALSE(m.agentCharacters[1].valid());
  m.gameObject().SetActive(true);
  Frames(1);

  EXPECT_EQ(bare.transform().GetChild(0)->gameObject().GetComponent<SkinnedMeshRenderer>()->sharedMesh,
            nullptr);
  for (auto& a : m.agentCharacters) {
    // Skips the dead reference and the bare character, which leaves the two agents that must be
    // dressed.
    if (a && a.get() != &bare) {
      EXPECT_EQ(Body(*a).sharedMesh, m.iosMesh) << a->name();
    }
  }
  SkinnedMeshRenderer& player = Body(*m.playerCharacter);
  // The player came in with "white" alone. The list has to grow to two with that colour still in
  // slot 0.
  ASSERT_EQ(player.materialCount(), 2u);
  EXPECT_EQ(player.GetSharedMaterial(0)->name, "white");
  EXPECT_EQ(player.GetSharedMaterial(1), m.iosMat);
}

// The shipped scene dresses its player and agents; on iOS with the iOS set.
TEST_F(ModelInitTest, TheShippedSceneDressesEveryCharacterForThePlatform) {
  for (PlatformKind platform : {PlatformKind::Android, PlatformKind::Ios, PlatformKind::Desktop}) {
    SCOPED_TRACE(PlatformName(platform));
    NewScene();
    // Set after the new scene and before loading, so the characters are dressed for this platform
    // from their first frame.
    Platform().platform = platform;
    LoadGame();
    const bool ios = platform == PlatformKind::Ios;
    for (const char* name : {"Player", "AI 1", "AI 8"}) {
      SCOPED_TRACE(name);
      GameObject& c = Object(name);
      EXPECT_EQ(Body(c).sharedMesh->name, ios ? "characters/body_ios" : "characters/body");
      EXPECT_EQ(DummyBody(c).sharedMesh, Body(c).sharedMesh);
      // An empty second slot is turned into an empty name, so the Android set and a missing
      // material compare alike.
      EXPECT_EQ(Body(c).GetSharedMaterial(1) ? Body(c).GetSharedMaterial(1)->name : "",
                ios ? "characters/ios_trim" : "");
    }
    EXPECT_EQ(Body(Object("Player")).GetSharedMaterial(0)->name, "characters/white");
    EXPECT_EQ(Body(Object("AI 2")).GetSharedMaterial(0)->name, "characters/red")
        << "the colour given at start stays";
  }
}

}  // namespace
}  // namespace lk
