#include "game/match/LevelPreset.h"

#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"

namespace lk {
namespace {

std::shared_ptr<void> LoadLevelPreset(const std::filesystem::path& file, const Json* doc,
                                      std::string& error) {
  if (!doc || !doc->is_object()) {
    error = "a level is an object with a \"title\" and a \"changes\" list";
    return nullptr;
  }
  auto level = std::make_shared<LevelPreset>();
  level->file = file;
  for (auto& [key, value] : doc->items()) {
    nlohmann::json* list = key == "changes"    ? &level->changes
                           : key == "survivor" ? &level->survivor
                           : key == "impostor" ? &level->impostor
                                               : nullptr;
    if (key == "title" && value.is_string()) {
      level->title = value.get<std::string>();
    } else if (list && value.is_array()) {
      *list = value;
    } else if (key == "title" || list) {
      error = "\"" + key + "\" must be " + (key == "title" ? "a string" : "a list");
      return nullptr;
    } else {
      error = "unknown key \"" + key + "\"";
      return nullptr;
    }
  }
  return level;
}

}  // namespace

bool LevelPreset::ApplyTo(World& world, std::string& error) const {
  return SceneLoader::ApplySceneChanges(world, changes,
                                        file.empty() ? "level \"" + name + "\"" : file.string(), error);
}

bool LevelPreset::ApplySideTo(World& world, bool survivorSide, std::string& error) const {
  std::string origin = (file.empty() ? "level \"" + name + "\"" : file.string()) +
                       (survivorSide ? ", survivor side" : ", impostor side");
  return SceneLoader::ApplySceneChanges(world, survivorSide ? survivor : impostor, origin, error);
}

LK_REGISTER_ASSET_KIND(LevelPreset, "levels", {".json"}, LoadLevelPreset)

}  // namespace lk
