#pragma once
// Builds scene objects from the JSON scene and template files under assets/ (format:
// docs/SCENES.md). Settings go through each component's Describe(Schema&); references
// are resolved once every object of the file exists; assets come from the AssetDatabase.
//
// A bad file stops the load with one message naming the file, the object path and the
// field, e.g.
//   assets/scenes/bad.json: object "Arena/Wall 3", component BoxCollider, field "sise": unknown field
// and everything the load had created is destroyed again.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lk {

class GameObject;
class Template;
class Transform;
class World;

class SceneLoader {
 public:
  // Bounds of one load, template instances included: nesting of objects, and objects made.
  static constexpr int kMaxObjectDepth = 64;
  static constexpr size_t kMaxObjects = 50000;

  // A scene by name (assets/scenes/NAME.json under the asset root) or by file path
  // (anything ending in .json, or naming an existing file).
  static bool LoadScene(World& world, const std::string& nameOrPath, std::string& error);
  static bool LoadSceneFile(World& world, const std::filesystem::path& file, std::string& error);
  // A parsed scene document; `origin` names it in messages. The new root objects are
  // appended to `roots` when given.
  static bool LoadSceneJson(World& world, const nlohmann::json& doc, const std::string& origin,
                            std::string& error, std::vector<GameObject*>* roots = nullptr);

  // One instance of a template. On failure the partial instance is deactivated and
  // destroyed at the end of the frame, so this is safe in the middle of a frame.
  static GameObject* Instantiate(World& world, const Template& tmpl, Transform* parent, std::string& error);
  // Builds instances of the template ahead, up to `count`, kept out of the world as its
  // spares (World::StoreSpare): Instantiate takes one instead of building, and an
  // instance that goes is kept again. The count kept so far when the template's classes
  // cannot be kept (none).
  static size_t KeepSpares(World& world, const Template& tmpl, size_t count);

  // Loads every asset a template's settings name (meshes, materials, clips, the templates
  // it places, theirs in turn), so that building an instance later reads no file. What
  // fails to load is left for the instance to report.
  static void PreloadAssets(const Template& tmpl);

  // Changes to the objects of the scene already loaded, as a list of entries
  //   {"path": "Arena/Obstacle 3", "active": false}
  //   {"path": "AI 1", "transform": {"position": [4, 0, 9]}}
  //   {"tagged": "AI", "component": "AI", "survivorSearchRange": 4}
  // (paths and references resolve from the world's root objects). The first bad entry
  // stops with `error` naming `origin`, the entry and the field; then no setting is
  // changed, though flags and transforms of the entries before it are.
  static bool ApplySceneChanges(World& world, const nlohmann::json& changes, const std::string& origin,
                                std::string& error);

  // The file LoadScene reads for a name or path; empty when there is none.
  static std::filesystem::path SceneFile(const std::string& nameOrPath);

  // Makes LoadScene the world's scene loader (World::LoadSceneNow, RequestSceneLoad);
  // failures are written to the log as errors.
  static void Install(World& world);
};

}  // namespace lk
