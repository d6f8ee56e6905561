#include "engine/scene/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/PlainFile.h"
#include "engine/scene/JsonFile.h"

namespace lk {

std::map<std::type_index, AssetDatabase::KindInfo>& AssetDatabase::Kinds() {
  static std::map<std::type_index, KindInfo> kinds;
  return kinds;
}

bool AssetDatabase::RegisterKind(std::type_index type, std::string kind, std::string folder,
                                 std::vector<std::string> extensions, Loader loader) {
  KindInfo& info = Kinds()[type];
  info.type = type;
  info.kind = std::move(kind);
  info.folder = std::move(folder);
  info.extensions = std::move(extensions);
  info.loader = std::move(loader);
  return true;
}

bool AssetDatabase::SetTextLoader(std::type_index type, TextLoader loader) {
  Kinds()[type].textLoader = std::move(loader);
  return true;
}

const AssetDatabase::KindInfo* AssetDatabase::FindKind(std::type_index type) {
  auto it = Kinds().find(type);
  return it == Kinds().end() ? nullptr : &it->second;
}

const AssetDatabase::KindInfo* AssetDatabase::FindKind(const std::string& kind) {
  for (auto& [type, info] : Kinds())
    if (info.kind == kind) return &info;
  return nullptr;
}

AssetDatabase& AssetDatabase::Instance() {
  // Never destroyed: freeing every asset one by one as the program exits cost a millisecond
  // of a short run, and the system takes the memory back at once.
  static AssetDatabase& db = *new AssetDatabase;
  return db;
}

void AssetDatabase::SetRoot(const std::filesystem::path& assetsDir) {
  root_ = assetsDir;
  canonicalRoot_.clear();
  loaded_.clear();
}

void AssetDatabase::Clear() {
  canonicalRoot_.clear();
  loaded_.clear();
}

void AssetDatabase::Add(std::type_index type, const std::string& name, std::shared_ptr<void> asset) {
  if (const KindInfo* kind = FindKind(type); kind && kind->setName && asset) kind->setName(asset.get(), name);
  added_[{type, name}] = std::move(asset);
}

std::filesystem::path AssetDatabase::FileFor(const KindInfo& kind, const std::string& name) const {
  std::error_code ec;
  for (const std::string& ext : kind.extensions) {
    std::filesystem::path p = root_ / kind.folder / (name + ext);
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

bool AssetDatabase::InsideRoot(const std::filesystem::path& file) const {
  namespace fs = std::filesystem;
  // The root itself may be a link (the build tree links the source tree's assets). Its links
  // are followed once, when it is first needed after SetRoot.
  std::error_code ec;
  if (canonicalRoot_.empty()) {
    fs::path root = fs::canonical(root_, ec);
    if (ec) return false;
    canonicalRoot_ = std::move(root);
  }
  const fs::path& root = canonicalRoot_;
  // A file under the root by a path with no link past it is inside: the walk looks at each
  // entry below the root once, where following every link of the whole path from / took a
  // dozen system calls a file. A link on the way (or a name the walk does not take) is left
  // to the full resolution.
  auto [r, f] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
  if (r == root_.end()) {
    fs::path walked = root;
    bool plain = f != file.end();
    for (; plain && f != file.end(); ++f) {
      if (f->empty() || *f == "." || *f == "..") {
        plain = false;
        break;
      }
      walked /= *f;
      const fs::file_status status = fs::symlink_status(walked, ec);
      if (ec || !fs::exists(status)) return false;  // as the full resolution fails
      plain = !fs::is_symlink(status);
    }
    if (plain) return true;
  }
  fs::path real = fs::canonical(file, ec);
  if (ec) return false;
  auto [cr, cf] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  return cr == root.end();
}

bool AssetDatabase::Exists(std::type_index type, const std::string& name) const {
  if (added_.count({type, name}) || loaded_.count({type, name})) return true;
  const KindInfo* kind = FindKind(type);
  return kind && !FileFor(*kind, name).empty();
}

std::shared_ptr<void> AssetDatabase::Get(std::type_index type, const std::string& name, std::string& error) {
  Key key{type, name};
  if (auto it = added_.find(key); it != added_.end()) return it->second;
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;

  const KindInfo* kind = FindKind(type);
  if (!kind) {
    error = std::string("no asset kind is registered for type ") + type.name();
    return nullptr;
  }
  if (name.empty() || name.find("..") != std::string::npos) {
    error = "bad " + kind->kind + " name \"" + name + "\"";
    return nullptr;
  }
  // Names are paths under the kind's folder; one with a root would replace the folder.
  if (std::filesystem::path(name).has_root_path()) {
    error =
        "bad " + kind->kind + " name \"" + name + "\": names are relative to the " + kind->folder + " folder";
    return nullptr;
  }
  std::filesystem::path file = FileFor(*kind, name);
  if (file.empty()) {
    std::string tried;
    for (const std::string& ext : kind->extensions)
      tried += (tried.empty() ? "" : ", ") + (root_ / kind->folder / (name + ext)).string();
    error = "no " + kind->kind + " named \"" + name + "\" (looked for " + tried + ")";
    return nullptr;
  }

  if (!InsideRoot(file)) {
    error = file.string() + ": leads out of the assets folder " + root_.string() + " (through a link)";
    return nullptr;
  }
  Json doc;
  bool isJson = file.extension() == ".json";
  std::shared_ptr<void> asset;
  if (isJson && kind->textLoader) {
    std::string text;
    if (!ReadPlainFile(file, text, error)) return nullptr;
    asset = kind->textLoader(text);
    if (!asset && !ParseJsonText(text, file.string(), doc, error)) return nullptr;
  } else if (isJson && !ReadJsonFile(file, doc, error)) {
    return nullptr;
  }
  std::string loaderError;
  if (!asset) asset = kind->loader ? kind->loader(file, isJson ? &doc : nullptr, loaderError) : nullptr;
  if (!asset) {
    error = file.string() + ": " + (loaderError.empty() ? "could not be loaded" : loaderError);
    return nullptr;
  }
  if (kind->setName) kind->setName(asset.get(), name);
  loaded_[key] = asset;
  return asset;
}

void AssetDatabase::LogFailure(const std::string& error) { Log::Error(error); }

}  // namespace lk
