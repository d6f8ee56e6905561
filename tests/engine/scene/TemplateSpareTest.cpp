// Template instances kept as spares (Template::KeepSpares): an instance taken from the
// spares is the one building it afresh would give, and one that went changed, or whose
// classes cannot be reused, is never kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"

namespace lk {
namespace {

// Settings whose copies take memory (a long text, a list), runtime state, and what its
// creation callbacks saw.
class SpareProbe final : public Component {
  LK_COMPONENT(SpareProbe)
 public:
  static constexpr bool kReusable = true;
  std::string label;
  std::vector<float> weights;
  int count = 0;
  int hits = 0;
  int awakes = 0, enables = 0, starts = 0;
  size_t siblingsAtAwake = 0;

  static void Describe(Schema& s) {
    s.Setting("label", &SpareProbe::label)
        .Setting("weights", &SpareProbe::weights)
        .Setting("count", &SpareProbe::count)
        .State("hits", &SpareProbe::hits)
        .ReadOnly("awakes", &SpareProbe::awakes)
        .ReadOnly("enables", &SpareProbe::enables)
        .ReadOnly("starts", &SpareProbe::starts);
  }
  void Awake() override {
    ++awakes;
    siblingsAtAwake = transform().parent() ? transform().parent()->childCount() : transform().childCount();
  }
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }
};
LK_REGISTER_COMPONENT(SpareProbe)

// The same, without the promise that it can be reused.
class PlainProbe final : public Component {
  LK_COMPONENT(PlainProbe)
 public:
  int count = 0;
  static void Describe(Schema& s) { s.Setting("count", &PlainProbe::count); }
};
LK_REGISTER_COMPONENT(PlainProbe)

Template Made(const char* json) {
  Template t;
  t.name = "spare";
  t.root = Json::parse(json);
  return t;
}

const char* const kEffect = R"({
  "name": "Effect", "tag": "Effects", "layer": 3,
  "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
  "components": [{"type": "SpareProbe", "label": "a label longer than any short text", "weights": [1, 2, 3],
                  "count": 4}],
  "children": [
    {"name": "Spark", "components": [{"type": "SpareProbe", "count": 7, "enabled": false}]},
    {"name": "Glow", "active": false, "transform": {"rotation": [0, 90, 0]},
     "components": [{"type": "SpareProbe", "label": "glow"}],
     "children": [{"name": "Halo", "components": [{"type": "SpareProbe"}]}]}
  ]
})";

// Everything a script or a rule can read of the world's objects, in creation order.
std::string Dump(const World& world) {
  std::string out;
  for (GameObject* go : world.AllObjects()) {
    const Transform& t = go->transform();
    out += go->name() + " tag=" + go->tag() + " layer=" + std::to_string(go->layer()) +
           " active=" + std::to_string(go->activeSelf()) + std::to_string(go->activeInHierarchy()) +
           " parent=" + (t.parent() ? t.parent()->gameObject().name() : "-") + " at=" +
           Json(std::vector<float>{t.localPosition().x, t.localPosition().y, t.localPosition().z,
                                   t.localRotation().w, t.localRotation().y, t.localScale().x})
               .dump() +
           "\n";
    for (const auto& c : go->components()) {
      out += std::string("  ") + c->TypeName() + " enabled=" + std::to_string(c->enabled());
      for (const FieldDesc& f : c->schema().fields()) out += " " + f.name + "=" + f.get(*c).dump();
      if (auto* p = dynamic_cast<SpareProbe*>(c.get()))
        out += " siblings=" + std::to_string(p->siblingsAtAwake);
      out += "\n";
    }
  }
  return out;
}

SpareProbe& ProbeOf(GameObject& go) { return *go.GetComponent<SpareProbe>(); }

