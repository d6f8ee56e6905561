// The map's decorations: the bobbing and spinning object, the siren, the signs that
// face the screen and the crate a tap knocks over.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/player/AnimateObject.h"
#include "game/player/Click.h"
#include "game/player/Siren_Rotate.h"
#include "game/player/Warning.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using test::GameSceneTest;

using DecorationsTest = GameSceneTest;

TEST_F(DecorationsTest, BobbingSwingsFromTheStartHeightToTwiceTheRangeAndBack) {
  AnimateObject& bob = Make<AnimateObject>("Coin");
  bob.transform().SetPosition(Vec3(2.0f, 1.0f, 3.0f));
  bob.Obj = &bob.gameObject();
  bob.move = true;
  bob.moveSpeed = 1.0f;
  bob.range = 0.3f;
  Frames(30);  // half a second
  EXPECT_NEAR(bob.transform().position().y, 1.6f, 1e-3f);
  EXPECT_EQ(bob.transform().position().x, 2.0f);
  Frames(30);
  EXPECT_NEAR(bob.transform().position().y, 1.0f, 1e-3f);
  EXPECT_LE(bob.timer, AnimateObject::kTwoPi);

  bob.move = false;
  bob.rotate = true;
  bob.rotateSpeed = 90.0f;
  Frames(30);
  EXPECT_NEAR(bob.transform().eulerAngles().z, 45.0f, 0.05f);

  bob.rotate = false;
  const Vec3 at = bob.transform().position();
  const Quat facing = bob.transform().rotation();
  Frames(30);
  EXPECT_EQ(bob.transform().position(), at) << "both flags off: nothing moves";
  EXPECT_EQ(bob.transform().rotation(), facing);
}

TEST_F(DecorationsTest, SirenTurnsBackwardsAt200To299DegreesASecondWithJitter) {
  Siren_Rotate& siren = Make<Siren_Rotate>("Siren");
  Frames(1);
  const float dt = 1.0f / 60.0f;
  float lowest = 1e9f, highest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    const Quat before = siren.transform().rotation();
    Frames(1);
    // The turn of this frame, about the siren's own z axis.
    const Quat step = glm::inverse(before) * siren.transform().rotation();
    const float degrees = glm::degrees(2.0f * std::atan2(step.z, step.w));
    ASSERT_LT(degrees, 0.0f) << "the negative sense";
    lowest = std::min(lowest, -degrees / dt);
    highest = std::max(highest, -degrees / dt);
  }
  EXPECT_GE(lowest, 199.9f);
  EXPECT_LE(highest, 299.1f);
  EXPECT_GT(highest - lowest, 50.0f) << "the speed is drawn anew each frame";
}

// On the shipped scene: an agent's warning sign keeps the camera's turn wherever the
// camera goes, and a tap on the crate knocks it over, once per tap.
TEST_F(DecorationsTest, SignsFaceTheScreenAndATappedCrateFallsWithItsBurst) {
  LoadGame();
  GameObject& sign = Object("AI 3/Warning Sign");
  sign.SetActive(true);
  Camera* camera = Camera::Main(*world);
  ASSERT_NE(camera, nullptr);
  Frames(1);
  EXPECT_LT(glm::angle(sign.transform().rotation() * glm::inverse(camera->transform().rotation())), 1e-3f);

  GameObject& crate = Object("Crate");
  Rigidbody& body = *crate.GetComponent<Rigidbody>();
  GameObject& burst = Object("Crate/Burst");
  ASSERT_TRUE(body.isKinematic());
  ASSERT_FALSE(burst.activeSelf());
  // Look straight down at the crate, as the play view would from above.
  auto tapCrate = [&] {
    camera->transform().SetPosition(crate.transform().position() + Vec3(0.0f, 6.0f, 0.0f));
    camera->transform().SetRotation(Euler(Vec3(90.0f, 0.0f, 0.0f)));
    const Vec3 screen = camera->WorldToScreenPoint(crate.transform().position());
    Input::Of(*world)->QueueTap(Vec2(screen.x, screen.y));
    Frames(1);
  };
  tapCrate();
  EXPECT_FALSE(body.isKinematic());
  EXPECT_TRUE(burst.activeSelf());

  // A second tap tilts it anew; the burst stays on.
  Rng().Seed(99);
  crate.transform().SetPosition(Vec3(-2.5f, 0.35f, -9.0f));
  const Quat before = crate.transform().rotation();
  tapCrate();
  EXPECT_NE(crate.transform().rotation(), before);
  EXPECT_TRUE(burst.activeSelf());
}

}  // namespace
}  // namespace lk
