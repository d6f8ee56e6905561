#pragma once
// Shared assets (meshes, materials, clips, sprites, templates ...) by kind and name.
//
// Each asset kind registers once, statically, with the folder under the assets root
// it lives in, the file extensions it reads and a loader. A name is the path under
// the kind's folder without extension ("characters/red" -> assets/materials/characters/red.json).
// Assets load on first use and stay cached until the root changes or Clear() is called;
// assets added in code (procedural meshes such as "builtin/cube") stay for the whole run.
//
//   LK_REGISTER_ASSET_KIND(Material, "materials", {".json"}, LoadMaterial);
//   auto red = AssetDatabase::Instance().Get<Material>("characters/red");
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace lk {

using Json = nlohmann::json;

class AssetDatabase {
 public:
  // Gets the file path and, for .json files, the parsed document (else nullptr), which is
  // the loader's to keep parts of by moving them (the database drops it afterwards); a
  // loader that only reads takes it as `const Json*`. Returns nullptr and fills `error` on
  // failure. The database sets the asset's `name` after a successful load, so loaders need
  // not know it.
  using Loader =
      std::function<std::shared_ptr<void>(const std::filesystem::path& file, Json* doc, std::string& error)>;

  // Reads a kind's file from its text alone when the text is of a form it knows, faster than
  // the parsed document allows; nullptr leaves the file to the parser and the loader, which
  // then give the same asset (or the error).
  using TextLoader = std::function<std::shared_ptr<void>(const std::string& text)>;

  struct KindInfo {
    std::type_index type = typeid(void);
    std::string kind;                     // "mesh", "material", "template" ... (the asset type's kAssetKind)
    std::string folder;                   // under the assets root
    std::vector<std::string> extensions;  // tried in order, each with its dot: ".json"
    Loader loader;
    TextLoader textLoader;  // optional, for .json files
    std::function<void(void* asset, const std::string& name)> setName;
  };

  static bool RegisterKind(std::type_index type, std::string kind, std::string folder,
                           std::vector<std::string> extensions, Loader loader);
  // As above, and the database names each loaded or added asset (T::name).
  template <class T>
  static bool RegisterKind(std::string folder, std::vector<std::string> extensions, Loader loader) {
    bool ok =
        RegisterKind(typeid(T), T::kAssetKind, std::move(folder), std::move(extensions), std::move(loader));
    Kinds()[typeid(T)].setName = [](void* p, const std::string& n) {
      auto* a = static_cast<T*>(p);
      if (a->name.empty()) a->name = n;
    };
    return ok;
  }
  // After RegisterKind, in the same source file.
  static bool SetTextLoader(std::type_index type, TextLoader loader);
  // nullptr for a type that never registered.
  static const KindInfo* FindKind(std::type_index type);
  static const KindInfo* FindKind(const std::string& kind);

  static AssetDatabase& Instance();

  // Forgets every asset loaded from files (added ones stay).
  void SetRoot(const std::filesystem::path& assetsDir);
  const std::filesystem::path& root() const { return root_; }

  // Loads on first use, cached. nullptr with `error` saying why (unknown kind, no file,
  // malformed JSON with line and column, or the loader's own message).
  std::shared_ptr<void> Get(std::type_index type, const std::string& name, std::string& error);
  // nullptr and a log line on failure.
  template <class T>
  std::shared_ptr<T> Get(const std::string& name) {
    std::string error;
    auto p = Get(typeid(T), name, error);
    if (!p) LogFailure(error);
    return std::static_pointer_cast<T>(p);
  }
  // True when the asset is cached or added, or a file for it exists; loads nothing.
  bool Exists(std::type_index type, const std::string& name) const;

  // Built-in and procedural assets, found by Get before any file.
  void Add(std::type_index type, const std::string& name, std::shared_ptr<void> asset);
  template <class T>
  void Add(const std::string& name, std::shared_ptr<T> asset) {
    if (asset && asset->name.empty()) asset->name = name;
    Add(typeid(T), name, std::static_pointer_cast<void>(asset));
  }

  // Drops every cached file asset; the next Get reads the file again.
  void Clear();
  // The file an asset name maps to, the first extension that exists; empty when none does.
  std::filesystem::path FileFor(const KindInfo& kind, const std::string& name) const;
  // True when `file`, links followed, lies under the assets root.
  bool InsideRoot(const std::filesystem::path& file) const;

 private:
  using Key = std::pair<std::type_index, std::string>;
  static std::map<std::type_index, KindInfo>& Kinds();
  static void LogFailure(const std::string& error);

  std::filesystem::path root_ = "assets";
  mutable std::filesystem::path canonicalRoot_;  // root_ with its links followed; empty until needed
  std::map<Key, std::shared_ptr<void>> loaded_;
  std::map<Key, std::shared_ptr<void>> added_;
};

}  // namespace lk

// In exactly one source file per asset kind. The extensions are a braced list, tried in order:
//   LK_REGISTER_ASSET_KIND(Mesh, "meshes", {".obj", ".json"}, LoadMesh)
// (variadic only so the commas inside the braces survive the preprocessor).
#define LK_REGISTER_ASSET_KIND(T, folder, ...)                   \
  namespace {                                                    \
  [[maybe_unused]] const bool kAssetKindRegistered_##T =         \
      ::lk::AssetDatabase::RegisterKind<T>(folder, __VA_ARGS__); \
  }
