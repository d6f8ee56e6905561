/*
 * Blends colours and reads them from hex strings or JSON arrays. Both readers collect channels in
 * a local array that starts opaque white and write the result only once everything has parsed, so
 * a failed read leaves the caller's colour as it was.
 */
#include "engine/render/Color.h"

#include <algorithm>

namespace lk {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::FromHex(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  // Two digits per channel: 7 characters fill three channels and leave alpha at 1, 9 characters
  // fill all four. "80" reads as 8 * 16 + 0 = 128, giving about 0.502.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

bool FieldTraits<Color>::Set(Color& c, const Json& j, ReferenceResolver*, std::string& err) {
  if (j.is_string()) {
    if (Color::FromHex(j.get<std::string>(), c)) return true;
    return err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"", false;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    return err = "expected a colour [r, g, b, a], [r, g, b] or \"#rrggbb\"", false;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return err = "expected a colour [r, g, b, a], [r, g, b] or \"#rrggbb\"", false;
    // Numbers outside [0, 1] are not clamped here.
    if (!schema_detail::ReadFloat(j[i], ch[i], err))
      return err = "element " + std::to_string(i) + ": " + err, false;
  }
  c = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

}  // namespace lk
