// The shipped game scene in the real window, played with the mouse: SDL button events
// at a widget's place on screen go through the frontend's input, the interface hit
// test and the button's bound operations, as a player's click does.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "app/window/Screenshot.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "support/TempFolder.h"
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
  static void Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
  }
  // A key pressed and typed as a player's keyboard sends it: the key, then its text.
  static void Type(SDL_Scancode code, const char* text) {
    Key(SDL_KEYDOWN, code);
    if (*text) {
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
      SDL_PushEvent(&e);
    }
  }
  Vec3 PlayerAt() { return Player().transform().position(); }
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

  // Kept, when the test fails, for a look at what the player saw.
  support::TempFolder shot("lookout-joystick-held");
  const std::string path = shot.File("frame.png");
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
  if (HasFailure()) {
    shot.Keep();
    std::cerr << "The frame: " << path << "\n";
  }

  Push(SDL_MOUSEBUTTONUP, down + glm::ivec2(40, -20));
  Play(1);
  EXPECT_FALSE(Shown("Canvas/Joystick/Background"));
  EXPECT_FALSE(Shown("Canvas/Joystick/Handle"));
}

TEST_F(GameWindow, KeysAndDragsOnTheStartScreenWalkNobodyUntilASideIsPicked) {
  const Vec3 start = PlayerAt();
  const glm::ivec2 open(kWidth / 2, kHeight * 3 / 4);
  Key(SDL_KEYDOWN, SDL_SCANCODE_D);
  Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  Push(SDL_MOUSEBUTTONDOWN, open);
  Push(SDL_MOUSEMOTION, open + glm::ivec2(60, 0));
  Play(30);
  EXPECT_EQ(PlayerAt(), start);
  EXPECT_FALSE(Player().isInput);
  EXPECT_FALSE(Shown("Canvas/Joystick/Background")) << "no joystick is drawn under the drag";
  Push(SDL_MOUSEBUTTONUP, open + glm::ivec2(60, 0));
  Key(SDL_KEYUP, SDL_SCANCODE_UP);
  Play(1);

  const glm::ivec2 survivor = WindowPoint(kSurvivorButton);
  Push(SDL_MOUSEBUTTONDOWN, survivor);
  Push(SDL_MOUSEBUTTONUP, survivor);
  Play(2);
  ASSERT_TRUE(Player().isSurvivor);
  // D was held through the pick: the round's joystick reads it.
  Play(20);
  EXPECT_GT(PlayerAt().x, start.x + 0.1f);
  Key(SDL_KEYUP, SDL_SCANCODE_D);
  Play(1);

  const Vec3 before = PlayerAt();
  Push(SDL_MOUSEBUTTONDOWN, open);
  Push(SDL_MOUSEMOTION, open + glm::ivec2(0, 60));  // down the screen walks -z
  Play(20);
  EXPECT_LT(PlayerAt().z, before.z - 0.1f);
  Push(SDL_MOUSEBUTTONUP, open + glm::ivec2(0, 60));
  Play(1);
}

TEST_F(GameWindow, ANameTypedIntoTheFieldIsTheFieldsAndWalksNobody) {
  const std::string field = "Canvas/Start Screen/Name Field";
  const glm::ivec2 at = WindowPoint(field);
  Push(SDL_MOUSEBUTTONDOWN, at);
  Push(SDL_MOUSEBUTTONUP, at);
  Play(2);
  auto& name = *Object(field).GetComponent<InputField>();
  ASSERT_TRUE(name.isFocused());
  name.SetText("");
  // Held, not let go, as a fast typist overlaps keys.
  // Opposite keys would cancel out, so the name is one that walks diagonally.
  const Vec3 start = PlayerAt();
  Type(SDL_SCANCODE_W, "w");
  Type(SDL_SCANCODE_D, "d");
  Type(SDL_SCANCODE_UP, "");
  Play(3);
  EXPECT_EQ(name.text(), "wd");

  // Picking a side while the letters are held (the field keeps the focus until a tap
  // elsewhere): the round starts and the typed keys still walk nobody.
  const glm::ivec2 survivor = WindowPoint(kSurvivorButton);
  Push(SDL_MOUSEBUTTONDOWN, survivor);
  Push(SDL_MOUSEBUTTONUP, survivor);
  Play(20);
  ASSERT_TRUE(Player().isSurvivor);
  EXPECT_FALSE(name.isFocused());
  EXPECT_EQ(PlayerAt(), start);
  EXPECT_FALSE(Player().isInput);
  for (SDL_Scancode k : {SDL_SCANCODE_W, SDL_SCANCODE_D, SDL_SCANCODE_UP}) Key(SDL_KEYUP, k);
  Play(1);
}

}  // namespace
}  // namespace lk
