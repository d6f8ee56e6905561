/*
 * Builds a level from its JSON document and plays its changes onto a world. The loader, registered
 * at the end for "levels", fills a LevelPreset or refuses the whole document at the first key that
 * does not fit. ApplyTo and ApplySideTo then hand a stored list to SceneLoader::ApplySceneChanges,
 * while ApplyThemeTo looks the theme up by name and lets it apply its own list.
 */
#include "game/match/LevelPreset.h"

#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "game/match/Theme.h"

namespace lk {
namespace {

std::shared_ptr<void> LoadLevelPreset(const std::filesystem::path& file, Json* doc, std::string& error) {
  if (!doc || !doc->is_object()) {
    error = "a level is an object with a \"title\" and a \"changes\" list";
    return nullptr;
  }
  auto level = std::make_shared<LevelPreset>();
  level->file = file;
  for (auto& [key, value] : doc->items()) {
    // Null for a key that holds no list, which lets the branches below tell a known key of the
    // wrong type from an unknown one: an object under "changes" gives "must be a list", a misspelt
    // key is refused as unknown. A matching list is moved out of `doc`, so the document no longer
    // holds it afterwards.
    nlohmann::json* list = key == "changes"    ? &level->changes
                           : key == "survivor" ? &level->survivor
                           : key == "impostor" ? &level->impostor
                                               : nullptr;
    const bool text = key == "title" || key == "theme";
    if (text && value.is_string()) {
      (key == "title" ? level->title : level->theme) = value.get<std::string>();
    } else if (list && value.is_array()) {
      *list = std::move(value);
    } else if (text || list) {
      error = "\"" + key + "\" must be " + (text ? "a string" : "a list");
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

bool LevelPreset::ApplyThemeTo(World& world, std::string& error) const {
  if (theme.empty()) return true;
  const std::string origin = file.empty() ? "level \"" + name + "\"" : file.string();
  std::string why;
  auto look = std::static_pointer_cast<Theme>(AssetDatabase::Instance().Get(typeid(Theme), theme, why));
  // The comma operator sets `error` first and then returns false.
  if (!look) return error = origin + ": theme \"" + theme + "\": " + why, false;
  return look->ApplyTo(world, error);
}

bool LevelPreset::ApplySideTo(World& world, bool survivorSide, std::string& error) const {
  std::string origin = (file.empty() ? "level \"" + name + "\"" : file.string()) +
                       (survivorSide ? ", survivor side" : ", impostor side");
  return SceneLoader::ApplySceneChanges(world, survivorSide ? survivor : impostor, origin, error);
}

LK_REGISTER_ASSET_KIND(LevelPreset, "levels", {".json"}, LoadLevelPreset)

}  // namespace lk
