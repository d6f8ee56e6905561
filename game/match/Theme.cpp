/*
 * Loads a theme from its JSON document and applies its change list through
 * SceneLoader::ApplySceneChanges. The loader, registered for "themes", accepts just a title and a
 * list of changes and gives up at the first key that does not fit.
 */
#include "game/match/Theme.h"

#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"

namespace lk {
namespace {

std::shared_ptr<void> LoadTheme(const std::filesystem::path& file, const Json* doc, std::string& error) {
  if (!doc || !doc->is_object()) {
    error = "a theme is an object with a \"title\" and a \"changes\" list";
    return nullptr;
  }
  auto theme = std::make_shared<Theme>();
  theme->file = file;
  for (auto& [key, value] : doc->items()) {
    if (key == "title" && value.is_string()) {
      theme->title = value.get<std::string>();
    } else if (key == "changes" && value.is_array()) {
      // Copied, since `doc` is const here and the parsed document stays whole.
      theme->changes = value;
    } else if (key == "title" || key == "changes") {
      // Reached by a known key whose value has the wrong type.
      error = "\"" + key + "\" must be " + (key == "title" ? "a string" : "a list");
      return nullptr;
    } else {
      error = "unknown key \"" + key + "\"";
      return nullptr;
    }
  }
  return theme;
}

}  // namespace

bool Theme::ApplyTo(World& world, std::string& error) const {
  return SceneLoader::ApplySceneChanges(world, changes,
                                        file.empty() ? "theme \"" + name + "\"" : file.string(), error);
}

LK_REGISTER_ASSET_KIND(Theme, "themes", {".json"}, LoadTheme)

}  // namespace lk
