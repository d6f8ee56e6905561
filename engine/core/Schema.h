#pragma once
// One description per component class of its settings, runtime state, read-only values
// and operations, applied to any instance by name. Scene data, object copies, the
// automation script, buttons and animation events all go through it; no component
// writes a serializer or a copy by hand.
//
//   // in the class body: static void Describe(Schema& s);
//   void Controls::Describe(Schema& s) {
//     s.Setting("killRange", &Controls::killRange);
//     s.Setting("cage", &Controls::cage);          // Ref<T>: a path in scene data
//     s.State("isRevealed", &Controls::isRevealed);
//     s.ReadOnly("speedNow", [](const Controls& c) { return c.currentSpeed_; });
//     s.Property("radius", &Controls::radius, &Controls::SetRadius);
//     s.Operation("Slash", &Controls::Slash);
//   }
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/SchemaValue.h"

namespace lk {

// What scene data and copies may do with a field.
//   Setting   written by scene data, carried by copies, read and written by the script
//   State     runtime state: read and written by the script only; scene data may not
//             write it and copies start from the class default
//   ReadOnly  read by the script only
enum class FieldKind { Setting, State, ReadOnly };

struct FieldDesc {
  std::string name;
  const char* typeName = "";
  FieldKind kind = FieldKind::Setting;
  // The value of a default-constructed instance of the described class.
  Json defaultValue;
  std::function<Json(const Component&)> get;
  // Empty for read-only fields.
  std::function<bool(Component&, const Json&, ReferenceResolver*, std::string&)> set;
  // Settings only: from one instance of the class to another, without going through JSON.
  std::function<void(const Component& from, Component& to)> copy;
  // Empty unless the field holds references to objects.
  std::function<void(Component&, ReferenceRemapper&)> remap;

  bool setting() const { return kind == FieldKind::Setting; }
};

struct OperationDesc {
  std::string name;
  std::function<void(Component&)> call;
  // For operations bound with one string argument (animation events, buttons).
  std::function<void(Component&, const std::string&)> callWithString;
};

namespace schema_detail {
// The parameters of a lambda's call operator.
template <class F>
struct LambdaArgs : LambdaArgs<decltype(&F::operator())> {};
template <class R, class L, class... A>
struct LambdaArgs<R (L::*)(A...) const> {
  using Tuple = std::tuple<A...>;
  static constexpr size_t kArity = sizeof...(A);
};
template <class F, size_t I>
using LambdaArg = std::remove_cvref_t<std::tuple_element_t<I, typename LambdaArgs<F>::Tuple>>;

// The class a getter reads: a const member function's, or a lambda's first parameter.
template <class G>
struct GetterClass {
  using type = LambdaArg<G, 0>;
};
template <class R, class C>
struct GetterClass<R (C::*)() const> {
  using type = C;
};
}  // namespace schema_detail

// The description of one component class, built once on first use (Schema::Of<T>) by
// the class's static Describe and shared by every instance. Fields are member pointers,
// properties getter/setter pairs taking the component, operations member functions or
// lambdas taking the component. A class describes its base's fields by calling the
// base's Describe first.
class Schema {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  // Destroys a component of the class and constructs a fresh one in its place.
  using Renewer = Component* (*)(Component*);

  Schema(const char* typeName, Factory factory, Renewer renew = nullptr, bool reusable = false)
      : typeName_(typeName), factory_(factory), renew_(renew), reusable_(reusable) {}

  template <class T>
  static const Schema& Of();

  template <class C, class M>
  requires(!std::is_function_v<M>) Schema& Setting(const char* name, M C::*field) {
    return AddField<C, M>(name, field, FieldKind::Setting);
  }
  template <class C, class M>
  requires(!std::is_function_v<M>) Schema& State(const char* name, M C::*field) {
    return AddField<C, M>(name, field, FieldKind::State);
  }
  template <class C, class M>
  requires(!std::is_function_v<M>) Schema& ReadOnly(const char* name, M C::*field) {
    FieldDesc& d = Add(name, FieldTraits<M>::kName, FieldKind::ReadOnly);
    d.get = [field](const Component& c) { return FieldTraits<M>::Get(static_cast<const C&>(c).*field); };
    return *this;
  }
  // A read-only value computed by a getter: a const member function or a lambda taking the component.
  template <class G>
  requires(!std::is_member_object_pointer_v<G>) Schema& ReadOnly(const char* name, G getter) {
    using C = typename schema_detail::GetterClass<G>::type;
    using T = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    FieldDesc& d = Add(name, FieldTraits<T>::kName, FieldKind::ReadOnly);
    d.get = [getter](const Component& c) {
      return FieldTraits<T>::Get(std::invoke(getter, static_cast<const C&>(c)));
    };
    return *this;
  }

  // A setting computed by a getter and written through a setter (member functions, or
  // lambdas taking the component); StateProperty is the same for runtime state.
  template <class G, class S>
  Schema& Property(const char* name, G getter, S setter) {
    return AddProperty(name, getter, setter, FieldKind::Setting);
  }
  template <class G, class S>
  Schema& StateProperty(const char* name, G getter, S setter) {
    return AddProperty(name, getter, setter, FieldKind::State);
  }

