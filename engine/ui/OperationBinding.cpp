/*
 * Turns a binding's stored names into a call when a widget fires, and converts bindings to and
 * from JSON. InvokeBindings walks a widget's list and hands each entry to Invoke, which resolves
 * the target path, picks the candidate components and lets CallOn try them until one has the
 * operation. Nothing resolved is kept between calls. A failure comes back as false with a message,
 * which InvokeBindings logs before going on.
 */
#include "engine/ui/OperationBinding.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace lk {
namespace {

GameObject* ResolveTarget(GameObject& self, const std::string& path) {
  if (path.empty() || path == ".") return &self;
  // "./A/B" loses its first two characters and is looked up as "A/B" from this object's own
  // transform.
  if (path.rfind("./", 0) == 0) {
    Transform* t = self.transform().Find(path.substr(2));
    return t ? &t->gameObject() : nullptr;
  }
  return self.world().Find(path, true);
}

bool CallOn(Component& c, const OperationBinding& b, const std::string* arg, bool& found) {
  const OperationDesc* op = c.schema().FindOperation(b.operation);
  if (!op) return false;
  found = true;
  // With an argument the string form wins. Without one the plain form is preferred, and an
  // operation that has only the string form gets an empty string.
  if (op->callWithString && (arg || !op->call))
    op->callWithString(c, arg ? *arg : std::string());
  else if (op->call)
    op->call(c);
  return true;
}

}  // namespace

bool OperationBinding::Invoke(GameObject& self, const std::string* value, std::string& error) const {
  GameObject* go = ResolveTarget(self, target);
  if (!go) return error = "no object at \"" + target + "\"", false;
  // The binding's own argument, even an empty one, overrides the value the widget passed; arg
  // stays null when neither exists.
  const std::string* arg = hasArgument ? &argument : value;
  if (component == "GameObject") {
    if (operation != "SetActive") return error = "GameObject has no operation \"" + operation + "\"", false;
    if (!arg || (*arg != "true" && *arg != "false"))
      return error = "GameObject.SetActive needs the argument \"true\" or \"false\"", false;
    go->SetActive(*arg == "true");
    return true;
  }
  // A copy: an operation may add or remove components.
  std::vector<Component*> comps;
  for (const auto& c : go->components())
    if (!c->destroyed() && (component.empty() || component == c->TypeName())) comps.push_back(c.get());
  if (comps.empty())
    return error = "object \"" + go->name() + "\" has no component " + (component.empty() ? "" : component),
           false;
  bool found = false;
  // Returns straight after the first call, so no other pointer in comps is used once an operation
  // may have removed components.
  for (Component* c : comps)
    if (CallOn(*c, *this, arg, found)) return true;
  error = component.empty() ? "no component on \"" + go->name() + "\" has an operation \"" + operation + "\""
                            : component + " on \"" + go->name() + "\" has no operation \"" + operation + "\"";
  return false;
}

void InvokeBindings(const std::vector<OperationBinding>& bindings, GameObject& self, const std::string* value,
                    const char* who) {
  // A copy: a bound operation may change the widget's own list.
  const std::vector<OperationBinding> list = bindings;
  for (const OperationBinding& b : list) {
    std::string error;
    if (!b.Invoke(self, value, error)) Log::Warningf("{} \"{}\": {}", who, self.name(), error);
  }
}

Json FieldTraits<OperationBinding>::Get(const OperationBinding& b) {
  Json j = {{"target", b.target}, {"component", b.component}, {"operation", b.operation}};
  if (b.hasArgument) j["argument"] = b.argument;
  return j;
}

bool FieldTraits<OperationBinding>::Set(OperationBinding& b, const Json& j, ReferenceResolver*,
                                        std::string& err) {
  if (!j.is_object()) return err = "expected {\"target\", \"component\", \"operation\", \"argument\"}", false;
  // Filled aside and moved into b at the end, so rejected data leaves b as it was.
  OperationBinding out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string* dest = k == "target"      ? &out.target
                        : k == "component" ? &out.component
                        : k == "operation" ? &out.operation
                        : k == "argument"  ? &out.argument
                                           : nullptr;
    if (!dest) return err = "unknown key \"" + k + "\" in an operation binding", false;
    if (!it.value().is_string()) return err = "\"" + k + "\" must be a string", false;
    *dest = it.value().get<std::string>();
    // Keeps an empty argument apart from a missing one; Get writes the key back only when this is
    // set.
    if (k == "argument") out.hasArgument = true;
  }
  if (out.operation.empty()) return err = "an operation binding needs an \"operation\"", false;
  b = std::move(out);
  return true;
}

}  // namespace lk
