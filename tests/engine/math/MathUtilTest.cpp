/*
 * Pins down the conventions of the math helpers: +z is forward, +y is up, angles are in degrees
 * and positive yaw turns forward towards right. Most tests run a table of inputs through one
 * helper, while others feed a result into a second helper and back, or repeat a step until it
 * lands. Results that pass through trigonometry are compared with a tolerance, and exact equality
 * is kept for promises such as landing on a target. Degenerate inputs such as zero vectors,
 * parallel axes and NaN have defined results here, which callers may rely on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/MathUtil.h"

namespace lk {
namespace {

constexpr float kEps = 1e-4f;
const Vec3 kRight(1, 0, 0), kUp(0, 1, 0), kForward(0, 0, 1);

// Each failure also prints the other two components, so one failed axis shows the whole vector.
void ExpectVecNear(Vec3 expected, Vec3 actual, float eps = kEps) {
  EXPECT_NEAR(expected.x, actual.x, eps) << "y,z: " << actual.y << ", " << actual.z;
  EXPECT_NEAR(expected.y, actual.y, eps) << "x,z: " << actual.x << ", " << actual.z;
  EXPECT_NEAR(expected.z, actual.z, eps) << "x,y: " << actual.x << ", " << actual.y;
}

// Rotations compared as rotations: q and -q are the same.
void ExpectSameRotation(Quat expected, Quat actual, float maxDegrees = 0.01f) {
  // Measures the angle between the two, since comparing components would call q and -q different.
  EXPECT_LE(QuatAngle(expected, actual), maxDegrees);
}

TEST(MathUtilEuler, AxesTurnTheAdvertisedWay) {
  // Yaw 90 looks along +x; positive pitch looks down; positive roll lifts +x.
  ExpectVecNear(kRight, Euler(0, 90, 0) * kForward);
  const float s = std::sqrt(0.5f);
  ExpectVecNear(Vec3(0, -s, s), Euler(45, 0, 0) * kForward);
  ExpectVecNear(kUp, Euler(0, 0, 90) * kRight);
  // AngleAxis agrees with the Euler axes.
  ExpectSameRotation(Euler(0, 90, 0), AngleAxis(90, kUp));
  ExpectSameRotation(Euler(45, 0, 0), AngleAxis(45, kRight));
  ExpectSameRotation(Euler(0, 0, 30), AngleAxis(30, kForward * 5.0f));  // axis length ignored
}

TEST(MathUtilEuler, AppliesZThenXThenY) {
  // Roll 90 takes +x to +y, then pitch 90 takes +y to +z. In x-then-z order +x
  // would end on +y instead.
  ExpectVecNear(kForward, Euler(90, 0, 90) * kRight);
  // For a general triple the reversed order is a clearly different rotation.
  const Vec3 e(30, 40, 50);
  // The rightmost factor acts first on a vector, so this product applies roll, then pitch, then
  // yaw.
  const Quat expected = AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward);
  const Quat wrongOrder = AngleAxis(e.z, kForward) * AngleAxis(e.x, kRight) * AngleAxis(e.y, kUp);
  ExpectSameRotation(expected, Euler(e));
  // Makes sure the chosen angles can tell the two orders apart at all.
  EXPECT_GT(QuatAngle(wrongOrder, Euler(e)), 1.0f);
}

TEST(MathUtilEuler, EulerAnglesRoundTripsCanonicalAngles) {
  // Pitch in [0, 90) or (270, 360): the decomposition must give back the input.
  const std::vector<Vec3> table = {
      {0, 0, 0},      {10, 20, 30}, {45, 90, 0}, {330, 200, 359}, {89, 10, 10},  {271, 45, 180},
      {0, 359.5f, 0}, {60, 0, 270}, {0, 180, 0}, {5, 355, 175},   {0, 0, 0.01f}, {359.99f, 0, 0},
  };
  for (const Vec3& e : table) {
    SCOPED_TRACE(testing::Message() << "euler " << e.x << ", " << e.y << ", " << e.z);
    const Vec3 back = EulerAngles(Euler(e));
    // DeltaAngle treats 0 and 359.999 as 0.001 apart, where plain subtraction would fail an input
    // of 0 that came back just below 360.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(0.0f, DeltaAngle(e[i], back[i]), 2e-3f);
  }
}

// These inputs need not come back as given: pitch 120, yaw 30, roll 40 is the same rotation as 60,
// 210, 220. So the test checks the ranges and rebuilds the rotation instead of comparing angles.
TEST(MathUtilEuler, EulerAnglesOfAnyRotationIsInRangeAndRebuildsIt) {
  const std::vector<Vec3> table = {
      {120, 30, 40}, {-30, -45, -60}, {180, 0, 0},  {720, -90, 45}, {90, 30, 20},
      {-90, 10, 80}, {90, 0, 0},      {270, 10, 0}, {135, 180, 90}, {89.999f, 33, 66},
  };
  for (const Vec3& e : table) {
    SCOPED_TRACE(testing::Message() << "euler " << e.x << ", " << e.y << ", " << e.z);
    const Quat q = Euler(e);
    const Vec3 back = EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Pitch is confined to a quarter turn either side of level, with downward angles up to 90 and
    // upward ones from 270.
    EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << back.x;
    ExpectSameRotation(q, Euler(back), 0.05f);
  }
}

TEST(MathUtilEuler, GimbalLockPutsEverythingIntoYaw) {
  const Vec3 plain = EulerAngles(Euler(90, 30, 0));
  EXPECT_NEAR(90.0f, plain.x, 1e-3f);
  EXPECT_NEAR(30.0f, plain.y, 1e-3f);
  EXPECT_NEAR(0.0f, plain.z, 1e-3f);

  // At pitch 90 yaw and roll turn about the same line, so 30 and 20 merge into one turn of 30 - 20
  // = 10 about the vertical. Roll must come back as exactly zero.
  const Vec3 rolled = EulerAngles(Euler(90, 30, 20));
  EXPECT_NEAR(90.0f, rolled.x, 1e-3f);
  EXPECT_EQ(0.0f, rolled.z);
  // Looking straight up is pitch -90, reported as 270 to stay within [0, 360).
  const Vec3 up = EulerAngles(Euler(-90, 10, 0));
  EXPECT_NEAR(270.0f, up.x, 1e-3f);
  EXPECT_NEAR(10.0f, up.y, 1e-3f);
}

TEST(MathUtilLookRotation, ForwardAndUpFollowTheArguments) {
  // Several of these are not unit length, so the function has to cope with that itself.
  const std::vector<Vec3> forwards = {
      {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-3, 0, 0}, {1, 1, 1}, {0.2f, -0.9f, 0.1f}, {5, -2, -7},
  };
  for (const Vec3& f : forwards) {
    SCOPED_TRACE(testing::Message() << "forward " << f.x << ", " << f.y << ", " << f.z);
    const Quat q = LookRotation(f);
    EXPECT_NEAR(1.0f, glm::length(q), 1e-5f);
    ExpectVecNear(Normalized(f), Forward(q));
    EXPECT_NEAR(0.0f, Right(q).y, kEps);  // no roll with world up
    EXPECT_GT(Up(q).y, 0.0f);
  }
  ExpectSameRotation(Euler(0, 90, 0), LookRotation(kRight));
  ExpectSameRotation(Euler(45, 0, 0), LookRotation(Vec3(0, -1, 1)));
  ExpectSameRotation(Euler(0, 180, 0), LookRotation(-kForward));

  // A sideways up is honoured exactly when it is perpendicular to forward.
  const Quat sideways = LookRotation(kForward, kRight);
  ExpectVecNear(kForward, Forward(sideways));
  ExpectVecNear(kRight, Up(sideways));
  // Right is up cross forward: +x cross +z gives -y.
  ExpectVecNear(-kUp, Right(sideways));
}

TEST(MathUtilLookRotation, DegenerateInputsStillGiveRotations) {
  // A zero forward names no direction, and the answer is exactly the identity.
  EXPECT_EQ(Identity(), LookRotation(Vec3(0)));
  // Up is parallel to forward in four rows and zero in one. Their cross product is then zero, and
  // normalizing it without a fallback would give NaN.
  const std::vector<std::pair<Vec3, Vec3>> table = {
      {{0, 1, 0}, kUp}, {{0, -5, 0}, kUp}, {{0, 0, 1}, Vec3(0)}, {{1, 0, 0}, -kRight}, {{0, 0, -1}, kForward},
  };
  for (const auto& [f, up] : table) {
    SCOPED_TRACE(testing::Message() << "forward " << f.x << ", " << f.y << ", " << f.z);
    const Quat q = LookRotation(f, up);
    EXPECT_NEAR(1.0f, glm::length(q), 1e-5f);
    EXPECT_FALSE(std::isnan(q.w));
    ExpectVecNear(Normalized(f), Forward(q));
  }
}

TEST(MathUtilYaw, ZeroAlongForwardGrowingTowardsRight) {
  // Height is ignored, so (1, 5, 1) still has yaw 45. Straight up and the zero vector have no
  // heading and give 0.
  const struct {
    Vec3 dir;
    float yaw;
  } table[] = {
      {{0, 0, 1}, 0},  {{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, 270},
      {{1, 5, 1}, 45}, {{0, 1, 0}, 0},  {{0, 0, 0}, 0},    {{-1, 0, 1}, 315},
  };
  for (const auto& row : table) EXPECT_NEAR(row.yaw, YawOf(row.dir), kEps) << row.dir.x << "," << row.dir.z;

  for (float a : {0.0f, 30.0f, 90.0f, 200.0f, -45.0f, 725.0f}) {
    SCOPED_TRACE(a);
    const float s = std::sin(glm::radians(a)), c = std::cos(glm::radians(a));
    ExpectVecNear(Vec3(s, 0, c), DirectionFromYaw(a));
    ExpectVecNear(DirectionFromYaw(a), Forward(Euler(0, a, 0)));
    // YawOf returns 5 for 725 and 315 for -45, so the round trip is compared by wrapped
    // difference.
    EXPECT_NEAR(0.0f, DeltaAngle(a, YawOf(DirectionFromYaw(a))), 1e-3f);
  }
}

TEST(MathUtilAngle, UnsignedAndSigned) {
  // In the last row the vectors are 1e-4 radians apart, or 0.0057296 degrees. An arccosine of the
  // float dot product would give 0 there, since the cosine rounds to 1. A zero vector on either
  // side gives 0.
  const struct {
    Vec3 a, b;
    float deg;
  } table[] = {
      {kRight, kForward, 90},
      {kRight, kRight * 3.0f, 0},
      {kRight, -kRight, 180},
      {Vec3(0), kRight, 0},
      {kRight, Vec3(0), 0},
      {Vec3(1, 1, 0), kRight, 45},
      {Vec3(1, 0, 0), Vec3(1, 1e-4f, 0), 0.0057296f},
  };
  for (const auto& row : table) EXPECT_NEAR(row.deg, Angle(row.a, row.b), 1e-5f) << row.deg;

  EXPECT_NEAR(90.0f, SignedAngle(kForward, kRight, kUp), kEps);
  EXPECT_NEAR(-90.0f, SignedAngle(kRight, kForward, kUp), kEps);
  // Flipping the axis flips the sign, as if the turn were seen from the other side.
  EXPECT_NEAR(-90.0f, SignedAngle(kForward, kRight, -kUp), kEps);
  // The sign agrees with a positive yaw.
  EXPECT_GT(SignedAngle(kForward, Euler(0, 20, 0) * kForward, kUp), 0.0f);
}

TEST(MathUtilMoveTowards, StepsAndNeverOvershoots) {
  const struct {
    float from, to, step, expected;
  } table[] = {
      {0, 10, 3, 3}, {0, 2, 3, 2}, {5, -5, 4, 1}, {1, 1, 0, 1}, {-1, -1.5f, 0.25f, -1.25f},
  };
  for (const auto& row : table) EXPECT_FLOAT_EQ(row.expected, MoveTowards(row.from, row.to, row.step));

  float x = 0.1f;
  // About 13 steps cover the distance. The limit of 100 keeps a function that fails to arrive from
  // looping forever.
  for (int i = 0; i < 100 && x != 0.95f; ++i) {
    x = MoveTowards(x, 0.95f, 0.07f);
    EXPECT_LE(x, 0.95f);
  }
  EXPECT_EQ(0.95f, x);

  // Past 2^24 a float cannot hold every whole number; a balance rolls in double.
  EXPECT_EQ(MoveTowards(16777217.0, 16777300.0, 1.0), 16777218.0);
  // The step of 5 is larger than the gap of 1, so going down must also stop on the target.
  EXPECT_EQ(MoveTowards(16777217.0, 16777216.0, 5.0), 16777216.0);

  const Vec3 target(3.3f, -1.1f, 7.7f);
  Vec3 p(-2, 4, 0.5f);
  float last = Distance(p, target);
  for (int i = 0; i < 100 && p != target; ++i) {
    p = MoveTowards(p, target, 0.37f);
    const float d = Distance(p, target);
    // Every step must bring the point strictly closer, so stalling short of the target fails here
    // too.
    EXPECT_LT(d, last);
    last = d;
  }
  EXPECT_EQ(target, p);  // lands exactly, not just close
  ExpectVecNear(Vec3(1, 0, 0), MoveTowards(Vec3(0), Vec3(10, 0, 0), 1));
}

TEST(MathUtilRotateTowards, StepsAlongShortestArcAndLandsExactly) {
  const Quat start = Identity();
  const Quat goal = Euler(0, 90, 0);
  const Quat step = RotateTowards(start, goal, 30);
  EXPECT_NEAR(30.0f, QuatAngle(start, step), 1e-3f);
  EXPECT_NEAR(60.0f, QuatAngle(step, goal), 1e-3f);
  ExpectSameRotation(Euler(0, 30, 0), step);

  // -goal is the same rotation; the step must not take the long way round.
  EXPECT_NEAR(30.0f, QuatAngle(start, RotateTowards(start, -goal, 30)), 1e-3f);
  // A step longer than the remaining 90 degrees returns the goal itself, with no rounding.
  EXPECT_EQ(goal, RotateTowards(start, goal, 100));

  Quat q = Euler(10, 200, 30);
  const Quat target = Euler(-40, 15, 0);
  float last = QuatAngle(q, target);
  // Compares components, not angles, so the loop ends early only on the target's exact values.
  for (int i = 0; i < 100 && !(q == target); ++i) {
    q = RotateTowards(q, target, 7);
    const float a = QuatAngle(q, target);
    EXPECT_LT(a, last);
    last = a;
  }
  EXPECT_EQ(target, q);
  EXPECT_NEAR(0.0f, QuatAngle(goal, -goal), 1e-4f);
}

TEST(MathUtilLerp, FactorIsClampedUnlessAskedOtherwise) {
  const struct {
    float t, clamped, unclamped;
  } table[] = {{-1, 0, -10}, {0, 0, 0}, {0.25f, 2.5f, 2.5f}, {1, 10, 10}, {2, 10, 20}};
  for (const auto& row : table) {
    EXPECT_FLOAT_EQ(row.clamped, Lerp(0, 10, row.t)) << row.t;
    EXPECT_FLOAT_EQ(row.unclamped, LerpUnclamped(0, 10, row.t)) << row.t;
  }
  // Ends are exact, so a finished animation sits on its target.
  EXPECT_EQ(0.7f, Lerp(0.1f, 0.7f, 1.0f));
  // Equal ends must give that same value for any factor; weighting the two ends separately could
  // round away from it.
  EXPECT_EQ(0.3f, Lerp(0.3f, 0.3f, 0.37f));
  EXPECT_EQ(Vec3(4, 5, 6), Lerp(Vec3(1, 2, 3), Vec3(4, 5, 6), 7.0f));
  EXPECT_EQ(Vec3(1, 2, 3), Lerp(Vec3(1, 2, 3), Vec3(4, 5, 6), -7.0f));
  ExpectVecNear(Vec3(7, 8, 9), LerpUnclamped(Vec3(1, 2, 3), Vec3(4, 5, 6), 2.0f));

  const Quat goal = Euler(0, 90, 0);
  // Slerp clamps its factor as Lerp does: 3 stops at the goal and -1 at the start.
  ExpectSameRotation(goal, Slerp(Identity(), goal, 3.0f));
  ExpectSameRotation(Identity(), Slerp(Identity(), goal, -1.0f));
  ExpectSameRotation(Euler(0, 45, 0), Slerp(Identity(), goal, 0.5f));
}

TEST(MathUtilRound, HalfGoesToEven) {
  // 0.49999997 is the float just below one half; adding 0.5 and taking the floor would give 1,
  // because the sum rounds up. 8388607.5 is the largest float with a half, and its even neighbour
  // is 8388608.
  const struct {
    float in, out;
  } table[] = {
      {2.5f, 2},    {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0},   {1.5f, 2},        {-0.5f, 0},
      {2.4f, 2},    {2.6f, 3}, {-2.6f, -3}, {0, 0},      {-1.2f, -1}, {0.49999997f, 0}, {8388607.5f, 8388608},
      {1e9f, 1e9f},
  };
  for (const auto& row : table) {
    EXPECT_EQ(row.out, Round(row.in)) << row.in;
    EXPECT_EQ(static_cast<int>(row.out), RoundToInt(row.in)) << row.in;
  }
  // Converting an out-of-range float or NaN straight to int is undefined in C++, so the limits and
  // 0 are results the function must choose itself.
  EXPECT_EQ(INT_MAX, RoundToInt(1e10f));
  EXPECT_EQ(INT_MIN, RoundToInt(-1e10f));
  EXPECT_EQ(0, RoundToInt(std::numeric_limits<float>::quiet_NaN()));
}

TEST(MathUtilAngles, DeltaAngleAndRepeatWrap) {
  // Differences lie in (-180, 180]: a half turn is +180 whichever way it is asked, and 0 to 181
  // becomes -179.
  const struct {
    float from, to, delta;
  } table[] = {
      {10, 30, 20},  {350, 10, 20},  {10, 350, -20}, {0, 180, 180},  {180, 0, 180},
      {0, 540, 180}, {0, -180, 180}, {720, 0, 0},    {0, 181, -179}, {-1e-6f, 0, 1e-6f},
  };
  for (const auto& row : table)
    EXPECT_NEAR(row.delta, DeltaAngle(row.from, row.to), 1e-4f) << row.from << "->" << row.to;

  EXPECT_FLOAT_EQ(10.0f, Repeat(370, 360));
  EXPECT_FLOAT_EQ(350.0f, Repeat(-10, 360));
  EXPECT_FLOAT_EQ(0.5f, Repeat(2.5f, 1));
  const float tiny = Repeat(-1e-7f, 360);  // rounds onto 360, which must wrap to 0
  EXPECT_GE(tiny, 0.0f);
  EXPECT_LT(tiny, 360.0f);
  // A zero length gives 0 instead of the NaN that a division by it would produce.
  EXPECT_EQ(0.0f, Repeat(5, 0));
}

TEST(MathUtilVectors, SafeNormalizeClampAndTrs) {
  EXPECT_EQ(Vec3(0), Normalized(Vec3(0)));
  ExpectVecNear(Vec3(0.6f, 0, -0.8f), Normalized(Vec3(3, 0, -4)));
  // Squaring 1e-30 underflows to 0 in float and squaring 1e30 overflows to infinity, so a plain
  // length would fail at both ends.
  ExpectVecNear(Vec3(1, 0, 0), Normalized(Vec3(1e-30f, 0, 0)));
  ExpectVecNear(Vec3(0, 1, 0), Normalized(Vec3(0, 1e30f, 0)));
  EXPECT_FLOAT_EQ(5.0f, Magnitude(Vec3(3, 0, -4)));
  EXPECT_FLOAT_EQ(5.0f, Distance(Vec3(1, 1, 1), Vec3(4, 1, -3)));

  // The length is 5, so a limit of 2 scales each component by 0.4.
  ExpectVecNear(Vec3(1.2f, 0, -1.6f), ClampMagnitude(Vec3(3, 0, -4), 2));
  EXPECT_EQ(Vec3(3, 0, -4), ClampMagnitude(Vec3(3, 0, -4), 6));
  // A negative limit acts as zero and does not reverse the vector.
  EXPECT_EQ(Vec3(0), ClampMagnitude(Vec3(3, 0, -4), -1));

  // Scale applies first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 4), then (4, 0,
  // 0), then (5, 2, 3).
  const Mat4 m = TRS(Vec3(1, 2, 3), Euler(0, 90, 0), Vec3(2, 3, 4));
  ExpectVecNear(Vec3(1 + 4, 2, 3), Vec3(m * Vec4(0, 0, 1, 1)));  // forward scaled by z, turned onto +x
  ExpectVecNear(Vec3(1, 2 + 3, 3), Vec3(m * Vec4(0, 1, 0, 1)));
  ExpectVecNear(Vec3(1, 2, 3), Vec3(m * Vec4(0, 0, 0, 1)));
}

}  // namespace
}  // namespace lk
