// A round of the shipped game scene takes nothing from the heap after its first second:
// frames 60 to 600 of rounds started from the role button, over a table of seeds and
// both roles, frames that place props, kill, or show the banner included.
//
// This file is its own test program (lookout_heap_tests): counting needs the global
// allocation functions, and replacing them in the shared test binary would count
// every other test's work and take them from the sanitizers. Here the count comes
// from a replaced operator new in the normal build and from the sanitizer's
// allocation hook in the sanitizer build (which owns operator new and malloc), so the
// test runs in both. On a failure the first allocations' call stacks are printed.
#include <cxxabi.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/Replay.h"
#include "engine/core/Event.h"
#include "game/match/RoundRecord.h"
#include "tests/game/GameSceneFixture.h"

namespace {

constexpr int kStackDepth = 24;
constexpr int kKeptStacks = 4096;
constexpr int kShownStacks = 12;

struct Stack {
  void* frames[kStackDepth];
  int depth;
};

bool gCounting = false;
bool gInHook = false;
long long gCount = 0;
Stack gStacks[kKeptStacks];

void Note() {
  if (!gCounting || gInHook) return;
  gInHook = true;
  if (gCount < kKeptStacks) gStacks[gCount].depth = backtrace(gStacks[gCount].frames, kStackDepth);
  ++gCount;
  gInHook = false;
}

}  // namespace

#if defined(LOOKOUT_SANITIZE)
// The sanitizer runtime's hook (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void OnMalloc(const volatile void*, size_t) { Note(); }
void OnFree(const volatile void*) {}
[[maybe_unused]] const int kHooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
#include "tests/heap/CountingNew.h"

void lk::heap::OnAllocation() { Note(); }
#endif