// The same story in two worlds, one building every instance from the description and
// one keeping spares: instances come, are played with (runtime state, a setting, a
// child switched on), go, and come back, among objects made meanwhile.
TEST(TemplateSpareTest, ASpareIsTheInstanceBuildingWouldGive) {
  const Template tmpl = Made(kEffect);
  World built, kept;
  EXPECT_EQ(tmpl.KeepSpares(kept, 2), 2u);
  EXPECT_EQ(kept.SpareCount(tmpl.spareKey()), 2u);
  EXPECT_TRUE(kept.AllObjects().empty());  // spares are no objects of the world
  for (World* w : {&built, &kept}) {
    World& world = *w;
    world.CreateObject("Before");
    GameObject* first = tmpl.Instantiate(world);
    GameObject* second = tmpl.Instantiate(world, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(first && second);
    world.Step(1.0f / 60);
    ProbeOf(*first).hits = 9;
    ProbeOf(*first).weights.assign(40, 1.0f);
    ProbeOf(*first).label = "changed while it lived";
    first->transform().Find("Glow")->gameObject().SetActive(true);
    first->transform().Find("Spark")->gameObject().SetName("Renamed");
    world.Destroy(first);
    world.Step(1.0f / 60);
    world.CreateObject("Between");
    GameObject* third = tmpl.Instantiate(world, &second->transform());
    ASSERT_NE(third, nullptr);
    world.Step(1.0f / 60);
  }
  EXPECT_EQ(kept.SpareCount(tmpl.spareKey()), 0u);  // two taken, the first back, and taken again
  EXPECT_EQ(Dump(kept), Dump(built));
  EXPECT_NE(Dump(kept).find("starts=1"), std::string::npos);
}

TEST(TemplateSpareTest, HandlesToAnInstanceThatWentStayGoneWhenItsSpareComesBack) {
  const Template tmpl = Made(kEffect);
  World world;
  tmpl.KeepSpares(world, 1);
  GameObject* first = tmpl.Instantiate(world);
  ASSERT_NE(first, nullptr);
  Ref<GameObject> object = first;
  Ref<SpareProbe> probe = &ProbeOf(*first);
  Ref<Transform> child = first->transform().Find("Spark");
  world.Destroy(first);
  world.Step(1.0f / 60);
  GameObject* again = tmpl.Instantiate(world);
  ASSERT_EQ(again, first);  // the same object, made afresh
  EXPECT_FALSE(object.valid());
  EXPECT_FALSE(probe.valid());
  EXPECT_FALSE(child.valid());
  EXPECT_TRUE(Ref<GameObject>(again).valid());
  EXPECT_EQ(ProbeOf(*again).awakes, 1);
}

// An instance that went changed in shape is freed, not kept; the next is built and the
// count kept does not move.
TEST(TemplateSpareTest, AnInstanceChangedInShapeIsNotKept) {
  const Template tmpl = Made(kEffect);
  struct Change {
    const char* what;
    void (*apply)(World&, GameObject&);
  };
  const Change changes[] = {
      {"a component added", [](World&, GameObject& go) { go.AddComponent<SpareProbe>(); }},
      {"a component removed", [](World& w, GameObject& go) { w.Destroy(go.GetComponent<SpareProbe>()); }},
      {"a child added", [](World& w, GameObject& go) { w.CreateObject("Extra", &go.transform()); }},
      {"a child taken away",
       [](World&, GameObject& go) { go.transform().Find("Spark")->SetParent(nullptr); }},
      {"a child destroyed",
       [](World& w, GameObject& go) { w.Destroy(&go.transform().Find("Glow")->gameObject()); }},
  };
  for (const Change& change : changes) {
    World world;
    tmpl.KeepSpares(world, 1);
    GameObject* go = tmpl.Instantiate(world);
    ASSERT_NE(go, nullptr) << change.what;
    change.apply(world, *go);
    world.Step(1.0f / 60);
    world.Destroy(go);
    world.Step(1.0f / 60);
    EXPECT_EQ(world.SpareCount(tmpl.spareKey()), 0u) << change.what;
    GameObject* next = tmpl.Instantiate(world);
    ASSERT_NE(next, nullptr) << change.what;
    EXPECT_EQ(next->transform().childCount(), 2u) << change.what;
    EXPECT_EQ(ProbeOf(*next).label, "a label longer than any short text") << change.what;
  }
}

TEST(TemplateSpareTest, TemplatesOfClassesThatCannotBeReusedKeepNoSpares) {
  const Template tmpl = Made(R"({"name": "Plain", "components": [{"type": "PlainProbe", "count": 2}]})");
  World world;
  EXPECT_EQ(tmpl.KeepSpares(world, 3), 0u);
  EXPECT_TRUE(world.AllObjects().empty());
  GameObject* go = tmpl.Instantiate(world);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->GetComponent<PlainProbe>()->count, 2);
  world.Destroy(go);
  world.Step(1.0f / 60);
  EXPECT_EQ(world.SpareCount(tmpl.spareKey()), 0u);
  EXPECT_TRUE(world.AllObjects().empty());
}

}  // namespace
}  // namespace lk
