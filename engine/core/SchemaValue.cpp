/*
 * Does the checked conversions behind FieldTraits: JSON numbers into integers, floats and vectors,
 * rotations by way of Euler angles, and objects into scene paths. A reader that refuses a value
 * returns false with the reason in err, which a list reader prefixes with the element's index. The
 * object helpers sit here because the header only forward-declares GameObject and Component.
 */
#include "engine/core/SchemaValue.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"

namespace lk {

Json FieldTraits<Quat>::Get(const Quat& q) { return FieldTraits<Vec3>::Get(EulerAngles(q)); }

// Parsing into e first leaves q as it was when the value is refused.
bool FieldTraits<Quat>::Set(Quat& q, const Json& j, ReferenceResolver* r, std::string& err) {
  Vec3 e;
  if (!FieldTraits<Vec3>::Set(e, j, r, err)) return false;
  q = Euler(e);
  return true;
}

namespace schema_detail {

bool ReadInteger(const Json& j, long long lo, unsigned long long hi, long long& asSigned,
                 unsigned long long& asUnsigned, std::string& err) {
  auto outOfRange = [&] {
    err = "out of range " + std::to_string(lo) + ".." + std::to_string(hi);
    return false;
  };
  // Tested first because is_number_integer also holds for unsigned values, and one above 2^63-1
  // would wrap as a long long.
  if (j.is_number_unsigned()) {
    unsigned long long u = j.get<unsigned long long>();
    if (u > hi) return outOfRange();
    asUnsigned = u;
    asSigned = static_cast<long long>(u);
    return true;
  }
  if (j.is_number_integer()) {
    long long s = j.get<long long>();
    // Only a positive s is cast for the upper bound: -1 would become 2^64-1 and fail against an
    // int8_t's hi of 127.
    if (s < lo || (s > 0 && static_cast<unsigned long long>(s) > hi)) return outOfRange();
    asSigned = s;
    asUnsigned = static_cast<unsigned long long>(s);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // 3.0 passes, 3.5 and NaN do not; infinity equals its own floor and is caught by the range
    // test below.
    if (d != std::floor(d)) return err = "expected an integer", false;
    // 2^64 and -2^63 are exact as doubles; inside them the conversion below is defined.
    if (!(d >= -9223372036854775808.0 && d < 18446744073709551616.0)) return outOfRange();
    if (d < 0) {
      long long s = static_cast<long long>(d);
      if (s < lo) return outOfRange();
      asSigned = s;
      asUnsigned = 0;
    } else {
      unsigned long long u = static_cast<unsigned long long>(d);
      if (u > hi) return outOfRange();
      asUnsigned = u;
      asSigned = static_cast<long long>(u);
    }
    return true;
  }
  return err = "expected an integer", false;
}

bool ReadDouble(const Json& j, double& out, std::string& err) {
  if (!j.is_number()) return err = "expected a number", false;
  out = j.get<double>();
  if (!std::isfinite(out)) return err = "expected a finite number", false;
  return true;
}

bool ReadFloat(const Json& j, float& out, std::string& err) {
  double d = 0;
  if (!ReadDouble(j, d, err)) return false;
  // Casting a double beyond the float range is undefined, so 1e39 is refused first.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return err = "out of the range of a number (about 3.4e38)", false;
  out = static_cast<float>(d);
  return true;
}

bool ReadFloats(const Json& j, float* out, int n, std::string& err) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    err = "expected a list of " + std::to_string(n) + " numbers";
    return false;
  }
  // Room for four, so n must not exceed 4; out is written only once every element has been read,
  // so a bad one leaves the vector unchanged.
  float read[4];
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      err = "expected a list of " + std::to_string(n) + " numbers";
      return false;
    }
    if (!ReadFloat(j[static_cast<size_t>(i)], read[i], err)) {
      err = "element " + std::to_string(i) + ": " + err;
      return false;
    }
  }
  for (int i = 0; i < n; ++i) out[i] = read[i];
  return true;
}

std::string PathOf(const GameObject* go) {
  if (!go) return "";
  std::string path = go->name();
  // Prepends each ancestor: gun under hand under player gives player/hand/gun.
  for (const Transform* t = go->transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

GameObject* ObjectOf(Transform* t) { return t ? &t->gameObject() : nullptr; }
GameObject* ObjectOf(GameObject* g) { return g; }
GameObject* ObjectOf(Component* c) { return c ? &c->gameObject() : nullptr; }
Transform& TransformOf(GameObject* go) { return go->transform(); }

// Gives the first component not yet destroyed that cast accepts; cast returns null for a wrong
// type.
Component* FindComponent(GameObject* go, const std::function<Component*(Component*)>& cast) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (!c->destroyed())
      if (Component* p = cast(c.get())) return p;
  return nullptr;
}

}  // namespace schema_detail
}  // namespace lk