namespace lk {
namespace {

// "binary(mangled+0x1f) [0x...]" with the name demangled.
std::string Readable(const char* line) {
  std::string s(line);
  const size_t open = s.find('('), plus = s.find('+', open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
  const std::string mangled = s.substr(open + 1, plus - open - 1);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  if (status != 0 || !name) return s;
  std::string out = name;
  std::free(name);
  return out + s.substr(plus);
}

// The kept call stacks, the same ones together, most frequent first.
std::string KeptStacks(long long count) {
  const int kept = static_cast<int>(std::min<long long>(count, kKeptStacks));
  std::vector<std::pair<int, int>> groups;  // (times, first stack)
  for (int i = 0; i < kept; ++i) {
    auto same = [&](const std::pair<int, int>& g) {
      const Stack& a = gStacks[g.second];
      return a.depth == gStacks[i].depth &&
             std::memcmp(a.frames, gStacks[i].frames, sizeof(void*) * static_cast<size_t>(a.depth)) == 0;
    };
    auto it = std::find_if(groups.begin(), groups.end(), same);
    if (it == groups.end())
      groups.push_back({1, i});
    else
      ++it->first;
  }
  std::stable_sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::string out;
  for (size_t g = 0; g < groups.size() && g < kShownStacks; ++g) {
    const Stack& st = gStacks[groups[g].second];
    out += std::to_string(groups[g].first) + " of the first " + std::to_string(kept) + " from:\n";
    char** lines = backtrace_symbols(st.frames, st.depth);
    // The first frames are this file's counter.
    for (int f = 1; f < st.depth && lines; ++f) out += "  " + Readable(lines[f]) + "\n";
    std::free(lines);
  }
  return out;
}

struct RoundCase {
  unsigned seed;
  const char* side;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.side << " seed " << c.seed; }

std::string Name(const ::testing::TestParamInfo<RoundCase>& info) {
  return std::string(info.param.side) + "Seed" + std::to_string(info.param.seed);
}

class FrameAllocationTest : public test::GameSceneTest, public ::testing::WithParamInterface<RoundCase> {};

// Every frame of a round after its first second takes nothing from the heap, frames that
// make or remove objects (a prop placed or left, a kill's body and splatter, the banner)
// included. On a failure the frame and the first allocations' call stacks are printed.
TEST_P(FrameAllocationTest, EveryFrameAfterTheFirstSecondAllocatesNothing) {
  {  // the counter sees an allocation at all
    gCount = 0;
    gCounting = true;
    int* volatile p = new int(1);
    gCounting = false;
    delete p;
    ASSERT_EQ(gCount, 1);
  }
  const RoundCase run = GetParam();
  Rng().Seed(run.seed);
  LoadGame();
  Frames(30);  // on the menu
  ASSERT_TRUE(PressRole(run.side));
  Frames(60);
  void* warm[2];
  backtrace(warm, 2);  // loads the unwinder before counting starts
  std::vector<GameObject*> objects;
  objects.reserve(4096);
  world->AllObjects(objects);
  size_t live = objects.size();
  GameObject* newest = objects.back();
  int failing = 0, changing = 0, counted = 0;
  for (int frame = 60; frame < 600; ++frame) {
    gCount = 0;
    gCounting = true;
    world->Step(1.0f / 60.0f);
    gCounting = false;
    const long long count = gCount;
    world->AllObjects(objects);
    const bool changed = objects.size() != live || objects.back() != newest;
    live = objects.size();
    newest = objects.back();
    changing += changed;
    ++counted;
    if (count == 0) continue;
    ADD_FAILURE() << "frame " << frame << " of the round took " << count << " allocations"
                  << (changed ? " (it made or removed objects)" : "") << "\n"
                  << (failing < 3 ? KeptStacks(count) : "");
    if (++failing == 10) break;  // the rest would repeat it
  }
  EXPECT_EQ(counted, 540);
  // The recap's recorder ran in those frames.
  const RoundRecord* record = RoundRecord::instance.get();
  ASSERT_NE(record, nullptr);
  EXPECT_GE(record->path().size(), 4u);
  std::printf("%d frames counted, %d of them made or removed objects\n", counted, changing);
}

INSTANTIATE_TEST_SUITE_P(Rounds, FrameAllocationTest,
                         ::testing::Values(RoundCase{7, "Survivor"}, RoundCase{7, "Impostor"},
                                           RoundCase{1, "Survivor"}, RoundCase{1, "Impostor"},
                                           RoundCase{2, "Survivor"}, RoundCase{2, "Impostor"},
                                           RoundCase{3, "Survivor"}, RoundCase{3, "Impostor"},
                                           RoundCase{4, "Survivor"}, RoundCase{4, "Impostor"},
                                           // a generator's lamp first lit; a static tree of
                                           // small leaves rebuilt after a kill
                                           RoundCase{8, "Survivor"}, RoundCase{15, "Survivor"}),
                         Name);

struct Listener {
  int calls = 0;
  void Hear() { ++calls; }
};

// Raising an event takes no memory, whatever the callbacks do to it meanwhile.
TEST(EventAllocationTest, InvokeTakesNoMemory) {
  Event event;
  Listener a, b, c;
  event.Add(Callback::Bind(&a, &Listener::Hear));
  event.Add(Callback(&b, [&] {
    b.Hear();
    if (b.calls == 1) event.Invoke();                   // re-entered
    event.Remove(Callback::Bind(&c, &Listener::Hear));  // removed before its turn
  }));
  event.Add(Callback::Bind(&c, &Listener::Hear));
  gCount = 0;
  gCounting = true;
  event.Invoke();
  gCounting = false;
  EXPECT_EQ(gCount, 0) << lk::KeptStacks(gCount);
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(b.calls, 2);
  EXPECT_EQ(c.calls, 0);
  EXPECT_EQ(event.Count(), 2u);
}

}  // namespace
}  // namespace lk

// A replay's recording takes no memory frame by frame: it reserved a round's worth of
// frames and inputs when it was made.
TEST(ReplayAllocationTest, RecordingARoundsFramesTakesNoMemory) {
  lk::ReplayRecorder recorder{lk::Replay{}};
  gCount = 0;
  gCounting = true;
  for (uint32_t frame = 0; frame < 60 * 30; ++frame) {
    recorder.SetFrame(frame);
    const lk::Vec2 at(static_cast<float>(frame % 540), 300.0f);
    recorder.Fed(lk::InputRecorder::Kind::PointerMove, lk::Key::Up, at);
    recorder.Fed(lk::InputRecorder::Kind::AxisOverride, lk::Key::Up, at / 540.0f);
    if (frame % 20 == 0) recorder.Fed(lk::InputRecorder::Kind::KeyDown, lk::Key::W, lk::Vec2(0.0f));
    recorder.FrameDone(1.0f / 60.0f);
  }
  gCounting = false;
  EXPECT_EQ(gCount, 0) << lk::KeptStacks(gCount);
  EXPECT_EQ(recorder.replay().steps.size(), 60u * 30u);
}
