#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lk {

namespace {

constexpr double kRadToDeg = 57.29577951308232087679815;
constexpr double kDegToRad = 0.01745329251994329576923691;

// Wrap in double so that e.g. -1e-7 or 720.00001 wrap without losing the small
// part; the float result can round up to `length`, which is the same angle as 0.
float WrapToRange(double t, double length) {
  double r = std::fmod(t, length);
  if (r < 0) r += length;
  float f = static_cast<float>(r);
  if (f >= static_cast<float>(length) || f == 0.0f) f = 0.0f;  // also turns -0 into 0
  return f;
}

double LengthD(Vec3 v) {
  // Double keeps both tiny and huge vectors from under/overflowing when squared.
  const double x = v.x, y = v.y, z = v.z;
  return std::sqrt(x * x + y * y + z * z);
}

// Exact at t = 0 and t = 1, monotonic in t, and Lerp(a, a, t) == a: animations
// that end at t = 1 land on the target bit for bit.
float LerpExact(float a, float b, float t) {
  if ((a <= 0 && b >= 0) || (a >= 0 && b <= 0)) return t * b + (1 - t) * a;
  if (t == 1) return b;
  const float x = a + t * (b - a);
  return (t > 1) == (b > a) ? (b < x ? x : b) : (b > x ? x : b);
}

}  // namespace

// --- Scalars -----------------------------------------------------------------

float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return LerpExact(a, b, Clamp01(t)); }
float LerpUnclamped(float a, float b, float t) { return LerpExact(a, b, t); }

float Round(float value) {
  // From 2^23 up every float is already an integer (and NaN/inf pass through).
  if (!(std::fabs(value) < 8388608.0f)) return value;
  float r = std::floor(value);
  const float frac = value - r;  // exact for |value| < 2^23
  if (frac > 0.5f || (frac == 0.5f && std::fmod(r, 2.0f) != 0.0f)) r += 1.0f;
  return r == 0.0f ? 0.0f : r;
}

