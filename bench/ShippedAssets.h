#pragma once
// The benchmarks play the shipped game data: the source tree's assets when the build
// says where it is, else ./assets; and they start its rounds as the role button does.
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Layers.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "game/progression/SaveKeys.h"

namespace lk::bench {

inline void UseShippedAssets() {
  static bool done = false;
  if (done) return;
  done = true;
#ifdef LOOKOUT_SOURCE_DIR
  std::filesystem::path root = std::filesystem::path(LOOKOUT_SOURCE_DIR) / "assets";
#else
  std::filesystem::path root = "assets";
#endif
  AssetDatabase::Instance().SetRoot(root);
  std::string error;
  if (!Layers::Load((root / "settings" / "layers.json").string(), error)) Log::Error(error);
  Log::SetEchoLevel(LogLevel::Error, true);
}

// Starts a round of a loaded, started scene with the player on the given side as a
// returning player does: both teaching cards already read, the role button on the start
// screen tapped (roles and cones drawn, the start screen gone, the HUD up, the clock
// running). False, with the reason in `error`, when the scene lacks the button.
inline bool StartRound(World& world, bool impostorPlayer, std::string& error) {
  Prefs().SetInt(keys::kTaughtSurvivor, 1);
  Prefs().SetInt(keys::kTaughtImpostor, 1);
  const char* path = impostorPlayer ? "Canvas/Start Screen/Role Buttons/Impostor" : "Canvas/Start Screen/Role Buttons/Survivor";
  GameObject* role = world.Find(path, true);
  Button* button = role ? role->GetComponent<Button>() : nullptr;
  if (!button || !button->Press()) return error = std::string("the game scene has no working ") + path, false;
  return true;
}

}  // namespace lk::bench
