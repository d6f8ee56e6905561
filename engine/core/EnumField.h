#pragma once
// Enumerations that scene data writes by name ("lit", "MiddleCenter") rather than by
// number. A type opts in by naming its values once, in order, next to its declaration:
//
//   enum class ShaderKind { Lit, Unlit, Transparent };
//   LK_ENUM_NAMES(ShaderKind, "lit", "unlit", "transparent")   // inside namespace lk
//
// Names match case-insensitively; the integer form is still accepted.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/SchemaValue.h"

namespace lk {

template <class E>
struct EnumNames;  // specialised by LK_ENUM_NAMES: static constexpr std::string_view names[]

template <class E>
std::string_view EnumName(E value) {
  const auto& names = EnumNames<E>::names;
  auto i = static_cast<size_t>(value);
  return i < std::size(names) ? names[i] : std::string_view();
}

template <class E>
bool EnumFromName(std::string_view text, E& out) {
  const auto& names = EnumNames<E>::names;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < std::size(names); ++i) {
    std::string_view n = names[i];
    if (n.size() != text.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k) same = lower(n[k]) == lower(text[k]);
    if (same) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

template <class E>
struct NamedEnumTraits {
  static constexpr const char* kName = "name";
  static Json Get(const E& v) { return std::string(EnumName(v)); }
  static bool Set(E& v, const Json& j, ReferenceResolver*, std::string& err) {
    const auto& names = EnumNames<E>::names;
    if (j.is_number_integer()) {
      long long i = 0;
      unsigned long long u = 0;
      if (!schema_detail::ReadInteger(j, 0, std::size(names) - 1, i, u, err)) return false;
      v = static_cast<E>(i);
      return true;
    }
    if (j.is_string() && EnumFromName(j.get<std::string>(), v)) return true;
    err = "expected one of";
    for (size_t i = 0; i < std::size(names); ++i)
      err += std::string(i ? ", \"" : " \"") + std::string(names[i]) + "\"";
    return false;
  }
};

}  // namespace lk

#define LK_ENUM_NAMES(E, ...)                                  \
  template <>                                                  \
  struct EnumNames<E> {                                        \
    static constexpr std::string_view names[] = {__VA_ARGS__}; \
  };                                                           \
  template <>                                                  \
  struct FieldTraits<E> : NamedEnumTraits<E> {};
