/*
 * Applies a class's field list to its instances; lookups are linear and return the first match, or
 * null for an unknown name.
 */
#include "engine/core/Schema.h"

#include "engine/core/Component.h"

namespace lk {

const FieldDesc* Schema::FindField(std::string_view name) const {
  for (auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const OperationDesc* Schema::FindOperation(std::string_view name) const {
  for (auto& o : operations_)
    if (o.name == name) return &o;
  return nullptr;
}

// The reference holds only until the next Add, which may reallocate the vector, so fill the entry
// at once.
FieldDesc& Schema::Add(const char* name, const char* typeName, FieldKind kind) {
  FieldDesc& d = fields_.emplace_back();
  d.name = name;
  d.typeName = typeName;
  d.kind = kind;
  return d;
}

std::unique_ptr<Component> Schema::Create() const { return factory_(); }

void Schema::ReadDefaults(const Component& probe) {
  for (FieldDesc& f : fields_) f.defaultValue = f.get(probe);
}

// Properties copy through their setters, so a setter that depends on another setting must be
// described after it.
void Schema::CopySettings(const Component& from, Component& to) const {
  for (const FieldDesc& f : fields_)
    if (f.copy) f.copy(from, to);
}

void Schema::RemapReferences(Component& c, ReferenceRemapper& m) const {
  for (const FieldDesc& f : fields_)
    if (f.remap) f.remap(c, m);
}

}  // namespace lk
