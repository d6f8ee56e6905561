#include "app/window/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace lk {

RenderScaleGovernor::RenderScaleGovernor(const Limits& limits) : limits_(limits) {
  limits_.maxScale = std::clamp(limits_.maxScale, 0.01f, 1.0f);
  limits_.minScale = std::clamp(limits_.minScale, 0.01f, limits_.maxScale);
  limits_.step = std::max(limits_.step, 0.001f);
  limits_.window = std::max(limits_.window, 1);
  limits_.settle = std::max(limits_.settle, 0);
  probeWait_ = limits_.probeFrames;
}

int RenderScaleGovernor::levels() const {
  // Whole steps from the top that stay at or above the bottom (a little slack so 0.5
  // is reached from 1.0 in steps of 0.1 despite rounding).
  return static_cast<int>(std::floor((limits_.maxScale - limits_.minScale) / limits_.step + 1e-3f));
}

float RenderScaleGovernor::scale() const {
  return std::max(limits_.minScale, limits_.maxScale - static_cast<float>(level_) * limits_.step);
}

void RenderScaleGovernor::Change(int level) {
  level_ = std::clamp(level, 0, levels());
  skip_ = limits_.settle;
  frames_ = 0;
  sum_ = 0.0;
  stable_ = 0;
}

bool RenderScaleGovernor::AddFrame(double seconds) {
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  sum_ += seconds;
  ++stable_;
  if (++frames_ < limits_.window) return false;
  const double average = sum_ / frames_;
  frames_ = 0;
  sum_ = 0.0;
  const int before = level_;
  if (average > limits_.budget * limits_.slowShare) {
    if (probing_) probeWait_ = std::min(probeWait_ * 2, limits_.maxProbeFrames);
    probing_ = false;
    if (level_ < levels()) Change(level_ + 1);
  } else if (average < limits_.budget * limits_.fastShare) {
    probing_ = false;
    probeWait_ = limits_.probeFrames;
    if (level_ > 0) Change(level_ - 1);
  } else if (probing_) {
    probing_ = false;  // a window at the new scale within the budget: the try held
  } else if (level_ > 0 && stable_ >= probeWait_) {
    probing_ = true;
    Change(level_ - 1);
  }
  return level_ != before;
}

}  // namespace lk
