// The "YOU" label of the shipped game scene: under the player's character (clear of the
// cone ahead of it) from the round's start, gone for good at the first step the player takes while the game
// runs.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PauseMenu.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

constexpr const char* kLabel = "Canvas/Player Label/You";

class PlayerLabelTest : public test::GameSceneTest {
 protected:
  void SetUp() override { LoadGame(); }
  void Hold(float h, float v) { Input::Of(*world)->SetAxisOverride(Vec2(h, v)); }
  void Release() { Input::Of(*world)->SetAxisOverride(std::nullopt); }
  // Where the label is drawn, and where the character's feet are, in screen pixels.
  Rect LabelRect() { return Object(kLabel).GetComponent<RectTransform>()->ScreenRect(); }
  Vec2 FeetAt() const {
    const Vec3 p = Camera::Main(*world)->WorldToScreenPoint(Player().transform().position());
    return Vec2(p.x, p.y);
  }
};

TEST_F(PlayerLabelTest, SaysYouOverThePlayerUntilTheFirstStepThenStaysGone) {
  Frames(2);
  EXPECT_FALSE(Shown(kLabel)) << "nothing to point out on the start screen";
  ASSERT_TRUE(PressRole("Survivor"));
  Frames(60);  // the camera settles into the play view
  ASSERT_TRUE(Shown(kLabel));
  EXPECT_EQ(TextOf(std::string(kLabel) + "/Text"), "YOU");
  EXPECT_NEAR(LabelRect().center().x, FeetAt().x, 2.0f);
  EXPECT_LT(LabelRect().max().y, FeetAt().y) << "under the character";
  EXPECT_GT(LabelRect().max().y, FeetAt().y - 60.0f) << "and close to it";

  // A push while the game is paused walks nobody: not the first step.
  PauseMenu::instance->Pause();
  Hold(0.0f, 1.0f);
  Frames(5);
  Release();
  Frames(2);  // the stick read back at rest before the game runs again
  PauseMenu::instance->Resume();
  Frames(2);
  EXPECT_TRUE(Shown(kLabel));

  Hold(0.0f, 1.0f);
  Frames(2);  // the character reads the stick a frame after it moved
  EXPECT_FALSE(Shown(kLabel));
  Release();
  Frames(120);
  EXPECT_FALSE(Shown(kLabel)) << "standing still again does not bring it back";
}

TEST_F(PlayerLabelTest, AnImpostorStandingStillAsAPropKeepsTheLabel) {
  ASSERT_TRUE(PressRole("Impostor"));
  Frames(30);
  ASSERT_TRUE(Player().spawnedProp.valid()) << "hidden as a prop from the start";
  EXPECT_TRUE(Shown(kLabel));
  Hold(1.0f, 0.0f);
  Frames(2);
  EXPECT_FALSE(Shown(kLabel));
}

}  // namespace
}  // namespace lk
