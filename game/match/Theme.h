#pragma once
// How an arena looks (assets/themes/NAME.json, written by scripts/make_themes.py): the
// floor's tiles and their darkening round walls and obstacles, the walls', obstacles'
// and props' meshes and materials, the ground outside, the sky behind and the sun's
// colour and direction. It is a title and a list of changes in the form
// SceneLoader::ApplySceneChanges reads, which a level preset applies after its own
// (LevelPreset::theme). It touches only what is drawn: no collider, transform of an
// obstacle, or setting a round reads.
//
//   {"title": "Yard", "changes": [{"path": "Main Camera", "component": "Camera",
//                                  "backgroundColor": [0.55, 0.75, 0.9, 1]}, ...]}
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace lk {

class World;

class Theme {
 public:
  static constexpr const char* kAssetKind = "theme";

  std::string name;  // "yard"
  std::string title;
  std::filesystem::path file;
  nlohmann::json changes = nlohmann::json::array();

  // False with `error` naming the file, the change and the field.
  bool ApplyTo(World& world, std::string& error) const;
};

}  // namespace lk
