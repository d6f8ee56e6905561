// Handles belong to one world: two worlds in one process never confuse their slots,
// and using a handle that is gone or foreign stops a checked build with a message
// that says what the caller did wrong.
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "tests/engine/core/TestComponents.h"

namespace lk {
namespace {

using test::Recorder;

TEST(Handles, TwoWorldsKeepTheirOwnSlots) {
  auto a = std::make_unique<World>();
  World b;
  GameObject& inA = a->CreateObject("A");
  GameObject& inB = b.CreateObject("B");
  Ref<GameObject> refA(&inA), refB(&inB);
  // Both worlds start their slots at the same index; the handle tells them apart.
  EXPECT_EQ(inA.id().index, inB.id().index);
  EXPECT_NE(refA.world(), refB.world());

  a->DestroyImmediate(&inA);
  GameObject& reuse = a->CreateObject("A again");  // takes A's freed slot
  EXPECT_EQ(reuse.id().index, inB.id().index);
  EXPECT_FALSE(refA.valid());
  EXPECT_EQ(refB.get(), &inB);

  // A handle outlives its world and reports gone.
  Ref<GameObject> lastOfA(&reuse);
  a.reset();
  EXPECT_FALSE(lastOfA.valid());
  EXPECT_EQ(lastOfA.get(), nullptr);
  EXPECT_TRUE(refB.valid());
}

// Dereferences a handle it was given in its Update.
class Follower : public Component {
  LK_COMPONENT(Follower)
 public:
  Ref<Transform> target;
  Vec3 seen{0.0f};
  void Update() override { seen = target->position(); }
};

struct Waiter : Component {
  LK_COMPONENT(Waiter)
 public:
  Routine Wait() { co_await NextFrame{}; }
  void OnDestroy() override { StartRoutine(Wait()); }
};

#if LK_CHECKS_ENABLED
using HandlesDeathTest = testing::Test;

TEST(HandlesDeathTest, MisuseStopsWithWhatTheCallerDidWrong) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::function<void()> misuse;
    const char* message;
  };
  const Case cases[] = {
      {"a stale handle",
       [] {
         World w;
         GameObject& go = w.CreateObject("Gone");
         Ref<GameObject> ref(&go);
         w.DestroyImmediate(&go);
         (void)ref->name();
       },
       "used a handle to an object that was destroyed"},
      {"a foreign handle in a frame",
       [] {
         World other, w;
         GameObject& far = other.CreateObject("Elsewhere");
         w.CreateObject("Follower").AddComponent<Follower>().target = &far.transform();
         w.Step(0.1f);
       },
       "while world"},
      {"an empty handle", [] { (void)Ref<GameObject>()->name(); }, "used an empty handle"},
      {"a component destroyed twice",
       [] {
         World w;
         GameObject& go = w.CreateObject("Twice");
         auto& r = go.AddComponent<Recorder>();
         w.Destroy(&r);
         w.Step(0.1f);
         w.Destroy(&r);
       },
       "that was already destroyed"},
      {"a routine started by a dying component",
       [] {
         World w;
         GameObject& go = w.CreateObject("Dying");
         go.AddComponent<Waiter>();
         w.Destroy(&go);
         w.Step(0.1f);
       },
       "that is being destroyed"},
      {"a component type name registered twice",
       [] { ComponentRegistry::Register("Camera", [] { return std::unique_ptr<Component>(); }); },
       "two component classes register the name Camera"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(c.misuse(), c.message);
  }
}
#endif

TEST(Handles, ADestroyRequestedTwiceInAFrameIsOneDestroy) {
  World w;
  std::vector<std::string> journal;
  GameObject& go = w.CreateObject("Once");
  go.AddComponent<Recorder>().journal = &journal;
  w.Destroy(&go);
  w.Destroy(&go);
  w.Step(0.1f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Once.OnDestroy"), 1);
}

}  // namespace
}  // namespace lk
