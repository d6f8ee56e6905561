/*
 * Drives a World by hand, one Step per frame, and checks what its objects can rely on: callback
 * order, deferred destruction, copying, scene reloads, lookups and game time. Most lifecycle tests
 * attach a journal to a Recorder and compare the whole sequence of calls. Small local components
 * act from inside a frame, where the timing rules matter. Handles are read both before and after a
 * Step, since destruction and requested loads take effect at the end of the frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "tests/engine/core/TestComponents.h"

namespace lk {
namespace {

using test::Recorder;
using Journal = std::vector<std::string>;

// Builds a scene of two objects through the world's scene loader, as scene data would.
struct LoadedScene {
  Journal journal;  // outlives the world, whose shutdown still writes to it
  World world;
  // The load happens in the constructor, so the four creation entries are already in the journal
  // when a test body starts.
  LoadedScene() {
    // The loader keeps this, so the fixture must stay where it was built.
    world.SetSceneLoader([this](World& w, const std::string&) {
      for (const char* n : {"A", "B"}) {
        GameObject& go = w.CreateObject(n);
        // Attaching the journal after AddComponent is early enough here, because creation
        // callbacks wait for the end of the load.
        go.AddComponent<Recorder>().journal = &journal;
      }
      return true;
    });
    world.LoadSceneNow("two");
  }
};

TEST(WorldLifecycle, EveryCreationBeforeAnySceneStartAndUpdatesInFrameOrder) {
  LoadedScene s;
  // Creation callbacks run at the end of the load, for every object, before any start.
  EXPECT_EQ(s.journal, (Journal{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  s.journal.clear();
  // A single step runs each phase over both objects before the next phase begins, so B.Start comes
  // before A.Update.
  s.world.Step(1.0f / 60);
  EXPECT_EQ(s.journal,
            (Journal{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST(WorldLifecycle, InactiveObjectWakesOnFirstActivationAndGetsNoFrames) {
  Journal j;
  World w;
  GameObject& go = w.CreateObject("Hidden");
  // Deactivating first holds back Awake, which leaves time to attach the journal before any
  // callback runs.
  go.SetActive(false);
  go.AddComponent<Recorder>().journal = &j;
  w.Step(0.1f);
  EXPECT_TRUE(j.empty());
  go.SetActive(true);
  EXPECT_EQ(j, (Journal{"Hidden.Awake", "Hidden.OnEnable"}));
  w.Step(0.1f);
  go.SetActive(false);
  // This step falls after deactivation and must add nothing, so the journal ends with OnDisable.
  w.Step(0.1f);
  EXPECT_EQ(j, (Journal{"Hidden.Awake", "Hidden.OnEnable", "Hidden.Start", "Hidden.Update",
                        "Hidden.LateUpdate", "Hidden.OnDisable"}));
}

TEST(WorldLifecycle, ParentDeactivationReachesChildrenButKeepsTheirOwnFlag) {
  World w;
  GameObject& parent = w.CreateObject("P");
  GameObject& child = w.CreateObject("C", &parent.transform());
  parent.SetActive(false);
  // The child's own flag stays true while its effective state follows the parent, which is why
  // reactivating the parent is enough to bring it back.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
}

// A component that destroys the victim during its update and checks the handle right after.
struct Killer : Component {
  LK_COMPONENT(Killer)
 public:
  Ref<GameObject> target;
  bool validAfterDestroy = false;
  void Update() override {
    // Once the target is gone the handle tests false, so later frames do nothing and leave
    // validAfterDestroy as it was.
    if (!target) return;
    world().Destroy(target.get());
    validAfterDestroy = target.valid();
  }
};

TEST(WorldDestroy, HandleReportsGoneAtTheEndOfTheFrameNotBefore) {
  Journal j;
  World w;
  GameObject& go = w.CreateObject("Victim");
  GameObject& child = w.CreateObject("Child", &go.transform());
  // The recorder sits on the child, not on the destroyed object, to show that destruction reaches
  // the whole subtree.
  child.AddComponent<Recorder>().journal = &j;
  Ref<GameObject> ref(&go);
  Ref<Recorder> childRef(child.GetComponent<Recorder>());

  auto& killer = w.CreateObject("Killer").AddComponent<Killer>();
  killer.target = ref;
  w.Step(0.1f);
  EXPECT_TRUE(killer.validAfterDestroy);
  EXPECT_FALSE(ref.valid());
  EXPECT_FALSE(childRef.valid());
  EXPECT_EQ(ref.get(), nullptr);
  // Just the last entry is checked, so the test does not depend on the calls before it.
  EXPECT_EQ(j.back(), "Child.OnDestroy");
  EXPECT_EQ(w.Find("Victim"), nullptr);
}

TEST(WorldDestroy, DestroyedComponentGoesButItsObjectStays) {
  World w;
  GameObject& go = w.CreateObject("Holder");
  Ref<Recorder> r(&go.AddComponent<Recorder>());
  w.Destroy(r.get());
  // The delay also applies to a Destroy made between frames: the handle holds until the next step
  // ends.
  EXPECT_TRUE(r.valid());
  w.Step(0.1f);
  EXPECT_FALSE(r.valid());
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(&go).valid());
}

TEST(WorldDestroy, SlotReuseNeverRevivesAnOldHandle) {
  World w;
  Ref<GameObject> old(&w.CreateObject("Old"));
  w.Destroy(old.get());
  w.Step(0.1f);
  // New objects give the freed slot a chance to be taken again. A handle that remembered only its
  // slot would then look valid.
  for (int i = 0; i < 4; ++i) w.CreateObject("New");
  EXPECT_FALSE(old.valid());
}

TEST(WorldTemplates, CopyRemapsInternalReferencesAndKeepsExternalOnes) {
  World w;
  GameObject& outside = w.CreateObject("Outside");
  GameObject& root = w.CreateObject("Root");
  GameObject& body = w.CreateObject("Body", &root.transform());
  auto& rec = root.AddComponent<Recorder>();
  rec.value = 7;
  rec.link = &body;
  rec.linkTransform = &body.transform();
  // One target inside the copied tree, one outside it and the root itself. In the copy the first
  // and last must point to the new objects, while the outside one is kept.
  rec.links = {&body, &outside, &root};

  GameObject* copy = w.Instantiate(root, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  auto* copied = copy->GetComponent<Recorder>();
  ASSERT_NE(copied, nullptr);
  GameObject* copyBody = &copy->transform().GetChild(0)->gameObject();
  EXPECT_NE(copyBody, &body);
  EXPECT_EQ(copied->value, 7);
  EXPECT_EQ(copied->link.get(), copyBody);
  EXPECT_EQ(copied->linkTransform.get(), &copyBody->transform());
  EXPECT_EQ(copied->links[0].get(), copyBody);
  EXPECT_EQ(copied->links[1].get(), &outside);
  EXPECT_EQ(copied->links[2].get(), copy);
  EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
  // The original is untouched.
  EXPECT_EQ(rec.link.get(), &body);
}

TEST(WorldScenes, ReloadKeepsExactlyTheSurvivorsAndRecreatesTheRest) {
  World w;
  int loads = 0;
  // The loader ignores the scene name and counts its runs, so a reload shows as a second call.
  w.SetSceneLoader([&](World& world, const std::string&) {
    ++loads;
    world.CreateObject("Level");
    world.CreateObject("Manager");
    return true;
  });
  w.LoadSceneNow("game");
  // The loader does not make this object, so finding it after the reload proves that it survived.
  GameObject* service = &w.CreateObject("Service");
  w.DontDestroyOnLoad(service);
  Ref<GameObject> serviceRef(service);
  Ref<GameObject> levelRef(w.Find("Level"));

  w.RequestSceneLoad("game");
  EXPECT_TRUE(levelRef.valid());  // the load happens at the end of the frame
  w.Step(0.1f);
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(serviceRef.valid());
  EXPECT_FALSE(levelRef.valid());
  ASSERT_NE(w.Find("Level"), nullptr);
  // For an object that is gone get() gives null, which would make this check pass trivially; raw()
  // is compared instead.
  EXPECT_NE(w.Find("Level"), levelRef.raw());
  std::vector<std::string> roots;
  for (GameObject* g : w.RootObjects()) roots.push_back(g->name());
  // Sorted so that the check covers which roots exist and how many, not their order.
  std::sort(roots.begin(), roots.end());
  EXPECT_EQ(roots, (std::vector<std::string>{"Level", "Manager", "Service"}));
}

TEST(WorldLookups, ByTagTypeAndChildInCreationOrder) {
  World w;
  GameObject& a = w.CreateObject("AI 1");
  GameObject& b = w.CreateObject("AI 2");
  GameObject& hidden = w.CreateObject("AI 3");
  for (GameObject* g : {&a, &b, &hidden}) g->SetTag("AI");
  // The hidden object has the tag too but is inactive, so the tag search below must leave it out.
  hidden.SetActive(false);
  GameObject& hat = w.CreateObject("Hat", &b.transform());
  hat.AddComponent<Recorder>();
  EXPECT_EQ(w.FindGameObjectsWithTag("AI"), (std::vector<GameObject*>{&a, &b}));
  EXPECT_EQ(w.FindWithTag("AI"), &a);
  EXPECT_EQ(w.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(b.GetComponentInChildren<Recorder>(), hat.GetComponent<Recorder>());
  // A slash in the name steps from a parent to its child.
  EXPECT_EQ(w.Find("AI 2/Hat"), &hat);
  EXPECT_EQ(b.transform().Find("Hat"), &hat.transform());
  EXPECT_EQ(b.transform().GetChild(0), &hat.transform());
  // An index past the last child gives null.
  EXPECT_EQ(b.transform().GetChild(1), nullptr);
}

// Routines and delayed calls in game time.
struct Ticker : Component {
  LK_COMPONENT(Ticker)
 public:
  int ticks = 0;
  // The loop has no exit of its own; the routine ends only when something stops it.
  Routine Tick(float period) {
    while (true) {
      co_await WaitForSeconds(period);
      ++ticks;
    }
  }
};

TEST(WorldTime, RoutineHoldsWhileTimeScaleIsZeroAndStopsWithItsObject) {
  World w;
  GameObject& go = w.CreateObject("T");
  auto& t = go.AddComponent<Ticker>();
  t.StartRoutine(t.Tick(0.05f));
  for (int i = 0; i < 2; ++i) w.Step(0.02f);  // 0.04 s: not yet
  EXPECT_EQ(t.ticks, 0);
  w.Step(0.02f);
  EXPECT_EQ(t.ticks, 1);
  w.time().timeScale = 0.0f;
  // These 100 steps add 2 s of unscaled time to the 0.06 s before them, while game time stands
  // still and the wait makes no progress.
  for (int i = 0; i < 100; ++i) w.Step(0.02f);
  EXPECT_EQ(t.ticks, 1);
  EXPECT_FLOAT_EQ(w.time().deltaTime, 0.0f);
  EXPECT_GT(w.time().unscaledTime, 2.0);
  w.time().timeScale = 1.0f;
  for (int i = 0; i < 3; ++i) w.Step(0.02f);
  EXPECT_EQ(t.ticks, 2);
  go.SetActive(false);
  go.SetActive(true);
  // Reactivation does not restart the routine. A live one would tick within these 0.2 s.
  for (int i = 0; i < 10; ++i) w.Step(0.02f);
  EXPECT_EQ(t.ticks, 2);  // deactivation stopped it for good
}

TEST(WorldTime, DelayedCallRunsOnceInGameTimeAndNotAfterDestroy) {
  World w;
  GameObject& go = w.CreateObject("T");
  auto& t = go.AddComponent<Ticker>();
  t.Invoke([&t] { ++t.ticks; }, 0.1f);
  GameObject& other = w.CreateObject("Gone");
  auto& t2 = other.AddComponent<Ticker>();
  bool ranOnDestroyed = false;
  t2.Invoke([&] { ranOnDestroyed = true; }, 0.1f);
  w.Destroy(&other);
  // The steps cover 0.2 s, twice the delay, so a call that repeated would count more than once.
  for (int i = 0; i < 20; ++i) w.Step(0.01f);
  EXPECT_EQ(t.ticks, 1);
  EXPECT_FALSE(ranOnDestroyed);
}

struct Spawner : Component {
  LK_COMPONENT(Spawner)
 public:
  Journal* journal = nullptr;
  bool done = false;
  void Update() override {
    if (done) return;
    // Without this flag each frame would spawn another object and fill the journal with extra
    // entries.
    done = true;
    world().CreateObject("Spawned").AddComponent<Recorder>().journal = journal;
  }
};

TEST(WorldTime, StartOfObjectsMadeDuringUpdateComesBeforeTheirFirstUpdate) {
  Journal j;
  World w;
  w.CreateObject("S").AddComponent<Spawner>().journal = &j;
  // The object appears during the first step's updates and gets its start and first frame in the
  // second. Had it run in the first step as well, the journal would hold two updates.
  w.Step(0.1f);
  w.Step(0.1f);
  // (Its creation callbacks ran before the journal was attached.)
  EXPECT_EQ(j, (Journal{"Spawned.Start", "Spawned.Update", "Spawned.LateUpdate"}));
}

TEST(WorldSchema, FieldsByNameReadAndWriteTheLiveComponent) {
  World w;
  auto& r = w.CreateObject("R").AddComponent<Recorder>();
  const Schema& s = r.schema();
  const FieldDesc* f = s.FindField("value");
  ASSERT_NE(f, nullptr);
  std::string err;
  EXPECT_TRUE(f->set(r, Json(5), nullptr, err));
  EXPECT_EQ(r.value, 5);
  EXPECT_EQ(f->get(r), Json(5));
  // A value of the wrong type makes set return false and fill err with the reason.
  EXPECT_FALSE(f->set(r, Json("five"), nullptr, err));
  EXPECT_EQ(err, "expected an integer");
  EXPECT_EQ(s.FindField("nope"), nullptr);
}

// The frame table is checked in every build: a system without a place in it is refused
// with a logged error, never run in an order nobody chose.
TEST(WorldSystems, UnlistedSystemIsRefusedAndNoWorldRunsIt) {
  struct Unlisted : WorldSystem {};
  // Compared with the count before the attempt, so the test does not depend on how many systems
  // are registered.
  const size_t registered = SystemRegistry::entries().size();
  LogCapture log;
  EXPECT_FALSE(SystemRegistry::Register("Unlisted", [] { return std::make_unique<Unlisted>(); }));
  EXPECT_TRUE(
      log.Contains("engine system Unlisted is not in the frame table (SystemOrder.h) and is not registered"));
  EXPECT_EQ(SystemRegistry::entries().size(), registered);
  World w;
  EXPECT_EQ(w.GetSystem<Unlisted>(), nullptr);
}

TEST(Log, CaptureSeesLinesWrittenWhileItLives) {
  // The capture must exist before the lines are logged. The final count also shows that each call
  // wrote one line.
  LogCapture cap;
  Log::Info("3 Hat");
  Log::Infof("{} Knife", 5);
  EXPECT_TRUE(cap.Contains("3 Hat"));
  EXPECT_TRUE(cap.Contains("5 Knife"));
  EXPECT_EQ(cap.lines().size(), 2u);
}

}  // namespace
}  // namespace lk