  // A member function without parameters or with one string, or a lambda taking the
  // component (and a string).
  template <class C, class R>
  Schema& Operation(const char* name, R (C::*fn)()) {
    operations_.push_back({name, [fn](Component& c) { (static_cast<C&>(c).*fn)(); }, nullptr});
    return *this;
  }
  template <class C, class R>
  Schema& Operation(const char* name, R (C::*fn)(const std::string&)) {
    operations_.push_back(
        {name, nullptr, [fn](Component& c, const std::string& a) { (static_cast<C&>(c).*fn)(a); }});
    return *this;
  }
  template <class F>
  requires(!std::is_member_function_pointer_v<F>) Schema& Operation(const char* name, F f) {
    using C = schema_detail::LambdaArg<F, 0>;
    if constexpr (schema_detail::LambdaArgs<F>::kArity == 1)
      operations_.push_back({name, [f](Component& c) { f(static_cast<C&>(c)); }, nullptr});
    else
      operations_.push_back(
          {name, nullptr, [f](Component& c, const std::string& a) { f(static_cast<C&>(c), a); }});
    return *this;
  }

  const char* typeName() const { return typeName_; }
  // A fresh, default-constructed instance of the described class.
  std::unique_ptr<Component> Create() const;
  // A class whose instances the world may keep and make again when their object goes
  // (objects built from a template and pooled, World::KeepSpares): it says so with
  // `static constexpr bool kReusable = true`, which promises that its destructor has no
  // effect beyond its own memory and that its settings can be copied onto an instance
  // that is on no object. Renew then gives the fresh instance at the same address, with
  // the heap buffers of the old one kept when the class hands them over (a
  // `TakeBuffers()` that empties them out of the old instance, and a constructor that
  // takes what it returned).
  bool reusable() const { return reusable_; }
  Component* Renew(Component* c) const { return renew_(c); }
  const std::vector<FieldDesc>& fields() const { return fields_; }
  const std::vector<OperationDesc>& operations() const { return operations_; }
  const FieldDesc* FindField(std::string_view name) const;
  const OperationDesc* FindOperation(std::string_view name) const;

  // Every setting of `from` onto `to` (same class), in description order.
  void CopySettings(const Component& from, Component& to) const;
  // References in the settings of `c` that point into a copied tree, to the copy.
  void RemapReferences(Component& c, ReferenceRemapper& m) const;

 private:
  FieldDesc& Add(const char* name, const char* typeName, FieldKind kind);
  void ReadDefaults(const Component& probe);

  template <class C, class M>
  Schema& AddField(const char* name, M C::*field, FieldKind kind) {
    FieldDesc& d = Add(name, FieldTraits<M>::kName, kind);
    d.get = [field](const Component& c) { return FieldTraits<M>::Get(static_cast<const C&>(c).*field); };
    d.set = [field](Component& c, const Json& j, ReferenceResolver* r, std::string& e) {
      return FieldTraits<M>::Set(static_cast<C&>(c).*field, j, r, e);
    };
    if (kind == FieldKind::Setting) {
      d.copy = [field](const Component& from, Component& to) {
        static_cast<C&>(to).*field = static_cast<const C&>(from).*field;
      };
      if constexpr (HasRemap<M>::value)
        d.remap = [field](Component& c, ReferenceRemapper& m) {
          FieldTraits<M>::Remap(static_cast<C&>(c).*field, m);
        };
    }
    return *this;
  }

  template <class G, class S>
  Schema& AddProperty(const char* name, G getter, S setter, FieldKind kind) {
    using C = typename schema_detail::GetterClass<G>::type;
    using T = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    FieldDesc& d = Add(name, FieldTraits<T>::kName, kind);
    d.get = [getter](const Component& c) {
      return FieldTraits<T>::Get(std::invoke(getter, static_cast<const C&>(c)));
    };
    d.set = [setter](Component& c, const Json& j, ReferenceResolver* r, std::string& e) {
      T v{};
      if (!FieldTraits<T>::Set(v, j, r, e)) return false;
      std::invoke(setter, static_cast<C&>(c), v);
      return true;
    };
    if (kind == FieldKind::Setting)
      d.copy = [getter, setter](const Component& from, Component& to) {
        std::invoke(setter, static_cast<C&>(to), std::invoke(getter, static_cast<const C&>(from)));
      };
    return *this;
  }

  const char* typeName_;
  Factory factory_;
  Renewer renew_;
  bool reusable_;
  std::vector<FieldDesc> fields_;
  std::vector<OperationDesc> operations_;
};

template <class T>
const Schema& Schema::Of() {
  static const Schema schema = [] {
    Schema s(
        T::kTypeName, [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
        [](Component* c) -> Component* {
          T* old = static_cast<T*>(c);
          if constexpr (requires(T & t) { T(t.TakeBuffers()); }) {
            auto buffers = old->TakeBuffers();
            old->~T();
            return ::new (static_cast<void*>(old)) T(std::move(buffers));
          } else {
            old->~T();
            return ::new (static_cast<void*>(old)) T();
          }
        },
        [] {
          if constexpr (requires { T::kReusable; })
            return T::kReusable;
          else
            return false;
        }());
    T::Describe(s);
    const T probe{};
    s.ReadDefaults(probe);
    return s;
  }();
  return schema;
}

}  // namespace lk
