/*
 * Holds the toggle's setting and the initialised flag for the whole run; Vibrate passes a request
 * to the platform only when both allow it.
 */
#include "game/services/Vibration.h"

#include "engine/platform/Platform.h"

namespace lk {

std::optional<bool>& Vibration::toggleSetting() {
  static std::optional<bool> setting;
  return setting;
}

bool& Vibration::initialised() {
  static bool done = false;
  return done;
}

void Vibration::Init() {
  if (initialised() || !Platform().IsMobile()) return;
  initialised() = true;
}

void Vibration::Vibrate(long long milliseconds) {
  // Until a toggle has given a setting, the missing value counts as off.
  if (!toggleSetting().value_or(false)) return;
  if (!Platform().IsMobile() || !initialised()) return;
  Platform().Vibrate(static_cast<int>(milliseconds));
}

void Vibration::Reset() {
  toggleSetting().reset();
  initialised() = false;
}

}  // namespace lk
