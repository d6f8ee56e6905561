#pragma once
// Waiting routines: C++ coroutines that wait in game time.
//
//   Routine Search() {
//     while (true) {
//       co_await WaitForSeconds(0.05f);
//       FindVisibleTargets();
//     }
//   }
//   StartRoutine(Search());
//
// A routine runs at once up to its first wait. The world resumes it after the
// per-frame updates of the frame in which its wait has run out; it stops when its
// component's object is destroyed or deactivated.
#include <functional>
#include <utility>

#include "engine/core/Compat.h"

namespace lk {

class World;

enum class WaitKind { Frame, GameSeconds, RealSeconds, Condition };

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    WaitKind waitKind = WaitKind::Frame;
    double wakeAt = 0.0;
    std::function<bool()> condition;

    Routine get_return_object() { return Routine(co::Handle<promise_type>::from_promise(*this)); }
    co::SuspendAlways initial_suspend() noexcept { return {}; }
    co::SuspendAlways final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = co::Handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Awaitables. The constructors are spelled out: building an aggregate from parentheses,
// WaitForSeconds(delay), is not accepted by every compiler yet.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Identifies a started routine so it can be stopped early.
struct RoutineId {
  unsigned long long value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace lk
