#pragma once
// Colour with alpha, 32-bit float channels in [0, 1] (values outside are kept: HDR
// tints and fades that overshoot are the caller's business).
//
// Scene data writes a colour as [r, g, b, a], [r, g, b] (opaque) or a hex string
// "#rrggbb" / "#rrggbbaa".
#include <string>

#include "engine/core/SchemaValue.h"
#include "engine/math/Types.h"

namespace lk {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}
  explicit Color(const Vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

  bool operator==(const Color&) const = default;
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // Each channel t of the way from a to b, t clamped to [0, 1].
  static Color Lerp(const Color& a, const Color& b, float t);
  // Parses "#rrggbb" or "#rrggbbaa"; false on anything else.
  static bool FromHex(const std::string& text, Color& out);

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
};

template <>
struct FieldTraits<Color> {
  static constexpr const char* kName = "colour";
  static Json Get(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static bool Set(Color& c, const Json& j, ReferenceResolver*, std::string& err);
};

}  // namespace lk
