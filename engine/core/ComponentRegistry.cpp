/*
 * Holds one table from type name to factory, filled through LK_REGISTER_COMPONENT during static
 * initialisation and used to build components by name.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"

namespace lk {

std::map<std::string, ComponentRegistry::Factory>& ComponentRegistry::table() {
  // Built on first use, because registrations run from static initialisers in several source
  // files, whose relative order is not fixed.
  static std::map<std::string, Factory> t;
  return t;
}

bool ComponentRegistry::Register(const std::string& typeName, Factory factory) {
  const bool added = table().emplace(typeName, std::move(factory)).second;
  // Otherwise scene data naming the type would build whichever class registered first.
  LK_ASSERT(added, "two component classes register the name {}: rename one", typeName);
  return added;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
  auto it = table().find(typeName);
  // An unknown name gives null, which the caller has to check.
  return it == table().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& typeName) { return table().count(typeName) > 0; }

std::vector<std::string> ComponentRegistry::TypeNames() {
  std::vector<std::string> names;
  for (auto& [name, f] : table()) names.push_back(name);
  return names;
}

}  // namespace lk
