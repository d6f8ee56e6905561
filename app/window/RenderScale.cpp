#include "app/window/RenderScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lk {

RenderScaleGovernor::RenderScaleGovernor(const Limits& limits) : limits_(limits) {
  limits_.maxScale = std::clamp(limits_.maxScale, 0.01f, 1.0f);
  limits_.minScale = std::clamp(limits_.minScale, 0.01f, limits_.maxScale);
  limits_.step = std::max(limits_.step, 0.001f);
  limits_.window = std::max(limits_.window, 1);
  limits_.settle = std::max(limits_.settle, 0);
  limits_.retryFrames = std::max(limits_.retryFrames, 1);
  downWait_ = upWait_ = limits_.retryFrames;
  skip_ = limits_.settle;  // the first frames upload what the scene draws
}

int RenderScaleGovernor::levels() const {
  // Whole steps from the top that stay at or above the bottom (a little slack so 0.5
  // is reached from 1.0 in steps of 0.1 despite rounding).
  return static_cast<int>(std::floor((limits_.maxScale - limits_.minScale) / limits_.step + 1e-3f));
}

float RenderScaleGovernor::scale() const {
  return std::max(limits_.minScale, limits_.maxScale - static_cast<float>(level_) * limits_.step);
}

void RenderScaleGovernor::Change(int level, bool tryingUp) {
  level_ = std::clamp(level, 0, levels());
  tryingUp_ = tryingUp;
  skip_ = limits_.settle;
  frames_ = 0;
  sum_ = 0.0;
  stable_ = 0;
}

void RenderScaleGovernor::GiveUp() {
  // Drawing smaller does not pay here: full size again, and no step down for a while.
  barred_ = downWait_;
  downWait_ = std::min(downWait_ * 2, limits_.maxRetryFrames);
  full_ = 0.0;
  Change(0, false);
}

bool RenderScaleGovernor::AddFrame(double seconds) {
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  if (barred_ > 0) --barred_;
  sum_ += seconds;
  ++stable_;
  if (++frames_ < limits_.window) return false;
  const double average = sum_ / frames_;
  frames_ = 0;
  sum_ = 0.0;
  const int before = level_;
  const bool tryingUp = std::exchange(tryingUp_, false);

  if (level_ > 0 && full_ > 0.0 && average > full_ * limits_.worseShare) {
    // Slower than at full size: the stretch costs more than the smaller view saves.
    GiveUp();
  } else if (average > limits_.budget * limits_.slowShare) {
    if (tryingUp) upWait_ = std::min(upWait_ * 2, limits_.maxRetryFrames);
    if (level_ == 0) {
      if (barred_ == 0) {
        full_ = average;
        Change(1, false);
      }
    } else if (level_ < levels()) {
      Change(level_ + 1, false);
    } else if (average >= full_ * limits_.paidShare) {
      // Even the smallest view is no faster than the full-size one (a synced swap
      // hides the steps between, so only the bottom tells).
      GiveUp();
    }
  } else if (average < limits_.budget * limits_.fastShare) {
    upWait_ = limits_.retryFrames;
    if (level_ > 0) Change(level_ - 1, false);
  } else if (!tryingUp && level_ > 0 && stable_ >= upWait_) {
    // (A try that held, a window within the budget at the new scale, needs nothing.)
    Change(level_ - 1, true);
  }
  return level_ != before;
}

}  // namespace lk
