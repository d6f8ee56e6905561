// The shipped scenes and templates store only settings that differ from the class
// defaults, so a changed default in C++ reaches every object that did not choose its own.
// The generator scripts leave a value out when it equals the default listed in
// scripts/component_defaults.json, which is written from the binary's own description of
// the classes (Describe.CommittedOutputMatchesTheBinary, scripts/check_generated).
#include <gtest/gtest.h>

#include <filesystem>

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
  EXPECT_TRUE(found.empty()) << found.size()
                             << " stored values equal their defaults (change the generator "
                                "scripts to leave them out):"
                             << list;
}

}  // namespace
}  // namespace lk
