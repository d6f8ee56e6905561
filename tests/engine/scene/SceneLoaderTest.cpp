/*
 * Loads scene and template fixtures from disk, or scenes written inline as JSON, into a World and
 * checks the objects, settings, references and error texts that come out. SceneProbe carries the
 * bound field kinds and notes in Awake what it could see, while Spawner instantiates a template
 * from inside a running frame. Each test gets its own World, but the asset database, the layers
 * and the Awake log are shared by the whole process. The fixture therefore sets those up before a
 * test and puts the database's root back afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Layers.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"

namespace lk {
namespace {

using ::testing::HasSubstr;

// LoadProbe never sets name; the tests expect the database to fill it with the name the asset was
// asked for or added under.
struct ProbeAsset {
  static constexpr const char* kAssetKind = "probe";
  std::string name;
  int value = 0;
};

std::shared_ptr<void> LoadProbe(const std::filesystem::path&, const Json* doc, std::string& error) {
  // The comma operator stores the message first and then yields nullptr as the returned pointer,
  // so a failure always comes with its reason.
  if (!doc->contains("value")) return error = "no value", nullptr;
  auto a = std::make_shared<ProbeAsset>();
  a->value = (*doc)["value"].get<int>();
  return a;
}
// The folder and extension given here make up the path of a named asset: "missing" is looked for
// as probes/missing.json, which the miss message quotes.
LK_REGISTER_ASSET_KIND(ProbeAsset, "probes", {".json"}, LoadProbe)

std::vector<std::string>& AwakeLog() {
  // The log is one static for the whole process, so entries would leak from test to test if SetUp
  // did not clear it.
  static std::vector<std::string> log;
  return log;
}

// Every field kind the loader binds, and what was visible when Awake ran.
class SceneProbe : public Component {
  LK_COMPONENT(SceneProbe)
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  bool flag = false;
  Vec3 offset{0};
  Quat turn{1, 0, 0, 0};
  Ref<GameObject> target;
  Ref<Transform> anchor;
  Ref<SceneProbe> peer;
  std::vector<Ref<GameObject>> list;
  std::shared_ptr<ProbeAsset> asset;
  int hits = 0;  // runtime state: the script may set it, scene data may not
  // -1 means Awake has not run. The default of count is 0, so a 0 here would instead mean that
  // Awake ran before the settings were applied.
  int awakeCount = -1;
  bool awakeSawTarget = false;

  static void Describe(Schema& s) {
    // Only names given to Setting may be written in scene data. The bad_runtime_state and
    // bad_read_only scenes try hits and awakeCount and expect a different message for each.
    // awakeSawTarget is not described at all; the tests read the member directly.
    s.Setting("count", &SceneProbe::count)
        .Setting("speed", &SceneProbe::speed)
        .Setting("label", &SceneProbe::label)
        .Setting("flag", &SceneProbe::flag)
        .Setting("offset", &SceneProbe::offset)
        .Setting("turn", &SceneProbe::turn)
        .Setting("target", &SceneProbe::target)
        .Setting("anchor", &SceneProbe::anchor)
        .Setting("peer", &SceneProbe::peer)
        .Setting("list", &SceneProbe::list)
        .Setting("asset", &SceneProbe::asset)
        .State("hits", &SceneProbe::hits)
        .ReadOnly("awakeCount", &SceneProbe::awakeCount);
  }
  void Awake() override {
    // A copy taken at this moment keeps the evidence: if the loader applied settings after waking
    // the object, count would end up as 7 but awakeCount would stay 0.
    awakeCount = count;
    awakeSawTarget = target.valid();
    AwakeLog().push_back(gameObject().name() + ":" + label);
  }
};
LK_REGISTER_COMPONENT(SceneProbe)

// Spawns one instance of its template in its first Update, in the middle of a frame.
class Spawner : public Component {
  LK_COMPONENT(Spawner)
 public:
  std::shared_ptr<Template> effect;
  Ref<GameObject> spawned;
  bool tried = false;
  static void Describe(Schema& s) { s.Setting("effect", &Spawner::effect); }
  void Update() override {
    if (tried || !effect) return;
    // Set before the attempt, so an Instantiate that fails is not repeated on the next frame. A
    // missing effect does not use up the attempt.
    tried = true;
    spawned = effect->Instantiate(world(), Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  }
};
LK_REGISTER_COMPONENT(Spawner)

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = AssetDatabase::Instance().root();
    // The path is built from the source directory, so the fixtures are found whatever the working
    // directory is. Setting the root also makes the database read files again, so a test does not
    // see file assets cached by an earlier one.
    AssetDatabase::Instance().SetRoot(std::filesystem::path(LOOKOUT_SOURCE_DIR) /
                                      "tests/engine/scene/fixtures");
    Layers::ResetToDefaults();
    AwakeLog().clear();
  }
  // GoogleTest runs this even when an ASSERT has left the test body early, so the shared database
  // gets its old root back in either case.
  void TearDown() override { AssetDatabase::Instance().SetRoot(previousRoot_); }

  bool Load(const std::string& scene) { return SceneLoader::LoadScene(world, scene, error); }
  // Passing true includes inactive objects, which the tests need for "Arena/Wall 2" and the
  // switched-off Eyes.
  GameObject* Find(const std::string& path) { return world.Find(path, true); }
  // Null is passed through, so a lookup that found no object gives a null probe rather than a
  // crash inside this helper.
  static SceneProbe* Probe(GameObject* go) { return go ? go->GetComponent<SceneProbe>() : nullptr; }

  World world;
  std::string error;
  std::filesystem::path previousRoot_;
};

TEST_F(SceneLoaderTest, BuildsObjectsWithHierarchyAndSettings) {
  ASSERT_TRUE(Load("basic")) << error;

  GameObject* arena = Find("Arena");
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->tag(), "Level");
  EXPECT_EQ(arena->layer(), Layers::NameToLayer("Obstacles"));
  EXPECT_FLOAT_EQ(arena->transform().localPosition().z, 3.0f);
  EXPECT_NEAR(arena->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_FLOAT_EQ(arena->transform().localScale().x, 2.0f);
  ASSERT_EQ(arena->transform().childCount(), 2u);
  EXPECT_EQ(arena->transform().GetChild(0)->gameObject().name(), "Wall 1");

  GameObject* wall2 = Find("Arena/Wall 2");
  ASSERT_NE(wall2, nullptr);
  EXPECT_FALSE(wall2->activeSelf());
  EXPECT_EQ(wall2->layer(), 10);
  EXPECT_FALSE(Probe(wall2)->enabled());
  // Creation callbacks wait until an inactive object first becomes active.
  EXPECT_EQ(Probe(wall2)->awakeCount, -1);

  SceneProbe* m = Probe(Find("Manager"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->count, 7);
  EXPECT_FLOAT_EQ(m->speed, 0.5f);
  EXPECT_EQ(m->label, "manager");
  EXPECT_TRUE(m->flag);
  EXPECT_FLOAT_EQ(m->offset.z, -1.0f);
  EXPECT_NEAR(EulerAngles(m->turn).y, 45.0f, 1e-3f);
  // wall2 is inactive, so this also shows that a reference may point at an object that has not
  // woken yet.
  EXPECT_EQ(m->target.get(), wall2);
  EXPECT_EQ(m->anchor.get(), &arena->transform());
  EXPECT_EQ(m->peer.get(), Probe(Find("Arena/Wall 1")));
  // A reference to an object further down the file (and inside a template instance).
  ASSERT_EQ(m->list.size(), 2u);
  EXPECT_EQ(m->list[0].get(), arena);
  EXPECT_EQ(m->list[1].get(), Find("Player/Body"));
  ASSERT_NE(m->asset, nullptr);
  EXPECT_EQ(m->asset->name, "red");
  EXPECT_EQ(m->asset->value, 42);

  // Awake ran after settings and references were in place, in creation order.
  EXPECT_EQ(m->awakeCount, 7);
  EXPECT_TRUE(m->awakeSawTarget);
  // Only a lower bound, because probes elsewhere in the scene may add entries after these two.
  // Wall 2 is created between them in the hierarchy but leaves no entry, being inactive.
  ASSERT_GE(AwakeLog().size(), 2u);
  EXPECT_EQ(AwakeLog()[0], "Wall 1:first");
  EXPECT_EQ(AwakeLog()[1], "Manager:manager");
}

TEST_F(SceneLoaderTest, TemplateInstancesTakeOverridesAndResolveInsideThemselves) {
  ASSERT_TRUE(Load("basic")) << error;

  GameObject* player = Find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->tag(), "Player");                             // instance key wins
  EXPECT_EQ(player->layer(), Layers::NameToLayer("Characters"));  // template value stays
  EXPECT_FLOAT_EQ(player->transform().position().x, 5.0f);

  // The template's own probe comes first and the one added by the scene second; the checks below
  // depend on that order.
  auto probes = player->GetComponents<SceneProbe>();
  ASSERT_EQ(probes.size(), 2u);
  SceneProbe* root = probes[0];
  EXPECT_EQ(root->label, "character");
  EXPECT_FLOAT_EQ(root->speed, 3.0f);  // override
  // The template's reference resolves within the instance: here it lands on Player/Body, and in
  // the untouched instance below the same reference lands on Character/Body.
  EXPECT_EQ(root->target.get(), Find("Player/Body"));
  EXPECT_EQ(root->anchor.get(), &player->transform());
  // The extra component's reference is written in the scene and resolves from its roots.
  EXPECT_EQ(probes[1]->label, "extra");
  EXPECT_EQ(probes[1]->target.get(), Find("Manager"));
  EXPECT_NE(player->transform().Find("Hat"), nullptr);

  SceneProbe* body = Probe(Find("Player/Body"));
  EXPECT_EQ(body->label, "painted");
  EXPECT_EQ(body->asset->name, "red");
  EXPECT_EQ(body->target.get(), player);  // "" names the template root
  EXPECT_EQ(body->peer.get(), Probe(Find("Player/Body/Eyes")));
  // Switched off by this instance only. The check on Character/Body/Eyes at the end would fail if
  // overrides were written into the shared template.
  EXPECT_FALSE(Find("Player/Body/Eyes")->activeSelf());
  EXPECT_NE(Find("Player/Body/Badge"), nullptr);

  // A second, untouched instance keeps the template's values and points into itself.
  GameObject* other = Find("Character");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->tag(), "AI");
  SceneProbe* otherRoot = Probe(other);
  EXPECT_FLOAT_EQ(otherRoot->speed, 1.0f);
  EXPECT_EQ(otherRoot->target.get(), Find("Character/Body"));
  EXPECT_EQ(Probe(Find("Character/Body"))->label, "body");
  EXPECT_TRUE(Find("Character/Body/Eyes")->activeSelf());
}

TEST_F(SceneLoaderTest, BadFilesFailWithFileObjectAndFieldAndLeaveNothingBehind) {
  // Each mention must occur somewhere in the error. Long messages are split into fragments where a
  // part in between, such as the leading path of a file, is not pinned down.
  struct Case {
    const char* scene;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"bad_unknown_field",
       {"scenes/bad_unknown_field.json: object \"Arena/Wall 3\", component SceneProbe, field \"sise\": "
        "unknown field"}},
      {"bad_unknown_component",
       {"scenes/bad_unknown_component.json: object \"Arena/Wall 3\": unknown component type "
        "\"NoSuchThing\""}},
      {"bad_wrong_type",
       {"scenes/bad_wrong_type.json: object \"Arena\", component SceneProbe, field \"count\": expected an "
        "integer"}},
      {"bad_dangling",
       {"bad_dangling.json: object \"Manager\", component SceneProbe, field \"target\"", "Arena/Nowhere"}},
      // The asset's own file problem is what the author needs to see.
      {"bad_asset",
       {"bad_asset.json: object \"Manager\", component SceneProbe, field \"asset\"", "probes/bad.json:"}},
      {"bad_template_field",
       {"bad_template_field.json: object \"Arena/Guard/Body\", component SceneProbe, field \"colour\": "
        "unknown field"}},
      // Scene data writes settings only, not runtime state or read-only values, wherever it is written.
      {"bad_runtime_state",
       {"scenes/bad_runtime_state.json: object \"Arena/Wall 3\", component SceneProbe, field \"hits\": "
        "runtime state, not a setting"}},
      {"bad_read_only",
       {"scenes/bad_read_only.json: object \"Manager\", component SceneProbe, field \"awakeCount\": "
        "read-only field"}},
      {"bad_override_state",
       {"bad_override_state.json: object \"Arena/Guard/Body\", component SceneProbe, field \"hits\": "
        "runtime state, not a setting"}},
      {"bad_template_state",
       {"templates/stateful.json: object \"Stateful\", component SceneProbe, field \"hits\": runtime state, "
        "not a setting (in template instance \"Arena/Spot\" of ",
        "bad_template_state.json"}},
      {"bad_override_path", {"bad_override_path.json: object \"Guard\"", "no child \"Legs\""}},
      {"bad_layer", {"bad_layer.json: object \"Arena\", field \"layer\": no layer is named \"Lava\""}},
      {"bad_transform",
       {"bad_transform.json: object \"Arena/Wall\", transform, field \"position\": expected a list of 3 "
        "numbers"}},
      {"bad_loop", {"contains itself"}},
      {"truncated", {"scenes/truncated.json:3:", "truncated"}},
      {"no_such_scene", {"no scene \"no_such_scene\"", "scenes/no_such_scene.json"}},
  };
  // All cases load into the same world, so objects left behind by one failure would show up in its
  // own check and spoil the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Without this, a message left by the previous case could satisfy the checks of a load that
    // reported nothing.
    error.clear();
    EXPECT_FALSE(Load(c.scene));
    for (const std::string& m : c.mentions) EXPECT_THAT(error, HasSubstr(m));
    // Checked without a Step in between: a failed scene load must have removed its objects by the
    // time it returns.
    EXPECT_TRUE(world.RootObjects().empty());
    EXPECT_TRUE(AwakeLog().empty()) << "a failed load must not wake anything";
  }
}

TEST_F(SceneLoaderTest, TemplateErrorsNameTheTemplateFileAndTheInstance) {
  Json doc = Json::parse(
      R"({"objects": [{"name": "Arena", "children": [{"template": "broken_effect", "name": "B"}]}]})");
  // The document is handed over already parsed; "inline.json" is the name that errors quote for
  // it.
  EXPECT_FALSE(SceneLoader::LoadSceneJson(world, doc, "inline.json", error));
  EXPECT_THAT(
      error,
      HasSubstr("templates/broken_effect.json: object \"Broken\", component SceneProbe, field \"target\""));
  EXPECT_THAT(error, HasSubstr("instance \"Arena/B\" of inline.json"));
}

TEST_F(SceneLoaderTest, TemplateInstantiatedMidFrameWakesWithItsOwnReferences) {
  Json doc = Json::parse(
      R"({"objects": [{"name": "Spawner", "components": [{"type": "Spawner", "effect": "effect"}]}]})");
  ASSERT_TRUE(SceneLoader::LoadSceneJson(world, doc, "inline.json", error)) << error;
  // One frame has to cover the whole chain: Spawner's Update creates the instance, its references
  // are resolved, and its Awake runs.
  world.Step(1.0f / 60);
  Spawner* s = Find("Spawner")->GetComponent<Spawner>();
  ASSERT_TRUE(s->spawned.valid());
  GameObject* fx = s->spawned.get();
  EXPECT_FLOAT_EQ(fx->transform().position().y, 2.0f);
  SceneProbe* p = Probe(fx);
  EXPECT_EQ(p->target.get(), &fx->transform().Find("Spark")->gameObject());
  // Comparing the whole log also catches a probe that wakes twice.
  EXPECT_EQ(AwakeLog(), std::vector<std::string>{"Effect:effect"});

  // Two instances never share references.
  auto tmpl = AssetDatabase::Instance().Get<Template>("effect");
  // No Step follows, so the references must already be resolved when Instantiate returns.
  GameObject* second = tmpl->Instantiate(world);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Probe(second)->target.get(), &second->transform().Find("Spark")->gameObject());
}

TEST_F(SceneLoaderTest, FailedInstanceReturnsNullAndIsGoneAfterTheFrame) {
  auto tmpl = AssetDatabase::Instance().Get<Template>("broken_effect");
  // The template itself loads; its bad reference is only reported once an instance is made.
  ASSERT_NE(tmpl, nullptr);
  std::string err;
  EXPECT_EQ(tmpl->Instantiate(world, nullptr, err), nullptr);
  EXPECT_THAT(err, HasSubstr("\"Missing\""));
  EXPECT_EQ(world.Find("Broken"), nullptr);  // not active in the meantime
  // Unlike a failed scene load, a failed instance may leave objects in the world until this Step
  // removes them.
  world.Step(1.0f / 60);
  EXPECT_TRUE(world.RootObjects().empty());
  EXPECT_TRUE(AwakeLog().empty());
}

TEST_F(SceneLoaderTest, AssetDatabaseCachesNamesAndExplainsMisses) {
  auto& db = AssetDatabase::Instance();
  auto a = db.Get<ProbeAsset>("red");
  ASSERT_NE(a, nullptr);
  // Comparing shared pointers compares addresses, so this asks for the very same object and not
  // one with equal contents.
  EXPECT_EQ(a, db.Get<ProbeAsset>("red"));

  // Added assets are found before files and survive a change of root.
  auto builtin = std::make_shared<ProbeAsset>();
  builtin->value = 7;
  db.Add<ProbeAsset>("builtin/seven", builtin);
  // Setting the same root drops the cached files without changing where they are found. Since a
  // still holds the old "red", the newly read one cannot reuse its address, which makes the
  // inequality below reliable.
  db.SetRoot(db.root());
  EXPECT_EQ(db.Get<ProbeAsset>("builtin/seven"), builtin);
  EXPECT_EQ(builtin->name, "builtin/seven");
  EXPECT_NE(db.Get<ProbeAsset>("red"), a) << "a new root reads files again";

  std::string err;
  EXPECT_EQ(db.Get(typeid(ProbeAsset), "missing", err), nullptr);
  EXPECT_THAT(err, HasSubstr("no probe named \"missing\""));
  EXPECT_THAT(err, HasSubstr("probes/missing.json"));
  // From the probes folder this name leads to scenes/basic.json, a file other tests load; asking
  // for it as a probe must give null.
  EXPECT_EQ(db.Get(typeid(ProbeAsset), "../scenes/basic", err), nullptr);
  EXPECT_EQ(db.Get(typeid(ProbeAsset), "bad", err), nullptr);
  // LoadProbe never mentions a file in its message, so the path has to be added by the code that
  // calls it.
  EXPECT_THAT(err, HasSubstr("probes/bad.json:"));
}

}  // namespace
}  // namespace lk
