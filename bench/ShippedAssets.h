#pragma once
// The benchmarks play the shipped game data: the source tree's assets when the build
// says where it is, else ./assets; and they start its rounds as the role button does.
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Layers.h"
#include "engine/scene/AssetDatabase.h"
#include "game/match/EventsManager.h"
#include "game/match/InGameManager.h"
#include "game/player/CameraFollow.h"
#include "game/player/Controls.h"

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

// Starts a round of a loaded, started scene with the player on the given side: roles
// and cones drawn, the play camera, the round start. False, with the reason in
// `error`, when the scene lacks the player or a manager.
inline bool StartRound(World& world, bool impostorPlayer, std::string& error) {
  GameObject* player = world.FindWithTag("Player");
  auto* me = player ? player->GetComponent<Controls>() : nullptr;
  auto* referee = InGameManager::instance.get();
  auto* events = EventsManager::instance.get();
  auto* rig = CameraFollow::instance.get();
  if (!me || !referee || !events || !rig) return error = "the game scene lacks a manager or the player", false;
  (impostorPlayer ? me->isImpostor : me->isSurvivor) = true;
  referee->SetRolesForAI();
  referee->SetFOVForAI();
  rig->StartGameCamera();
  events->StartGame();
  return true;
}

}  // namespace lk::bench
