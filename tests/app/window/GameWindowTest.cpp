// The shipped game scene in the real window, played with the mouse: SDL button events
// at a widget's place on screen go through the frontend's input, the interface hit
// test and the button's bound operations, as a player's click does.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/window/Screenshot.h"
#include "engine/ui/RectTransform.h"
#include "tests/app/window/GameSceneWindowFixture.h"
#include "tests/app/window/MouseEvent.h"

namespace lk {
namespace {

constexpr const char* kSurvivorButton = "Canvas/Start Screen/Role Buttons/Survivor";

class GameWindow : public test::GameSceneWindowTest {
 protected:
  // The centre of the widget's rect in SDL window coordinates (from the top left).
  glm::ivec2 WindowPoint(const std::string& path) {
    const glm::ivec2 drawable = window.drawableSize();
    const Rect r = Object(path).GetComponent<RectTransform>()->ScreenRect(drawable.x, drawable.y);
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
    const Vec2 c = r.center();
    return {static_cast<int>(c.x * static_cast<float>(w) / static_cast<float>(drawable.x)),
            static_cast<int>((static_cast<float>(drawable.y) - c.y) * static_cast<float>(h) /
                             static_cast<float>(drawable.y))};
  }

  static void Push(Uint32 type, glm::ivec2 p) {
    SDL_Event e = test::MouseEvent(type, p.x, p.y);
    SDL_PushEvent(&e);
  }
};

TEST_F(GameWindow, ClickingSurvivorStartsASurvivorRoundButADragFromItDoesNot) {
  ASSERT_TRUE(Shown("Canvas/Start Screen"));
  const glm::ivec2 at = WindowPoint(kSurvivorButton);
  ASSERT_GT(at.x, 0);
  ASSERT_LT(at.x, kWidth / 2) << "the survivor button sits left of centre";
  ASSERT_GT(at.y, kHeight / 2) << "and in the lower half";

  // A drag that begins on the button steers; it picks no side.
  Push(SDL_MOUSEBUTTONDOWN, at);
  Push(SDL_MOUSEMOTION, at + glm::ivec2(40, 0));
  Push(SDL_MOUSEBUTTONUP, at + glm::ivec2(40, 0));
  Play(2);
  EXPECT_TRUE(Shown("Canvas/Start Screen"));
  EXPECT_FALSE(Ui().timerRunning);
  EXPECT_FALSE(Player().isSurvivor);

  // Down and up reach the same frame, so the click stays a tap however slow the
  // build draws the scene.
  Push(SDL_MOUSEBUTTONDOWN, at);
  Push(SDL_MOUSEBUTTONUP, at);
  Play(1);
  EXPECT_FALSE(Shown("Canvas/Start Screen"));
  EXPECT_TRUE(Shown("Canvas/In Game Panel"));
  EXPECT_TRUE(Ui().timerRunning);
  EXPECT_TRUE(Player().isSurvivor);
  EXPECT_FALSE(Player().isImpostor);

  // The clock counts down in the window's frames, which last as long as they take.
  const float before = Ui().timer;
  Play(70);
  EXPECT_LT(Ui().timer, before);
  EXPECT_EQ(TextOf("Canvas/In Game Panel/TimerText"), UIManager::DisplayTime(Ui().timer));
}

TEST_F(GameWindow, AHeldDragDrawsTheJoystickWhereThePointerWentDown) {
  const glm::ivec2 survivor = WindowPoint(kSurvivorButton);
  Push(SDL_MOUSEBUTTONDOWN, survivor);
  Push(SDL_MOUSEBUTTONUP, survivor);
  Play(3);
  ASSERT_TRUE(Ui().timerRunning);
  ASSERT_FALSE(Shown("Canvas/Joystick/Handle"));

  const glm::ivec2 down(kWidth / 2, kHeight * 3 / 4);
  Push(SDL_MOUSEBUTTONDOWN, down);
  Push(SDL_MOUSEMOTION, down + glm::ivec2(40, -20));
  Play(2);
  ASSERT_TRUE(Shown("Canvas/Joystick/Background"));
  ASSERT_TRUE(Shown("Canvas/Joystick/Handle"));

  // Kept in the temporary folder for a look at what the player sees.
  const std::string path = ::testing::TempDir() + "lookout_joystick_held.png";
  std::string error;
  ASSERT_TRUE(window.SaveScreenshot(*world, path, error)) << error;
  const glm::ivec2 size = window.drawableSize();
  const RgbImage frame = ReadFramebuffer(size);
  const auto center = [&](const std::string& widget) {
    return Object(widget).GetComponent<RectTransform>()->ScreenRect(size.x, size.y).center();
  };
  const Vec2 at = center("Canvas/Joystick/Handle");
  const glm::u8vec3 knob = frame.At(static_cast<int>(at.x), size.y - 1 - static_cast<int>(at.y));
  EXPECT_GE(std::min({knob.x, knob.y, knob.z}), 230) << "the knob is drawn, solid, under the pointer";
  EXPECT_GT(at.x, center("Canvas/Joystick/Background").x) << "and follows the drag off the base";

  Push(SDL_MOUSEBUTTONUP, down + glm::ivec2(40, -20));
  Play(1);
  EXPECT_FALSE(Shown("Canvas/Joystick/Background"));
  EXPECT_FALSE(Shown("Canvas/Joystick/Handle"));
}

}  // namespace
}  // namespace lk
