#pragma once
// An object tree kept as data (assets/templates/**.json) and built on demand: bodies,
// props and effects the game spawns at run time, and the instances scene files place.
// No hidden live copy exists: every instance is built from the file's description, or
// taken from the world's spares of the template (KeepSpares), which give the same.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math/Types.h"

namespace lk {

class GameObject;
class Transform;
class World;

class Template {
 public:
  static constexpr const char* kAssetKind = "template";

  std::string name;            // "characters/character"
  std::filesystem::path file;  // where it was read from; empty for templates made in code
  nlohmann::json root;         // the root object's description, in the scene object format

  // Builds an instance: creation callbacks run once its settings and references are in
  // place, just as for a scene load. nullptr (and an error line in the log) when the
  // description is bad; nothing of the failed instance stays active.
  GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
  // Placed at a world position and rotation.
  GameObject* Instantiate(World& world, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr) const;
  // As above, with the error returned instead of logged.
  GameObject* Instantiate(World& world, Transform* parent, std::string& error) const;
  // Builds instances ahead, up to `count`, kept out of the world: an instance built
  // mid-round takes one of them and one that goes is kept again, so neither takes memory
  // (SceneLoader::KeepSpares). What Instantiate gives is the same either way.
  size_t KeepSpares(World& world, size_t count) const;

  // The name shown in messages: the file when there is one.
  std::string origin() const;

  // Names this template's spares in a world (World::StoreSpare): unique in the process and
  // never used again, as the template's address may be by a later one; a copy gets its own.
  // The description does not change once a world keeps spares of it.
  const void* spareKey() const { return reinterpret_cast<const void*>(spareKey_.value); }

 private:
  struct SpareKey {
    uintptr_t value = Next();
    SpareKey() = default;
    SpareKey(const SpareKey&) : value(Next()) {}
    SpareKey& operator=(const SpareKey&) {
      value = Next();
      return *this;
    }
    static uintptr_t Next();
  };
  SpareKey spareKey_;
};

}  // namespace lk
