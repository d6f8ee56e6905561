#pragma once
// Math helpers every subsystem and game rule shares.
//
// Frame: left-handed, x right, y up, z forward. Angles are degrees.
// The rotation formulas are the usual ones, applied to column vectors, which in
// this frame means:
//   - a positive turn about +y swings +z towards +x (yaw 90 looks along +x);
//   - a positive turn about +x swings +z towards -y (positive pitch looks down);
//   - a positive turn about +z swings +x towards +y.
// Yaw is measured about world up, 0 along +z and growing towards +x, so the
// horizontal direction of yaw a is (sin a, 0, cos a).
// Euler angles (x, y, z) are applied z first, then x, then y:
// Euler(e) == AngleAxis(e.y, up) * AngleAxis(e.x, right) * AngleAxis(e.z, forward).
// That order keeps "yaw then pitch" readable: the roll and pitch happen in the
// object's own frame and the yaw last, about world vertical.
#include "engine/math/Types.h"

namespace lk {

// --- Scalars -----------------------------------------------------------------

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

// t is clamped to [0, 1]: callers feed raw elapsed/duration ratios.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);

// Banker's rounding: an exact half goes to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2), independent of the floating-point rounding mode.
float Round(float value);
// Saturates at the int range; NaN gives 0.
int RoundToInt(float value);

// t wrapped into [0, length); 0 when length is not positive.
float Repeat(float t, float length);
// Shortest signed turn from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);

// Steps by at most maxDelta and lands exactly on target instead of passing it. The
// double form is for counts beyond a float's whole numbers (2^24), such as money.
float MoveTowards(float current, float target, float maxDelta);
double MoveTowards(double current, double target, double maxDelta);

// --- Vectors -----------------------------------------------------------------

float Magnitude(Vec3 v);
float Distance(Vec3 a, Vec3 b);
// Unit vector along v, or the zero vector when v has no usable length.
Vec3 Normalized(Vec3 v);
// v shortened to at most maxLength (a negative maximum counts as 0).
Vec3 ClampMagnitude(Vec3 v, float maxLength);

Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);

// Unsigned angle in [0, 180]; 0 when either vector is zero.
float Angle(Vec3 from, Vec3 to);
// Angle(from, to), positive when a positive turn about `axis` (in the sense
// above) carries `from` towards `to`: SignedAngle(+z, +x, +y) is +90.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

// Yaw of the horizontal part of dir, in [0, 360); 0 for a vertical or zero dir.
float YawOf(Vec3 dir);
// (sin deg, 0, cos deg).
Vec3 DirectionFromYaw(float degrees);

// --- Rotations ---------------------------------------------------------------

Quat Identity();
Quat AngleAxis(float degrees, Vec3 axis);
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Inverse of Euler for the same z-x-y order, each angle in [0, 360). The pitch
// is kept within [-90, 90] (returned as [0, 90] or [270, 360)). At gimbal lock
// (pitch at +-90) roll is folded into yaw and reported as 0.
Vec3 EulerAngles(Quat q);

// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as
// possible. A zero forward gives the identity; a forward parallel to up (or a
// zero up) gives the shortest-arc turn of +z onto forward.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

Vec3 Forward(Quat q);
Vec3 Right(Quat q);
Vec3 Up(Quat q);

// Angle in [0, 180] of the rotation that takes a to b (q and -q are equal).
float QuatAngle(Quat a, Quat b);
// Along the shortest arc; t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Turns by at most maxDegrees and lands exactly on `to` instead of passing it.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

// Translation * rotation * scale, the local-to-parent matrix of a transform.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace lk
