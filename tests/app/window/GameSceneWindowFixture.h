#pragma once
// The shipped game scene in the real window frontend, on a window smaller than the
// canvas's reference size (so a position taken in reference units instead of screen
// pixels would miss), at fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.h"
#include "engine/scene/SceneLoader.h"
#include "tests/app/window/WindowFixture.h"
#include "tests/game/GameSceneFixture.h"

namespace lk::test {

class GameSceneWindowTest : public GameSceneTest {
 protected:
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 640;

  void SetUp() override {
    std::string error;
    const glm::ivec2 size = WindowSize();
    if (!OpenTestWindow(window, *world, size.x, size.y, error))
      GTEST_SKIP() << "no OpenGL window in this environment: " << error;
    // The agents' draws decide how soon a round may end by itself; with this seed it
    // runs for seconds.
    Rng().Seed(42);
    MarkTaught();
    ASSERT_TRUE(support::LoadShippedGame(*world, error)) << error;
    Play(3);
    ASSERT_NE(UIManager::instance.get(), nullptr);
  }
  void TearDown() override {
    window.Close();
    Screen::Reset();
  }

  // A test that needs the screen as the game ships it (the docs' screenshots) asks for
  // the canvas's reference size instead.
  virtual glm::ivec2 WindowSize() const { return {kWidth, kHeight}; }

  // Frames as the window runs them: its events first, then the frame and its drawing.
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      ASSERT_TRUE(window.PumpEvents(*world));
      window.Frame(*world);
    }
  }

  WindowFrontend window;
};

}  // namespace lk::test
