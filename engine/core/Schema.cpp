#include "engine/core/Schema.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"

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

void Schema::CopySettings(const Component& from, Component& to) const {
  for (const FieldDesc& f : fields_)
    if (f.copy) f.copy(from, to);
}

void Schema::RemapReferences(Component& c, ReferenceRemapper& m) const {
  for (const FieldDesc& f : fields_)
    if (f.remap) f.remap(c, m);
}

Json FieldTraits<Quat>::Get(const Quat& q) { return FieldTraits<Vec3>::Get(EulerAngles(q)); }

bool FieldTraits<Quat>::Set(Quat& q, const Json& j, ReferenceResolver* r, std::string& err) {
  Vec3 e;
  if (!FieldTraits<Vec3>::Set(e, j, r, err)) return false;
  q = Euler(e);
  return true;
}

namespace schema_detail {

bool ReadFloats(const Json& j, float* out, int n, std::string& err) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    err = "expected a list of " + std::to_string(n) + " numbers";
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      err = "expected a list of " + std::to_string(n) + " numbers";
      return false;
    }
  }
  for (int i = 0; i < n; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
  return true;
}

std::string PathOf(const GameObject* go) {
  if (!go) return "";
  std::string path = go->name();
  for (const Transform* t = go->transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

GameObject* ObjectOf(Transform* t) { return t ? &t->gameObject() : nullptr; }
GameObject* ObjectOf(GameObject* g) { return g; }
GameObject* ObjectOf(Component* c) { return c ? &c->gameObject() : nullptr; }
Transform& TransformOf(GameObject* go) { return go->transform(); }

Component* FindComponent(GameObject* go, const std::function<Component*(Component*)>& cast) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (!c->destroyed())
      if (Component* p = cast(c.get())) return p;
  return nullptr;
}

}  // namespace schema_detail
}  // namespace lk
