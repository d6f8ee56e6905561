/*
 * Records in the routine's promise what it waits for and when that ends; nothing here resumes it,
 * and the time and frame waits need world set before the body runs.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace lk {

void Routine::promise_type::unhandled_exception() {
  // Rethrown only to learn its type; swallowing it here lets the coroutine reach its final suspend
  // instead of throwing out of resume.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Errorf("A waiting routine stopped on an exception: {}", e.what());
  } catch (...) {
    Log::Error("A waiting routine stopped on an exception");
  }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.waitKind = WaitKind::GameSeconds;
  p.wakeAt = p.world->time().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.waitKind = WaitKind::RealSeconds;
  p.wakeAt = p.world->time().unscaledTime + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.waitKind = WaitKind::Frame;
  // At frame 41 this stores 42.
  p.wakeAt = static_cast<double>(p.world->time().frameCount + 1);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.waitKind = WaitKind::Condition;
  p.condition = condition;
}

}  // namespace lk
