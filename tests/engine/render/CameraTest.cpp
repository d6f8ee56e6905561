/*
 * Checks how a camera maps world points to screen pixels and back, and which camera counts as the
 * main one. The fixture fixes a 540 by 960 screen and builds a world with one camera, which the
 * projection tests turn, switch to orthographic or resize before comparing results within a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace lk {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraFixture : ::testing::Test {
  // The order of the members matters: go refers into w and cam into go, so w must be built before
  // both.
  ScreenSizeScope screen{540, 960};
  World w;
  GameObject& go = w.CreateObject("Main Camera");
  Camera& cam = go.AddComponent<Camera>();
};

TEST_F(CameraFixture, ProjectsOntoPixelsFromTheBottomLeft) {
  // Looking along +z from the origin: the frame is left-handed, +x is to the right.
  ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {270, 480, 10});
  Vec3 right = cam.WorldToScreenPoint({1, 0, 10});
  Vec3 up = cam.WorldToScreenPoint({0, 1, 10});
  EXPECT_GT(right.x, 270.0f);
  EXPECT_GT(up.y, 480.0f);
  // The vertical field of view spans the screen's height.
  const float top = 10.0f * std::tan(glm::radians(30.0f));
  // Half of a 60 degree field is 30, so at depth 10 the top edge is 5.77 up. The side edge is that
  // times 540/960, about 3.25.
  ExpectNear(cam.WorldToScreenPoint({0, top, 10}), {270, 960, 10});
  ExpectNear(cam.WorldToScreenPoint({top * 540.0f / 960.0f, 0, 10}), {540, 480, 10});
  // Behind the camera the point comes out mirrored, with a negative depth.
  Vec3 behind = cam.WorldToScreenPoint({1, 1, -10});
  EXPECT_LT(behind.x, 270.0f);
  EXPECT_LT(behind.y, 480.0f);
  EXPECT_FLOAT_EQ(behind.z, -10.0f);
}

TEST_F(CameraFixture, ScreenAndWorldRoundTripFromAnyPose) {
  go.transform().SetPosition({3, 11, -10});
  go.transform().SetRotation(Euler(45, 20, 0));
  const Vec3 points[] = {{3, 0, 2}, {0, 0, 0}, {-5, 2, 8}};
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    for (const Vec3& p : points) {
      SCOPED_TRACE(testing::Message() << "ortho " << ortho << " point " << p.x << "," << p.y << "," << p.z);
      Vec3 s = cam.WorldToScreenPoint(p);
      ExpectNear(cam.ScreenToWorldPoint(s), p);
      Camera::Ray ray = cam.ScreenPointToRay({s.x, s.y});
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // The ray passes through the point.
      Vec3 toPoint = p - ray.origin;
      // The dot product is the distance along the ray only because the direction has length 1, as
      // checked above.
      Vec3 closest = ray.GetPoint(glm::dot(toPoint, ray.direction));
      ExpectNear(closest, p);
    }
  }
}

TEST_F(CameraFixture, FollowsTheScreenSize) {
  ScreenSizeScope wide(1000, 500);
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  ExpectNear(cam.WorldToScreenPoint({0, 0, 5}), {500, 250, 5});
  // Zero and negative sizes both become 1, so the height stays usable as a divisor for the aspect.
  Screen::SetSize(0, -3);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
}

TEST(Camera, MainIsTheEnabledCameraOnTheActiveMainCameraObject) {
  World w;
  EXPECT_EQ(Camera::Main(w), nullptr);
  GameObject& other = w.CreateObject("Minimap");
  other.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(w), nullptr);  // not tagged

  // This tagged object is created first but is inactive, so taking the first tagged one would give
  // the wrong camera.
  GameObject& hidden = w.CreateObject("Old");
  hidden.SetTag("MainCamera");
  hidden.AddComponent<Camera>();
  hidden.SetActive(false);
  GameObject& main = w.CreateObject("Main");
  main.SetTag("MainCamera");
  Camera& off = main.AddComponent<Camera>();
  Camera& on = main.AddComponent<Camera>();
  // Both cameras sit on one tagged object, so the search has to pass over a disabled component and
  // go on to the next.
  off.SetEnabled(false);
  EXPECT_EQ(Camera::Main(w), &on);
  on.SetEnabled(false);
  EXPECT_EQ(Camera::Main(w), nullptr);
}

}  // namespace
}  // namespace lk
