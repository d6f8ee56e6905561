#pragma once
// How one value of a described field is read from and written as JSON (FieldTraits): the
// built-in numbers, strings and vectors, rotations as Euler angles, references to objects
// as scene paths and shared assets by name, and lists of any of these. A new field type
// specialises FieldTraits with a kName, Get and Set (and Remap when it holds references).
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace lk {

using Json = nlohmann::json;
class GameObject;
class Component;
class Transform;

// Resolves references written in scene data. Implemented by the scene loader.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // An object by path; nullptr when there is none.
  virtual GameObject* ResolveObject(const std::string& path) = 0;
  // A shared asset (material, mesh, clip, sprite, ...) by kind and name.
  virtual std::shared_ptr<void> ResolveAsset(std::type_index type, const std::string& kind,
                                             const std::string& name) = 0;
};

// Maps objects of an original tree to their copies; objects outside map to themselves.
class ReferenceRemapper {
 public:
  virtual ~ReferenceRemapper() = default;
  virtual GameObject* Map(GameObject* original) = 0;
};

// Asset types declare `static constexpr const char* kAssetKind` and a `name` member.
template <class A, class = void>
struct IsAsset : std::false_type {};
template <class A>
struct IsAsset<A, std::void_t<decltype(A::kAssetKind)>> : std::true_type {};

namespace schema_detail {
std::string PathOf(const GameObject* go);
GameObject* ObjectOf(Transform* t);
GameObject* ObjectOf(GameObject* g);
GameObject* ObjectOf(Component* c);
Transform& TransformOf(GameObject* go);
Component* FindComponent(GameObject* go, const std::function<Component*(Component*)>& cast);
template <class T>
T* FromObject(GameObject* go);
}  // namespace schema_detail

// Conversion of one field type to and from JSON. Specialised below.
template <class T, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static constexpr const char* kName = "bool";
  static Json Get(const bool& v) { return v; }
  static bool Set(bool& v, const Json& j, ReferenceResolver*, std::string& err) {
    if (!j.is_boolean()) return err = "expected a boolean", false;
    v = j.get<bool>();
    return true;
  }
};

namespace schema_detail {
// A JSON number as an integer in [lo, hi]: integers and whole floats; anything beyond the
// range is refused, never cut or wrapped. `err` names the range.
bool ReadInteger(const Json& j, long long lo, unsigned long long hi, long long& asSigned,
                 unsigned long long& asUnsigned, std::string& err);
// A JSON number that a float holds (finite, within the float range).
bool ReadFloat(const Json& j, float& out, std::string& err);
bool ReadDouble(const Json& j, double& out, std::string& err);
}  // namespace schema_detail

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kName = "integer";
  static Json Get(const T& v) { return v; }
  static bool Set(T& v, const Json& j, ReferenceResolver*, std::string& err) {
    long long s = 0;
    unsigned long long u = 0;
    if (!schema_detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<T>::min()),
                                    static_cast<unsigned long long>(std::numeric_limits<T>::max()), s, u,
                                    err))
      return false;
    v = std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u);
    return true;
  }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* kName = "number";
  static Json Get(const T& v) { return v; }
  static bool Set(T& v, const Json& j, ReferenceResolver*, std::string& err) {
    if constexpr (std::is_same_v<T, float>) {
      return schema_detail::ReadFloat(j, v, err);
    } else {
      double d = 0;
      if (!schema_detail::ReadDouble(j, d, err)) return false;
      v = static_cast<T>(d);
      return true;
    }
  }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr const char* kName = "integer";
  static Json Get(const T& v) { return static_cast<int>(v); }
  static bool Set(T& v, const Json& j, ReferenceResolver*, std::string& err) {
    if (!j.is_number_integer()) return err = "expected an integer", false;
    long long s = 0;
    unsigned long long u = 0;
    if (!schema_detail::ReadInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), s, u,
                                    err))
      return false;
    v = static_cast<T>(s);
    return true;
  }
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* kName = "string";
  static Json Get(const std::string& v) { return v; }
  static bool Set(std::string& v, const Json& j, ReferenceResolver*, std::string& err) {
    if (!j.is_string()) return err = "expected a string", false;
    v = j.get<std::string>();
    return true;
  }
};

namespace schema_detail {
bool ReadFloats(const Json& j, float* out, int n, std::string& err);
}

