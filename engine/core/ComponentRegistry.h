#pragma once
// Component types by name, for scene data and the automation script.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lk {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static bool Register(const std::string& typeName, Factory factory);
  static std::unique_ptr<Component> Create(const std::string& typeName);
  static bool Has(const std::string& typeName);
  static std::vector<std::string> TypeNames();

 private:
  static std::map<std::string, Factory>& table();
};

}  // namespace lk

// In exactly one source file per component type.
#define LK_REGISTER_COMPONENT(T)                                                             \
  namespace {                                                                                \
  [[maybe_unused]] const bool kRegistered_##T =                                              \
      ::lk::ComponentRegistry::Register(T::kTypeName, [] { return std::make_unique<T>(); }); \
  }
