// The shipped game scene in the real window, played with the mouse: SDL button events
// at a widget's place on screen go through the frontend's input, the interface hit
// test and the button's bound operations, as a player's click does.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "tests/app/window/MouseEvent.h"
#include "tests/app/window/WindowFixture.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

constexpr const char* kSurvivorButton = "Canvas/Start Screen/Role Buttons/Survivor";

class GameWindow : public test::GameSceneTest {
 protected:
  // Smaller than the canvas's reference size, so a click placed in reference units
  // instead of screen pixels would miss.
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 640;

  void SetUp() override {
    std::string error;
    if (!test::OpenTestWindow(window, *world, kWidth, kHeight, error))
      GTEST_SKIP() << "no OpenGL window in this environment: " << error;
    // The agents' draws decide how soon a round may end by itself; with this seed it
    // runs for seconds.
    Rng().Seed(42);
    SceneLoader::Install(*world);
    ASSERT_TRUE(world->LoadSceneNow("game"));
    Play(3);
    ASSERT_NE(UIManager::instance.get(), nullptr);
  }
  void TearDown() override {
    window.Close();
    Screen::Reset();
  }

  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      ASSERT_TRUE(window.PumpEvents(*world));
      window.Frame(*world);
    }
  }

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

  WindowFrontend window;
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

}  // namespace
}  // namespace lk
