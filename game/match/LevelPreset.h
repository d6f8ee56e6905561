#pragma once
// One level of the level curve as data (assets/levels/NAME.json): a title and the
// changes it makes to the freshly loaded game scene, in the form
// SceneLoader::ApplySceneChanges reads: where characters, generators and obstacles
// stand, and the settings of agents, cones and the round clock. The same level plays
// differently for each side, so `survivor` and `impostor` hold the changes made when the
// player picks that side (settings the round reads as it runs: ranges, cones, the
// player's speed and reach, the clock's length). `theme` names the look of the arena
// (assets/themes/NAME.json, see Theme), applied apart from the changes so that a theme
// that fails to apply leaves the level's rules whole.
//
//   {"title": "Open yard", "changes": [{"path": "AI 1", "transform": {"position": [4, 0, 9]}},
//                                      {"tagged": "AI", "component": "AI", "movementSpeed": 2}],
//    "survivor": [{"tagged": "AI", "component": "AI", "impostorSearchRange": 5}], "impostor": [],
//    "theme": "yard"}
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace lk {

class World;

class LevelPreset {
 public:
  static constexpr const char* kAssetKind = "level";

  std::string name;  // "level01"
  std::string title;
  std::filesystem::path file;
  nlohmann::json changes = nlohmann::json::array();
  nlohmann::json survivor = nlohmann::json::array();
  nlohmann::json impostor = nlohmann::json::array();
  std::string theme;  // empty: the scene keeps the look it was built with

  // False with `error` naming the file, the change and the field.
  bool ApplyTo(World& world, std::string& error) const;
  bool ApplySideTo(World& world, bool survivorSide, std::string& error) const;
  // The theme's changes; true with nothing done when there is no theme.
  bool ApplyThemeTo(World& world, std::string& error) const;
};

}  // namespace lk