template <>
struct FieldTraits<Vec2> {
  static constexpr const char* kName = "vector2";
  static Json Get(const Vec2& v) { return Json::array({v.x, v.y}); }
  static bool Set(Vec2& v, const Json& j, ReferenceResolver*, std::string& err) {
    return schema_detail::ReadFloats(j, &v.x, 2, err);
  }
};
template <>
struct FieldTraits<Vec3> {
  static constexpr const char* kName = "vector3";
  static Json Get(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static bool Set(Vec3& v, const Json& j, ReferenceResolver*, std::string& err) {
    return schema_detail::ReadFloats(j, &v.x, 3, err);
  }
};
template <>
struct FieldTraits<Vec4> {
  static constexpr const char* kName = "vector4";
  static Json Get(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
  static bool Set(Vec4& v, const Json& j, ReferenceResolver*, std::string& err) {
    return schema_detail::ReadFloats(j, &v.x, 4, err);
  }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
  static constexpr const char* kName = "euler angles";
  static Json Get(const Quat& q);
  static bool Set(Quat& q, const Json& j, ReferenceResolver*, std::string& err);
};

// References to objects, transforms and components: a path in scene data.
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr const char* kName = "reference";
  static Json Get(const Ref<T>& r) {
    if (!r.valid()) return nullptr;
    return schema_detail::PathOf(schema_detail::ObjectOf(r.get()));
  }
  static bool Set(Ref<T>& r, const Json& j, ReferenceResolver* res, std::string& err) {
    if (j.is_null()) {
      r.reset();
      return true;
    }
    if (!j.is_string()) return err = "expected a reference path or null", false;
    if (!res) return err = "references cannot be set here", false;
    GameObject* go = res->ResolveObject(j.get<std::string>());
    if (!go) return err = "no object at path \"" + j.get<std::string>() + "\"", false;
    T* target = schema_detail::FromObject<T>(go);
    if (!target) return err = "object \"" + j.get<std::string>() + "\" has no such component", false;
    r = Ref<T>(target);
    return true;
  }
  static void Remap(Ref<T>& r, ReferenceRemapper& m) {
    if (!r.valid()) return;
    GameObject* orig = schema_detail::ObjectOf(r.get());
    GameObject* mapped = m.Map(orig);
    if (mapped != orig) r = Ref<T>(schema_detail::FromObject<T>(mapped));
  }
};

// Shared assets (materials, meshes, clips, sprites ...) by name.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<IsAsset<A>::value>> {
  static constexpr const char* kName = "asset";
  static Json Get(const std::shared_ptr<A>& a) {
    if (!a) return nullptr;
    return a->name;
  }
  static bool Set(std::shared_ptr<A>& a, const Json& j, ReferenceResolver* res, std::string& err) {
    if (j.is_null()) {
      a.reset();
      return true;
    }
    if (!j.is_string()) return err = std::string("expected a ") + A::kAssetKind + " name or null", false;
    if (!res) return err = "assets cannot be set here", false;
    auto p = res->ResolveAsset(typeid(A), A::kAssetKind, j.get<std::string>());
    if (!p)
      return err = std::string("no ") + A::kAssetKind + " named \"" + j.get<std::string>() + "\"", false;
    a = std::static_pointer_cast<A>(p);
    return true;
  }
};

template <class T, class = void>
struct HasRemap : std::false_type {};
template <class T>
struct HasRemap<
    T, std::void_t<decltype(FieldTraits<T>::Remap(std::declval<T&>(), std::declval<ReferenceRemapper&>()))>>
    : std::true_type {};

template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr const char* kName = "list";
  static Json Get(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldTraits<T>::Get(e));
    return a;
  }
  static bool Set(std::vector<T>& v, const Json& j, ReferenceResolver* res, std::string& err) {
    if (!j.is_array()) return err = "expected a list", false;
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldTraits<T>::Set(out[i], j[i], res, err)) {
        err = "element " + std::to_string(i) + ": " + err;
        return false;
      }
    }
    v = std::move(out);
    return true;
  }
  // Only lists of references have something to remap.
  static void Remap(std::vector<T>& v, ReferenceRemapper& m) requires HasRemap<T>::value {
    for (auto& e : v) FieldTraits<T>::Remap(e, m);
  }
};

namespace schema_detail {
template <class T>
T* FromObject(GameObject* go) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return go;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return go ? &TransformOf(go) : nullptr;
  } else {
    return static_cast<T*>(FindComponent(go, [](Component* c) -> Component* { return dynamic_cast<T*>(c); }));
  }
}
}  // namespace schema_detail

}  // namespace lk
