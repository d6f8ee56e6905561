// The shipped scenes and templates store only settings that differ from the class
// defaults, so a changed default in C++ reaches every object that did not choose its own.
// The generator scripts leave a value out when it equals the default listed in
// scripts/component_defaults.json, so that file must hold the classes' defaults too: a
// stale entry would drop a value equal to the old default, and the shipped object would
// quietly take the new one.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/scene/JsonFile.h"

namespace lk {
namespace {

// Equal as the field would read them back: numbers at float precision.
bool SameValue(const Json& stored, const Json& def) {
  if (stored.is_number() && def.is_number()) return stored.get<float>() == def.get<float>();
  if (stored.is_array() && def.is_array()) {
    if (stored.size() != def.size()) return false;
    for (size_t i = 0; i < stored.size(); ++i)
      if (!SameValue(stored[i], def[i])) return false;
    return true;
  }
  return stored == def;
}

// A value as the field holds it: numbers at float precision, in their shortest form.
std::string Shown(const Json& v) {
  if (v.is_number_float()) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get<float>());
    return ec == std::errc() ? std::string(buf, end) : v.dump();
  }
  if (v.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Shown(v[i]);
    return out + "]";
  }
  return v.dump();
}

// The defaults the generator scripts compare with: numbers, bools, strings, vectors,
// enums and empty lists. References and assets (null) are not listed, nor lists with
// something in them by default.
bool PlainDefault(const Json& v) {
  if (v.is_null() || v.is_object()) return false;
  if (!v.is_array()) return true;
  for (const Json& e : v)
    if (!e.is_number()) return false;
  return true;
}

Json ReadComponentDefaults() {
  Json doc;
  std::string error;
  const auto file = std::filesystem::path(LOOKOUT_SOURCE_DIR) / "scripts" / "component_defaults.json";
  EXPECT_TRUE(ReadJsonFile(file, doc, error)) << error;
  EXPECT_TRUE(doc.is_object()) << "scripts/component_defaults.json: expected an object of component types";
  return doc.is_object() ? doc : Json::object();
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string list;
  for (const std::string& l : lines) list += "\n  " + l;
  return list;
}

// Every component entry of an object description, its children, and what its
// overrides add; a component override changes a template's value, so it may well
// write the class default.
void Check(const Json& object, const std::string& where, std::vector<std::string>& found) {
  if (!object.is_object()) return;
  const std::string here = where + "/" + object.value("name", object.value("template", "?"));
  for (const Json& c : object.value("components", Json::array())) {
    const std::string type = c.value("type", "");
    std::unique_ptr<Component> probe = ComponentRegistry::Create(type);
    if (!probe) {
      found.push_back(here + ": unknown component type " + type);
      continue;
    }
    const Schema& schema = probe->schema();
    for (auto& [key, value] : c.items()) {
      if (key == "type") continue;
      const FieldDesc* f = schema.FindField(key);
      if (!f && key == "enabled" && value == Json(true))
        found.push_back(here + ", " + type + ".enabled = true");
      if (f && f->setting() && SameValue(value, f->defaultValue))
        found.push_back(here + ", " + type + "." + key + " = " + value.dump());
    }
  }
  for (const Json& child : object.value("children", Json::array())) Check(child, here, found);
  for (const Json& o : object.value("overrides", Json::array())) {
    if (o.contains("component")) continue;
    Check(o, here + "/" + o.value("path", "."), found);
  }
}

TEST(ShippedData, ScenesAndTemplatesStoreNoSettingEqualToItsDefault) {
  const std::filesystem::path assets = std::filesystem::path(LOOKOUT_SOURCE_DIR) / "assets";
  std::vector<std::string> found;
  int files = 0;
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / folder)) {
      if (entry.path().extension() != ".json") continue;
      ++files;
      Json doc;
      std::string error;
      ASSERT_TRUE(ReadJsonFile(entry.path(), doc, error)) << error;
      const std::string file = std::filesystem::relative(entry.path(), assets).string();
      if (doc.contains("objects"))
        for (const Json& o : doc["objects"]) Check(o, file + ":", found);
      else
        Check(doc, file + ":", found);
    }
  }
  EXPECT_GT(files, 2);
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << found.size() << " stored values equal their defaults (change the generator "
                                                 "scripts to leave them out):"
                             << list;
}

TEST(ComponentDefaults, FileMatchesTheClassDefaults) {
  const Json file = ReadComponentDefaults();
  std::vector<std::string> found;
  int values = 0;
  for (auto& [type, settings] : file.items()) {
    std::unique_ptr<Component> probe = ComponentRegistry::Create(type);
    if (!probe) {
      found.push_back(type + ": no component type of that name");
      continue;
    }
    if (!settings.is_object()) {
      found.push_back(type + ": expected an object of setting names");
      continue;
    }
    const Schema& schema = probe->schema();
    for (auto& [name, value] : settings.items()) {
      ++values;
      const std::string where = type + "." + name + ": file has " + Shown(value);
      const FieldDesc* f = schema.FindField(name);
      if (!f)
        found.push_back(where + ", but the class has no such field");
      else if (f->kind == FieldKind::State)
        found.push_back(where + ", but the field is runtime state, not a setting");
      else if (f->kind == FieldKind::ReadOnly)
        found.push_back(where + ", but the field is read-only, not a setting");
      else if (!SameValue(value, f->defaultValue))
        found.push_back(where + ", class default is " + Shown(f->defaultValue));
    }
  }
  EXPECT_GT(values, 100);
  EXPECT_TRUE(found.empty()) << found.size() << " entries of scripts/component_defaults.json do not match the "
                                                "classes (the generators leave out values equal to the file's):"
                             << Listed(found);
}

TEST(ComponentDefaults, FileListsEverySettingWithAPlainDefault) {
  // Components that other tests of this program register for themselves; no scene holds them.
  const std::set<std::string> testComponents = {"SceneProbe", "RoundStub"};
  const Json file = ReadComponentDefaults();
  std::vector<std::string> missing;
  for (const std::string& type : ComponentRegistry::TypeNames()) {
    if (testComponents.count(type)) continue;
    const Json listed = file.value(type, Json::object());
    const std::unique_ptr<Component> probe = ComponentRegistry::Create(type);
    for (const FieldDesc& f : probe->schema().fields())
      if (f.setting() && PlainDefault(f.defaultValue) && !(listed.is_object() && listed.contains(f.name)))
        missing.push_back(type + "." + f.name + " (class default " + Shown(f.defaultValue) + ")");
  }
  EXPECT_TRUE(missing.empty()) << missing.size()
                               << " settings are missing from scripts/component_defaults.json (add them with "
                                  "their class default):"
                               << Listed(missing);
}

}  // namespace
}  // namespace lk
