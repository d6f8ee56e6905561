#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/match/ButtonGenerator.h"
#include "game/player/Arrow.h"
#include "tests/game/GameFixture.h"

namespace lk {
namespace {

// The main camera stands at the origin looking along +z, so a generator at (0, 0, d)
// is at the screen's middle and one at (x, 0, d) on its horizontal midline.
class ArrowTest : public test::GameTest {
 protected:
  ArrowTest() { Build(); }
  void Build() {
    camera = &Make<Camera>("Main Camera", "MainCamera");
    GameObject& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& go = world->CreateObject("Arrow", &canvas.transform());
    rect = &go.AddComponent<RectTransform>();
    image = &go.AddComponent<Image>();
    image->sprite = arrowSprite;
    arrow = &go.AddComponent<Arrow>();
    arrow->borderSize = 40.0f;
    arrow->circleSprite = circleSprite;
  }
  void Rebuild() {
    NewScene();
    Build();
  }
  // Where the interface draws the arrow's rect, in screen pixels.
  Vec2 DrawnAt() { return rect->ScreenRect().center(); }

  ScreenSizeScope screen{540, 960};
  std::shared_ptr<Sprite> arrowSprite = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> circleSprite = std::make_shared<Sprite>();
  Camera* camera = nullptr;
  RectTransform* rect = nullptr;
  Image* image = nullptr;
  Arrow* arrow = nullptr;
};

TEST_F(ArrowTest, ATargetExactlyBorderSizeFromAnEdgeIsOffScreen) {
  ButtonGenerator& g = MakeGenerator("Generator", Vec3(-3, 2, 10));
  Frames(1);
  ASSERT_EQ(arrow->target.get(), &g.transform());
  EXPECT_EQ(arrow->startSprite, arrowSprite);
  const Vec3 seen = arrow->targetPos;
  ASSERT_GT(seen.x, 0.0f);
  ASSERT_LT(seen.x, 270.0f);
  EXPECT_FLOAT_EQ(seen.z, 10.0f);

  struct Case {
    float border;
    bool onScreen;
  };
  // The border moved onto the target's own x, just short of it, and past it.
  for (Case c : {Case{seen.x, false}, Case{seen.x - 0.5f, true}, Case{seen.x + 20.0f, false}}) {
    SCOPED_TRACE(c.border);
    arrow->borderSize = c.border;
    Frames(1);
    EXPECT_EQ(image->sprite, c.onScreen ? circleSprite : arrowSprite);
    const Vec2 at = c.onScreen ? Vec2(seen) : Vec2(c.border, seen.y);
    EXPECT_NEAR(DrawnAt().x, at.x, 1e-3f);
    EXPECT_NEAR(DrawnAt().y, at.y, 1e-3f);
    EXPECT_FLOAT_EQ(rect->transform().position().z, seen.z);
  }
}

TEST_F(ArrowTest, OffScreenTargetsPinTheArrowInsideTheBorder) {
  struct Case {
    const char* label;
    Vec3 at;
    Vec3 pinned;
  };
  const Case cases[] = {
      {"far right", Vec3(40, 0, 10), Vec3(500, 480, 10)},
      {"far below", Vec3(0, -40, 10), Vec3(270, 40, 10)},
      {"top-left corner", Vec3(-40, 40, 10), Vec3(40, 920, 10)},
      // Behind the camera, to its right: the mirrored point lands left of the
      // middle, near the edge, and is used as it comes.
      {"behind", Vec3(3, 0, -10), Vec3(40, 480, -10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Rebuild();
    MakeGenerator("Generator", c.at);
    Frames(2);
    EXPECT_EQ(image->sprite, arrowSprite);
    EXPECT_NEAR(DrawnAt().x, c.pinned.x, 1e-3f);
    EXPECT_NEAR(DrawnAt().y, c.pinned.y, 1e-3f);
    EXPECT_NEAR(rect->transform().position().z, c.pinned.z, 1e-4f);
  }
}

TEST_F(ArrowTest, TurnsFromPointingUpTowardsTheTarget) {
  struct Case {
    const char* label;
    Vec3 at;
    float rotation;  // about the screen's z
    Vec3 up;         // where the arrow graphic then points
  };
  const Case cases[] = {
      {"straight right", Vec3(2, 0, 10), -90.0f, Vec3(1, 0, 0)},
      {"straight up", Vec3(0, 3, 10), 0.0f, Vec3(0, 1, 0)},
      {"straight left", Vec3(-2, 0, 10), 90.0f, Vec3(-1, 0, 0)},
      {"straight down", Vec3(0, -3, 10), -180.0f, Vec3(0, -1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Rebuild();
    MakeGenerator("Generator", c.at);
    Frames(1);
    EXPECT_EQ(image->sprite, circleSprite);  // the turn applies on screen too
    EXPECT_LT(QuatAngle(rect->transform().rotation(), Euler(0.0f, 0.0f, c.rotation)), 0.01f);
    EXPECT_LT(Distance(rect->transform().up(), c.up), 1e-4f);
  }
}

TEST_F(ArrowTest, TheScreenMiddleRoundsAnOddSizeDown) {
  ScreenSizeScope odd(541, 961);
  MakeGenerator("Generator", Vec3(0, 0, 10));
  Frames(1);
  EXPECT_EQ(arrow->screenMiddle, Vec3(270, 480, 0));
}

TEST_F(ArrowTest, SettlesOnAGeneratorStillOffAndFreezesOnceAllAreOn) {
  MakeGenerator("Generator 1", Vec3(-2, 0, 10)).isPressed = true;
  ButtonGenerator& off = MakeGenerator("Generator 2", Vec3(2, 1, 10));
  MakeGenerator("Generator 3", Vec3(0, -2, 10)).isPressed = true;
  for (int i = 0; i < 50 && arrow->target.get() != &off.transform(); ++i) Frames(1);
  ASSERT_EQ(arrow->target.get(), &off.transform());
  Frames(5);
  EXPECT_EQ(arrow->target.get(), &off.transform());
  const Vec3 drawn = rect->transform().position();
  const Quat turned = rect->transform().rotation();

  off.ButtonPressed();
  camera->transform().SetPosition(Vec3(30, 0, 0));  // would move the arrow if it still followed
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    EXPECT_FALSE(arrow->target.valid());
  }
  EXPECT_EQ(rect->transform().position(), drawn);
  EXPECT_EQ(rect->transform().rotation(), turned);
  EXPECT_EQ(image->sprite, circleSprite);
}

}  // namespace
}  // namespace lk
