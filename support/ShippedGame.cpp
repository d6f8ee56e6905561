/*
 * Brings the shipped game up in a World, ready for a caller to step. The asset root and physics
 * layers are set process-wide first, then the scene is loaded, then a role button is found by its
 * path and pressed. LoadShippedGame does not set the asset root itself, so that is left to the
 * caller. Loading and pressing return false with the reason in `error`, which they leave alone on
 * success.
 */
#include "support/ShippedGame.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Layers.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "game/progression/SaveKeys.h"

namespace lk::support {

std::filesystem::path ShippedAssetsFolder() {
#ifdef LOOKOUT_SOURCE_DIR
  return std::filesystem::path(LOOKOUT_SOURCE_DIR) / "assets";
#else
  return "assets";
#endif
}

void UseShippedAssets() {
  const std::filesystem::path root = ShippedAssetsFolder();
  AssetDatabase::Instance().SetRoot(root);
  std::string error;
  // A failed load is logged and nothing more, since this function returns no result.
  if (!Layers::Load((root / "settings" / "layers.json").string(), error)) Log::Error(error);
  Log::SetEchoLevel(LogLevel::Error, true);
}

void MarkTaught() { MarkTaught(Prefs()); }

void MarkTaught(PreferencesStore& store) {
  store.SetInt(keys::kTaughtSurvivor, 1);
  store.SetInt(keys::kTaughtImpostor, 1);
}

const char* SideName(bool impostor) { return impostor ? "Impostor" : "Survivor"; }

std::string RoleButtonPath(std::string_view side) {
  return std::string("Canvas/Start Screen/Role Buttons/").append(side);
}

bool LoadShippedGame(World& world, std::string& error) {
  SceneLoader::Install(world);
  if (!world.LoadSceneNow("game")) return error = "the game scene did not load", false;
  return true;
}

bool PressRoleButton(World& world, std::string_view side, std::string& error) {
  const std::string path = RoleButtonPath(side);
  GameObject* role = world.Find(path, true);
  // A missing object and an object without a Button both give null here, so they share one
  // message.
  Button* button = role ? role->GetComponent<Button>() : nullptr;
  if (!button) return error = "the game scene has no button " + path, false;
  if (!button->Press()) return error = path + " is not shown", false;
  return true;
}

bool StartRound(World& world, bool impostor, std::string& error) {
  // Written to the Prefs() store before the press, because an unread card would show in place of
  // the round.
  MarkTaught();
  return PressRoleButton(world, SideName(impostor), error);
}

void StepFrames(World& world, int n, float dt) {
  for (int i = 0; i < n; ++i) world.Step(dt);
}

}  // namespace lk::support
