// Pausing the shipped game in the real window: Escape and the window losing its focus
// come as SDL events and reach the game through the engine's input and platform layer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "game/ui/PauseMenu.h"
#include "tests/app/window/GameSceneWindowFixture.h"

namespace lk {
namespace {

class PauseWindow : public test::GameSceneWindowTest {
 protected:
  void SetUp() override {
    GameSceneWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(PressRole("Survivor"));
    Play(2);
  }
  static void PushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
  }
  static void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
  }
  bool Paused() const {
    return world->time().timeScale == 0.0f && PauseMenu::instance->isPaused() && Shown("Canvas/Pause Panel");
  }
};

TEST_F(PauseWindow, EscapeTogglesThePauseAndFocusLossPauses) {
  ASSERT_FALSE(Paused());
  PushKey(SDL_KEYDOWN);
  PushKey(SDL_KEYUP);
  Play(1);
  EXPECT_TRUE(Paused());
  PushKey(SDL_KEYDOWN);
  Play(1);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(world->time().timeScale, 1.0f);
  PushKey(SDL_KEYUP);

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Play(1);
  EXPECT_TRUE(Paused());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Play(2);
  EXPECT_TRUE(Paused()) << "the player resumes, not the window";
}

}  // namespace
}  // namespace lk
