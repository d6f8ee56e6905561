#pragma once
// The vibration layer: every vibration the game asks for goes through Vibrate, which
// honours the player's setting and reaches the device vibrator only on a phone.
#include <optional>

namespace lk {

class Vibration {
 public:
  // Prepares the device vibrator, once per run and only on a phone.
  static void Init();
  static void Vibrate(long long milliseconds);

  // The setting of the most recently created toggle; it stays in force after the
  // toggle's scene is gone, until a new toggle is created.
  static void SetToggleSetting(bool on) { toggleSetting() = on; }

  // A new run, as far as the layer is concerned (tests).
  static void Reset();

 private:
  static std::optional<bool>& toggleSetting();
  static bool& initialised();
};

}  // namespace lk