int RoundToInt(float value) {
  if (std::isnan(value)) return 0;
  const float r = Round(value);
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (r < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

float Repeat(float t, float length) {
  if (!(length > 0)) return 0.0f;
  return WrapToRange(t, length);
}

float DeltaAngle(float current, float target) {
  float d = WrapToRange(static_cast<double>(target) - current, 360.0);
  // Subtracting in float here is exact (both values lie in [128, 360)), so
  // the result cannot round onto -180.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

namespace {
template <class T>
T MoveTowardsT(T current, T target, T maxDelta) {
  const T diff = target - current;
  if (std::fabs(diff) <= maxDelta) return target;
  return current + std::copysign(maxDelta, diff);
}
}  // namespace

float MoveTowards(float current, float target, float maxDelta) {
  return MoveTowardsT(current, target, maxDelta);
}
double MoveTowards(double current, double target, double maxDelta) {
  return MoveTowardsT(current, target, maxDelta);
}

// --- Vectors -----------------------------------------------------------------

float Magnitude(Vec3 v) { return static_cast<float>(LengthD(v)); }
float Distance(Vec3 a, Vec3 b) { return Magnitude(b - a); }

Vec3 Normalized(Vec3 v) {
  const double len = LengthD(v);
  if (!(len > 0) || !std::isfinite(len)) return Vec3(0.0f);
  return Vec3(glm::dvec3(v) / len);
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  if (!(maxLength > 0)) return Vec3(0.0f);
  const double len = LengthD(v);
  if (len <= maxLength) return v;
  return Vec3(glm::dvec3(v) * (maxLength / len));
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
  return Vec3(LerpExact(a.x, b.x, t), LerpExact(a.y, b.y, t), LerpExact(a.z, b.z, t));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  const Vec3 diff = target - current;
  const double dist = LengthD(diff);
  if (dist <= maxDistanceDelta || dist == 0) return target;
  return current + Vec3(glm::dvec3(diff) * (maxDistanceDelta / dist));
}

float Angle(Vec3 from, Vec3 to) {
  const glm::dvec3 a(from), b(to);
  if (glm::dot(a, a) == 0 || glm::dot(b, b) == 0) return 0.0f;
  // atan2 of |cross| and dot stays accurate near 0 and 180, where acos does not.
  const double deg = std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kRadToDeg;
  return static_cast<float>(deg);
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float unsignedAngle = Angle(from, to);
  const double side = glm::dot(glm::dvec3(axis), glm::cross(glm::dvec3(from), glm::dvec3(to)));
  return side < 0 ? -unsignedAngle : unsignedAngle;
}

float YawOf(Vec3 dir) {
  if (dir.x == 0.0f && dir.z == 0.0f) return 0.0f;
  return WrapToRange(std::atan2(static_cast<double>(dir.x), static_cast<double>(dir.z)) * kRadToDeg, 360.0);
}

Vec3 DirectionFromYaw(float degrees) {
  const double r = static_cast<double>(WrapToRange(degrees, 360.0)) * kDegToRad;
  return Vec3(static_cast<float>(std::sin(r)), 0.0f, static_cast<float>(std::cos(r)));
}

// --- Rotations ---------------------------------------------------------------

Quat Identity() { return glm::identity<Quat>(); }

Quat AngleAxis(float degrees, Vec3 axis) {
  const Vec3 n = Normalized(axis);
  if (n == Vec3(0.0f)) return Identity();
  return glm::angleAxis(static_cast<float>(degrees * kDegToRad), n);
}

Quat Euler(Vec3 degrees) {
  const glm::dvec3 r = glm::dvec3(degrees) * kDegToRad;
  const glm::dquat qx = glm::angleAxis(r.x, glm::dvec3(1, 0, 0));
  const glm::dquat qy = glm::angleAxis(r.y, glm::dvec3(0, 1, 0));
  const glm::dquat qz = glm::angleAxis(r.z, glm::dvec3(0, 0, 1));
  return Quat(glm::normalize(qy * qx * qz));
}

Vec3 EulerAngles(Quat q) {
  // With R = Ry * Rx * Rz (row, column):
  //   R12 = -sin x,  R10 = cos x sin z,  R11 = cos x cos z,
  //   R02 = sin y cos x,  R22 = cos y cos x.
  // glm matrices are column-major, so R(row, col) is m[col][row].
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  const double r12 = m[2][1], r10 = m[0][1], r11 = m[1][1];
  const double r02 = m[2][0], r22 = m[2][2];
  const double r00 = m[0][0], r20 = m[0][2];

  const double cosX = std::hypot(r10, r11);
  const double x = std::atan2(-r12, cosX);
  double y, z;
  // Below this cos x is rounding noise from the float quaternion: yaw and roll
  // turn about the same axis, so put all of it into yaw.
  if (cosX > 1e-6) {
    y = std::atan2(r02, r22);
    z = std::atan2(r10, r11);
  } else {
    // With z = 0: R00 = cos y, R20 = -sin y.
    y = std::atan2(-r20, r00);
    z = 0;
  }
  return Vec3(WrapToRange(x * kRadToDeg, 360.0), WrapToRange(y * kRadToDeg, 360.0),
              WrapToRange(z * kRadToDeg, 360.0));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = Normalized(forward);
  if (f == Vec3(0.0f)) return Identity();

  const Vec3 side = glm::cross(up, f);
  const float sideLength = Magnitude(side);
  if (!(sideLength > 1e-6f * std::max(Magnitude(up), 1e-30f))) {
    // No usable up: turn +z onto forward along the shortest arc, and when
    // forward is straight back, turn about world up so the object stays upright.
    const Vec3 axis(-f.y, f.x, 0.0f);  // cross(+z, f)
    const float axisLength = Magnitude(axis);
    if (axisLength < 1e-7f) return f.z > 0 ? Identity() : AngleAxis(180.0f, Vec3(0, 1, 0));
    const float angle = static_cast<float>(std::atan2(axisLength, f.z) * kRadToDeg);
    return AngleAxis(angle, axis);
  }
  const Vec3 right = side / sideLength;
  const Vec3 trueUp = glm::cross(f, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Vec3 Forward(Quat q) { return q * Vec3(0, 0, 1); }
Vec3 Right(Quat q) { return q * Vec3(1, 0, 0); }
Vec3 Up(Quat q) { return q * Vec3(0, 1, 0); }

float QuatAngle(Quat a, Quat b) {
  const glm::dquat d = glm::conjugate(glm::normalize(glm::dquat(a))) * glm::normalize(glm::dquat(b));
  const double s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // |w| folds q and -q together, keeping the result in [0, 180].
  return static_cast<float>(2.0 * std::atan2(s, std::fabs(d.w)) * kRadToDeg);
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  glm::dquat qa = glm::normalize(glm::dquat(a));
  glm::dquat qb = glm::normalize(glm::dquat(b));
  double c = glm::dot(qa, qb);
  if (c < 0) {
    qb = -qb;
    c = -c;
  }
  const double theta = std::acos(std::min(c, 1.0));
  const double s = std::sin(theta);
  if (s < 1e-9) return Quat(glm::normalize(qa * (1.0 - t) + qb * static_cast<double>(t)));
  const double wa = std::sin((1.0 - t) * theta) / s;
  const double wb = std::sin(t * theta) / s;
  return Quat(glm::normalize(qa * wa + qb * wb));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = QuatAngle(from, to);
  if (angle == 0.0f || angle <= maxDegrees) return to;
  return SlerpUnclamped(from, to, maxDegrees / angle);
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(glm::normalize(rotation));
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

}  // namespace lk
