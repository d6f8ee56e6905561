#pragma once
// An operation named in scene data and called when a widget fires (a button press,
// the end of an input field's edit). It is looked up at call time, so it reaches
// whatever is in the scene then.
//
// Scene data: {"target": "Canvas/Menu", "component": "UIManager", "operation": "StartGame",
//              "argument": "survivor"}
//   target     object path from the scene's roots; "" or "." is the widget's own
//              object, "./A/B" a path below it. Inactive objects are found too.
//   component  the component type on the target; empty: the first component that has
//              the operation. "GameObject" reaches the object itself, whose operation
//              "SetActive" takes "true" or "false".
//   argument   optional; passed to operations that take a string. Where the widget
//              hands over a value of its own (an input field's text), a binding
//              without an argument receives that value.
#include <string>
#include <vector>

#include "engine/core/SchemaValue.h"

namespace lk {

class GameObject;

struct OperationBinding {
  std::string target;
  std::string component;
  std::string operation;
  std::string argument;
  bool hasArgument = false;

  // Calls it for a widget on `self`; false with `error` when nothing answers.
  bool Invoke(GameObject& self, const std::string* value, std::string& error) const;
};

// Calls each binding in order; a binding that fails logs a warning naming `who` and
// the rest still run.
void InvokeBindings(const std::vector<OperationBinding>& bindings, GameObject& self, const std::string* value,
                    const char* who);

template <>
struct FieldTraits<OperationBinding> {
  static constexpr const char* kName = "operation binding";
  static Json Get(const OperationBinding& b);
  static bool Set(OperationBinding& b, const Json& j, ReferenceResolver*, std::string& err);
};

}  // namespace lk
