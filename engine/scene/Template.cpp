/*
 * Turns a parsed JSON object into a shared Template and hands the building of instances and spares
 * to SceneLoader. LoadTemplate, registered for .json files under "templates", preloads the assets
 * the description names before it returns. The Instantiate overloads build on one another: the
 * posed one calls the logging one, which calls the one that returns its error.
 */
#include "engine/scene/Template.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"

namespace lk {
namespace {

std::shared_ptr<void> LoadTemplate(const std::filesystem::path& file, Json* doc, std::string& error) {
  if (!doc || !doc->is_object()) {
    error = "a template is one object description";
    return nullptr;
  }
  auto t = std::make_shared<Template>();
  t->file = file;
  // Moves the description out of the caller's document, which must not be read for its content
  // afterwards.
  t->root = std::move(*doc);
  // Instances are built mid-round (props, bodies, effects): what they show is read now,
  // with the template.
  SceneLoader::PreloadAssets(*t);
  return t;
}

}  // namespace

uintptr_t Template::SpareKey::Next() {
  static std::atomic<uintptr_t> last{0};
  // Incrementing first makes the first key 1, so a key does not start out as null; the atomic
  // keeps keys distinct across threads.
  return ++last;
}

std::string Template::origin() const {
  if (!file.empty()) return file.string();
  return "template " + (name.empty() ? std::string("(unnamed)") : "\"" + name + "\"");
}

GameObject* Template::Instantiate(World& world, Transform* parent, std::string& error) const {
  return SceneLoader::Instantiate(world, *this, parent, error);
}

size_t Template::KeepSpares(World& world, size_t count) const {
  return SceneLoader::KeepSpares(world, *this, count);
}

GameObject* Template::Instantiate(World& world, Transform* parent) const {
  std::string error;
  GameObject* go = Instantiate(world, parent, error);
  if (!go) Log::Error(error);
  return go;
}

GameObject* Template::Instantiate(World& world, const Vec3& position, const Quat& rotation,
                                  Transform* parent) const {
  // Placed before the creation callbacks run, so Awake already sees the final pose.
  world.BeginLoad();
  GameObject* go = Instantiate(world, parent);
  if (go) go->transform().SetPositionAndRotation(position, rotation);
  // Reached after a failed build too, so BeginLoad is always paired.
  world.EndLoad();
  return go;
}

LK_REGISTER_ASSET_KIND(Template, "templates", {".json"}, LoadTemplate)

}  // namespace lk
