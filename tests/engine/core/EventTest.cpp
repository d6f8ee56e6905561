/*
 * Checks the order, identity and lifetime rules of Event and Callback by letting callbacks write
 * their names into a log and comparing it after each raise. The fixture holds that log and one
 * event, and hands out lambda callbacks keyed by an owner address; Listener supplies bound methods
 * writing to the same log. Tests that raise more than once either clear the log in between or
 * expect the accumulated text. The later tests change, destroy, re-enter or copy the event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace lk {
namespace {

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnA() { log->push_back(name + ".A"); }
  void OnB() { log->push_back(name + ".B"); }
  // A const method, so that binding is exercised for both kinds of member function.
  void OnConst() const { log->push_back(name + ".C"); }
};

// A listener whose bound method lives in a base that does not start the object,
// so the base pointer and the object pointer differ.
struct Padding {
  virtual ~Padding() = default;
  int pad = 0;
};
struct Handler {
  virtual ~Handler() = default;
  std::vector<std::string>* log = nullptr;
  void Handle() { log->push_back("handled"); }
};
// Padding comes first and is not empty, which pushes Handler away from the start of the object.
// Swapping the bases would defeat the address check in the owner test.
struct Both : Padding, Handler {};

class EventTest : public testing::Test {
 protected:
  std::vector<std::string> log;
  Event event;
  // The text is captured by value because the callback runs after Record has returned. The owner
  // serves purely as a key here, so the address of a plain int will do.
  Callback Record(const void* owner, std::string text) {
    return Callback(owner, [this, text] { log.push_back(text); });
  }
};

TEST_F(EventTest, RaisingWithNoCallbacksDoesNothing) {
  event.Invoke();
  event();
  EXPECT_EQ(0u, event.Count());
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(event.Remove(Record(this, "x")));
}

TEST_F(EventTest, CallsInTheOrderAdded) {
  Listener a{&log, "a"}, b{&log, "b"};
  event.Add(Callback::Bind(&b, &Listener::OnA));
  event.Add(Record(this, "lambda"));
  event.Add(Callback::Bind(&a, &Listener::OnB));
  event.Add(Callback::Bind(&a, &Listener::OnConst));
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"b.A", "lambda", "a.B", "a.C"}), log);
  EXPECT_EQ(4u, event.Count());
}

TEST_F(EventTest, RemoveMatchesObjectAndMethod) {
  Listener a{&log, "a"}, b{&log, "b"};
  event.Add(Callback::Bind(&a, &Listener::OnA));
  event.Add(Callback::Bind(&a, &Listener::OnB));
  event.Add(Callback::Bind(&b, &Listener::OnA));

  EXPECT_TRUE(event.Remove(Callback::Bind(&a, &Listener::OnA)));
  EXPECT_FALSE(event.Remove(Callback::Bind(&a, &Listener::OnA)));  // already gone
  EXPECT_FALSE(event.Remove(Callback::Bind(&b, &Listener::OnB)));  // never added
  EXPECT_FALSE(event.Remove(Record(&a, "same owner, but a lambda key")));
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"a.B", "b.A"}), log);
  EXPECT_TRUE(event.Contains(Callback::Bind(&b, &Listener::OnA)));
  EXPECT_FALSE(event.Contains(Callback::Bind(&a, &Listener::OnA)));
}

// With A, B, A added, taking the last A leaves A, B; taking the first would leave B, A, which the
// second comparison would catch.
TEST_F(EventTest, SameBindingTwiceIsCalledTwiceAndRemoveTakesTheLast) {
  Listener a{&log, "a"};
  event.Add(Callback::Bind(&a, &Listener::OnA));
  event.Add(Callback::Bind(&a, &Listener::OnB));
  event.Add(Callback::Bind(&a, &Listener::OnA));
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"a.A", "a.B", "a.A"}), log);

  log.clear();
  EXPECT_TRUE(event.Remove(Callback::Bind(&a, &Listener::OnA)));
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"a.A", "a.B"}), log);
}

TEST_F(EventTest, OwnerKeysForLambdasAndRemoveAll) {
  int owner1 = 0, owner2 = 0;
  Listener a{&log, "a"};
  event.Add(Record(&owner1, "1st"));
  event.Add(Record(&owner2, "2nd"));
  event.Add(Record(&owner1, "3rd"));
  event.Add(Callback::Bind(&a, &Listener::OnA));

  // Any lambda key of the owner identifies its most recent lambda.
  EXPECT_TRUE(event.Remove(Callback(&owner1, {})));
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"1st", "2nd", "a.A"}), log);

  event.Add(Record(&a, "a's lambda"));
  // The two removed are the bound OnA and the lambda just added; "1st" and "2nd" have other owners
  // and make up the remaining count.
  EXPECT_EQ(2u, event.RemoveAll(&a));  // bound and lambda alike
  EXPECT_EQ(0u, event.RemoveAll(&a));
  EXPECT_EQ(2u, event.Count());
}

TEST_F(EventTest, OwnerIsTheWholeObjectWhateverPointerIsUsed) {
  Both both;
  both.log = &log;
  Handler* asHandler = &both;
  // If both pointers held the same address, the checks below would pass without proving anything,
  // so the test stops here in that case.
  ASSERT_NE(static_cast<const void*>(asHandler), static_cast<const void*>(&both));

  event.Add(Callback::Bind(&both, &Handler::Handle));
  EXPECT_TRUE(event.Contains(Callback::Bind(asHandler, &Handler::Handle)));
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"handled"}), log);
  EXPECT_EQ(1u, event.RemoveAll(static_cast<Padding*>(&both)));
}

TEST_F(EventTest, ChangesDuringInvoke) {
  int self = 0, victim = 0, late = 0;
  bool added = false;
  // 1st removes itself, removes the 3rd before its turn, and adds a 4th.
  event.Add(Callback(&self, [&] {
    // The callback keeps using its captures after removing itself, so Remove must not destroy a
    // callable that is still running.
    log.push_back("self");
    event.Remove(Callback(&self, {}));
    event.Remove(Callback(&victim, {}));
    if (!added) {
      added = true;
      event.Add(Record(&late, "late"));
    }
  }));
  event.Add(Record(this, "kept"));
  event.Add(Record(&victim, "victim"));

  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"self", "kept"}), log);  // neither victim nor late
  log.clear();
  // "self" is gone by now, so the added callback finally gets its turn, after "kept".
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"kept", "late"}), log);
}

TEST_F(EventTest, ClearOrDestroyDuringInvokeStopsTheRaise) {
  event.Add(Callback(this, [this] {
    log.push_back("clearer");
    event.Clear();
  }));
  event.Add(Record(this, "after clear"));
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"clearer"}), log);
  EXPECT_EQ(0u, event.Count());

  log.clear();
  auto owned = std::make_unique<Event>();
  owned->Add(Callback(this, [&] {
    log.push_back("destroyer");
    // This destroys the event while its own Invoke is still on the stack, so Invoke has to notice
    // without reading the dead object's members.
    owned.reset();
  }));
  owned->Add(Record(this, "after destroy"));
  // The raise goes through a plain pointer because owned is empty by the time Invoke returns; raw
  // must not be used after that.
  Event* raw = owned.get();
  raw->Invoke();
  EXPECT_EQ((std::vector<std::string>{"destroyer"}), log);
}

// The first callback logs outer0 and raises again. The nested raise logs outer1, skips a third
// raise because depth is now 1, and logs the first "second". Only then does the outer raise go on
// to its own "second".
TEST_F(EventTest, ReentrantInvokeRunsTheNestedRaiseInFull) {
  int depth = 0;
  event.Add(Callback(this, [&] {
    log.push_back("outer" + std::to_string(depth));
    if (depth++ == 0) event.Invoke();
  }));
  event.Add(Record(&depth, "second"));
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"outer0", "outer1", "second", "second"}), log);
}

TEST_F(EventTest, CopiesAreIndependent) {
  int owner = 0;
  event.Add(Record(&owner, "x"));
  Event copy = event;
  copy.Add(Record(&owner, "only in copy"));
  event.Clear();
  // The copy still has both callbacks although the original was cleared after copying; the raise
  // of the original adds nothing.
  copy.Invoke();
  event.Invoke();
  EXPECT_EQ((std::vector<std::string>{"x", "only in copy"}), log);

  Event moved = std::move(copy);
  EXPECT_EQ(2u, moved.Count());
}

}  // namespace
}  // namespace lk
