/*
 * Checks how CameraFollow moves and turns a camera rig after a target, by stepping frames and
 * comparing the rig's transform. The fixture places rig and target but leaves them unlinked, so a
 * test that wants following assigns the target itself. The camera heads for the target's position
 * plus offsetPosition, and smoothStep sets how much of the remaining way a frame covers. The view
 * methods swap that offset, and the play view also changes how the rotation is chosen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/math/MathUtil.h"
#include "game/player/CameraFollow.h"
#include "tests/game/GameFixture.h"

namespace lk {
namespace {

class CameraFollowTest : public test::GameTest {
 protected:
  CameraFollowTest() {
    rig = &Make<CameraFollow>("Main Camera");
    target = &world->CreateObject("Player").transform();
    target->SetPosition(Vec3(4, 0, 2));
    rig->transform().SetPosition(Vec3(0, 5, 0));
  }
  CameraFollow* rig;
  Transform* target;
};

TEST_F(CameraFollowTest, WithoutATargetTheCameraStaysPut) {
  rig->transform().SetEulerAngles(Vec3(10, 20, 0));
  Quat before = rig->transform().rotation();
  Frames(5);
  EXPECT_EQ(rig->transform().position(), Vec3(0, 5, 0));
  EXPECT_EQ(rig->transform().rotation(), before);
}

TEST_F(CameraFollowTest, SmoothStepIsTheFractionCoveredEachFrame) {
  rig->target = target;
  rig->offsetPosition = Vec3(0, 3, -3);
  rig->smoothStep = 0.0f;
  Frames(3);
  EXPECT_EQ(rig->transform().position(), Vec3(0, 5, 0));
  rig->smoothStep = 1.0f;
  Frames(1);
  EXPECT_EQ(rig->transform().position(), Vec3(4, 3, -1));
  // Half of the remaining way: the goal moves to (6, 3, -1), so one frame from (4, 3, -1) ends at
  // x 5.
  rig->smoothStep = 0.5f;
  target->SetPosition(Vec3(6, 0, 2));
  Frames(1);
  EXPECT_EQ(rig->transform().position(), Vec3(5, 3, -1));
}

TEST_F(CameraFollowTest, PlayViewPitchesExactly45DegreesWhereverTheTargetGoes) {
  rig->target = target;
  rig->smoothStep = 0.3f;
  rig->StartGameCamera();
  EXPECT_EQ(rig->offsetPosition, Vec3(0, 11, -10));
  for (Vec3 p : {Vec3(-8, 0, 3), Vec3(7, 1, -9), Vec3(0, 0, 0)}) {
    target->SetPosition(p);
    Frames(1);
    // Looking straight at the target from 11 up and 10 back would pitch about 47.7 degrees, so an
    // exact 45 shows a fixed turn, even while the camera still lags at 0.3.
    EXPECT_EQ(rig->transform().rotation(), Euler(Vec3(45, 0, 0)));
  }
  // The end view looks at the target again.
  rig->EndGameCamera();
  // A full step puts the camera at its end offset, so the direction below is measured from where
  // it settles.
  rig->smoothStep = 1.0f;
  Frames(1);
  Vec3 toTarget = Normalized(target->position() - rig->transform().position());
  EXPECT_NEAR(Angle(rig->transform().forward(), toTarget), 0.0f, 0.01f);
  EXPECT_FALSE(rig->inPlay);
}

TEST_F(CameraFollowTest, WithoutLookAtTheRotationIsLeftAloneEvenInPlay) {
  rig->target = target;
  rig->lookAt = false;
  rig->smoothStep = 1.0f;
  rig->StartGameCamera();
  Quat before = rig->transform().rotation();
  Frames(1);
  EXPECT_EQ(rig->transform().rotation(), before);
  EXPECT_EQ(rig->transform().position(), Vec3(4, 11, -8));
}

TEST_F(CameraFollowTest, MenuViewsChangeOnlyTheOffset) {
  struct Case {
    std::function<void(CameraFollow&)> view;
    Vec3 offset;
  };
  const Case cases[] = {
      {[](CameraFollow& r) { r.MainMenuCamera(); }, {0, 3, -3}},
      {[](CameraFollow& r) { r.CustomizeGameCamera(); }, {0, 2, -3}},
      {[](CameraFollow& r) { r.SwordShopCamera(); }, {-2, 1, -1.5f}},
      {[](CameraFollow& r) { r.HatShopCamera(); }, {-0.5f, 3.25f, -2.2f}},
  };
  // Play is entered first so that a menu view which cleared inPlay would show up below.
  rig->StartGameCamera();
  for (const Case& c : cases) {
    c.view(*rig);
    EXPECT_EQ(rig->offsetPosition, c.offset);
    EXPECT_TRUE(rig->inPlay);
  }
}

// The menus point the rig at their own camera points by name.
TEST_F(CameraFollowTest, FollowTakesANamedObjectAndIgnoresAnUnknownName) {
  Transform& point = world->CreateObject("Shop Camera Point").transform();
  rig->target = target;
  rig->Follow("Shop Camera Point");
  EXPECT_EQ(rig->target.get(), &point);
  rig->Follow("No Such Point");
  EXPECT_EQ(rig->target.get(), &point);
}

}  // namespace
}  // namespace lk
