// The frame visits only the components that run, in creation order, however they
// start, stop and restart while a pass is running.
#include <gtest/gtest.h>

#include "tests/engine/core/TestComponents.h"

namespace lk {
namespace {

using test::Recorder;
using Journal = std::vector<std::string>;

// In its Update, switches other components on or off.
struct Switcher : Component {
  LK_COMPONENT(Switcher)
 public:
  std::vector<Component*> disable, enable;
  std::vector<GameObject*> deactivate;
  void Update() override {
    for (Component* c : disable) c->SetEnabled(false);
    for (Component* c : enable) c->SetEnabled(true);
    for (GameObject* g : deactivate) g->SetActive(false);
    disable.clear();
    enable.clear();
    deactivate.clear();
  }
};

// Has no per-frame pass at all.
struct Still : Component {
  LK_COMPONENT(Still)
 public:
  int starts = 0;
  void Start() override { ++starts; }
};

int Updates(const Journal& j, const std::string& name) {
  return static_cast<int>(std::count(j.begin(), j.end(), name + ".Update"));
}

TEST(FramePasses, ChangesDuringAPassActAsInCreationOrder) {
  Journal j;
  World w;
  auto make = [&](const char* n) -> Recorder& {
    auto& r = w.CreateObject(n).AddComponent<Recorder>();
    r.journal = &j;
    return r;
  };
  Recorder& early = make("Early");  // off, switched on by a later component: waits a frame
  auto& sw = w.CreateObject("Switcher").AddComponent<Switcher>();
  Recorder& late = make("Late");  // off, switched on by an earlier one: runs this frame
  Recorder& stopped = make("Stopped");
  Recorder& hidden = make("Hidden");
  Recorder& flicker = make("Flicker");  // off and on again before its turn: runs
  w.Step(0.1f);
  early.SetEnabled(false);
  late.SetEnabled(false);
  j.clear();

  sw.enable = {&early, &late, &flicker};
  sw.disable = {&stopped, &flicker};
  sw.deactivate = {&hidden.gameObject()};
  w.Step(0.1f);
  EXPECT_EQ(Updates(j, "Early"), 0);
  EXPECT_EQ(Updates(j, "Late"), 1);
  EXPECT_EQ(Updates(j, "Stopped"), 0);
  EXPECT_EQ(Updates(j, "Hidden"), 0);
  EXPECT_EQ(Updates(j, "Flicker"), 1);

  j.clear();
  w.Step(0.1f);
  EXPECT_EQ(j, (Journal{"Early.Update", "Late.Update", "Flicker.Update", "Early.LateUpdate",
                        "Late.LateUpdate", "Flicker.LateUpdate"}));
}

TEST(FramePasses, OnlyComponentsThatRunAreVisited) {
  World w;
  GameObject& root = w.CreateObject("Character");
  for (int i = 0; i < 10; ++i) {
    GameObject& hat = w.CreateObject("Hat " + std::to_string(i), &root.transform());
    hat.AddComponent<Recorder>();
    hat.SetActive(i == 3);  // one variant worn, the others inactive
  }
  auto& still = root.AddComponent<Still>();
  w.Step(0.1f);
  EXPECT_EQ(still.starts, 1);
  EXPECT_EQ(w.updateCount(), 1u);  // the worn hat; the still component has no pass
  EXPECT_EQ(w.lateUpdateCount(), 1u);

  w.Find("Character/Hat 5", true)->SetActive(true);
  w.Step(0.1f);
  EXPECT_EQ(w.updateCount(), 2u);
  root.SetActive(false);
  EXPECT_EQ(w.updateCount(), 0u);
  root.SetActive(true);
  w.DestroyImmediate(w.Find("Character/Hat 3"));
  EXPECT_EQ(w.updateCount(), 1u);
}

}  // namespace
}  // namespace lk
