/*
 * Feeds hand-built SDL events through SdlInput into a world's Input and checks what the game then
 * reads: pointer, taps, keys and joystick direction. Events change Input as they arrive, while the
 * one-frame flags and the tap list are read after the next frame begins, so each test feeds first
 * and then advances. Times are plain numbers passed in with the events, so the length of a press
 * doesn't depend on how fast the test runs. The gamepad test goes one step further and steps a
 * whole world, reading the result from a FloatingJoystick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/window/SdlInput.h"
#include "engine/core/World.h"
#include "engine/ui/FloatingJoystick.h"
#include "tests/app/window/MouseEvent.h"

namespace lk {
namespace {

SDL_Event Mouse(Uint32 type, int x, int y) { return test::MouseEvent(type, x, y); }

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not in window
// units as for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event StickEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  // The cast narrows to 16 bits, so callers must keep the value within -32768 to 32767.
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

SDL_Event PadButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  // The state is derived from the type so that the two fields can't disagree.
  e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// The world must stay declared before the input: members are initialised in that order, and the
// reference is looked up in the world.
struct InputRig {
  World world;
  Input& input = *Input::Of(world);
  SdlInput sdl;
  // A high-DPI window: 2 drawable pixels per window unit.
  InputRig() { sdl.SetWindowSize({270, 480}, {540, 960}); }
  void Feed(const SDL_Event& e, double t) { sdl.Handle(e, input, t); }
  // What the world's next frame sees.
  void NextFrame() { input.BeginFrame(world); }
};

TEST(SdlInput, WindowPointsBecomeDrawablePixelsFromTheBottomLeft) {
  InputRig r;
  EXPECT_EQ(r.sdl.FromWindow(0, 0), Vec2(0, 960));
  EXPECT_EQ(r.sdl.FromWindow(270, 480), Vec2(540, 0));
  // Two pixels per unit and y flipped: x is 10 * 2 = 20, y is 960 - 20 * 2 = 920.
  EXPECT_EQ(r.sdl.FromWindow(10, 20), Vec2(20, 920));
  EXPECT_EQ(r.sdl.FromNormalised(0.25f, 0.25f), Vec2(135, 720));

  r.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), 0.0);
  r.NextFrame();
  EXPECT_TRUE(r.input.pointer().down);
  EXPECT_TRUE(r.input.pointer().pressedThisFrame);
  EXPECT_EQ(r.input.pointer().pressPosition, Vec2(20, 920));
  r.Feed(Mouse(SDL_MOUSEMOTION, 60, 20), 0.05);
  r.NextFrame();
  EXPECT_EQ(r.input.pointer().position, Vec2(120, 920));
  // The press flag lasts one frame; the motion event moves the pointer without raising it again.
  EXPECT_FALSE(r.input.pointer().pressedThisFrame);
}

TEST(SdlInput, OnlyAShortPressThatHardlyMovesIsATap) {
  struct Case {
    const char* what;
    int moveX;        // window units moved before the release
    double released;  // seconds after the press
    bool tap;
  };
  const std::vector<Case> cases = {
      {"quick click in place", 0, 0.1, true},
      {"small wobble within the slop", 5, 0.2, true},  // 10 drawable pixels
      {"drag", 40, 0.2, false},
      {"long press", 0, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case, so no press or tap carries over from the one before.
    InputRig r;
    r.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), 5.0);
    r.Feed(Mouse(SDL_MOUSEMOTION, 100 + c.moveX, 100), 5.0 + c.released / 2);
    r.Feed(Mouse(SDL_MOUSEBUTTONUP, 100 + c.moveX, 100), 5.0 + c.released);
    // Press, move and release all fall before this one frame, yet the release and the tap must
    // still be reported.
    r.NextFrame();
    EXPECT_FALSE(r.input.pointer().down);
    EXPECT_TRUE(r.input.pointer().releasedThisFrame);
    if (c.tap) {
      ASSERT_EQ(r.input.tapsThisFrame().size(), 1u);
      // Window point (100, 100) is (200, 960 - 200). The wobble case lets go at x = 210 and must
      // still report 200.
      EXPECT_EQ(r.input.tapsThisFrame()[0], Vec2(200, 760));  // where it went down
    } else {
      EXPECT_TRUE(r.input.tapsThisFrame().empty());
    }
  }
}

TEST(SdlInput, TheFirstFingerSteersAndASecondOneIsIgnored) {
  InputRig r;
  r.Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), 0.0);
  r.Feed(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), 0.01);
  r.Feed(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), 0.02);
  r.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), 0.02);  // a mouse meanwhile does not take over
  r.Feed(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), 0.03);
  r.NextFrame();
  EXPECT_TRUE(r.input.pointer().down);
  EXPECT_EQ(r.input.pointer().pressPosition, Vec2(270, 480));
  EXPECT_EQ(r.input.pointer().position, Vec2(405, 480));
  r.Feed(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f), 0.04);
  r.NextFrame();
  EXPECT_TRUE(r.input.pointer().down);
  // Only 0.05 s after the press, so it is the 135 pixels travelled, from x = 270 to 405, that rule
  // out a tap.
  r.Feed(Finger(SDL_FINGERUP, 7, 0.75f, 0.5f), 0.05);
  r.NextFrame();
  EXPECT_FALSE(r.input.pointer().down);
  EXPECT_TRUE(r.input.tapsThisFrame().empty());  // it moved far: a drag
}

TEST(SdlInput, KeysFollowTheirScancodesAndFocusLossLetsGoOfEverything) {
  InputRig r;
  r.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), 0.0);
  r.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT), 0.0);
  r.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q), 0.0);  // not a game key
  EXPECT_TRUE(r.input.GetKey(Key::W));
  EXPECT_EQ(r.input.KeyboardAxis(), Vec2(-1, 1));
  // Left stays down on purpose, so that ReleaseAll below has a held key to let go of as well as
  // the pointer.
  r.Feed(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W), 0.1);
  EXPECT_FALSE(r.input.GetKey(Key::W));

  r.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), 0.2);
  r.sdl.ReleaseAll(r.input);
  r.NextFrame();
  EXPECT_EQ(r.input.KeyboardAxis(), Vec2(0, 0));
  EXPECT_FALSE(r.input.pointer().down);
  EXPECT_TRUE(r.input.tapsThisFrame().empty()) << "a press cut short by focus loss is no tap";
  // The release SDL sends on return is ignored: the pointer is already up.
  r.Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 100), 0.25);
  r.NextFrame();
  EXPECT_FALSE(r.input.pointer().releasedThisFrame);
}

TEST(SdlInput, AGamepadSteersTheJoystickAsTheKeysDo) {
  InputRig r;
  FloatingJoystick& stick = r.world.CreateObject("Joystick").AddComponent<FloatingJoystick>();
  // Steps one frame before reading, so each direction reflects all the events fed so far.
  const auto read = [&r, &stick] {
    r.world.Step(1.0f / 60);
    return stick.Direction();
  };
  r.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), 0.0);
  const Vec2 byKey = read();
  ASSERT_EQ(byKey, Vec2(0, 1));
  // The key has to be up before the stick is tried, or it would still be steering in the cases
  // below.
  r.Feed(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W), 0.0);
  ASSERT_EQ(read(), Vec2(0, 0));

  struct Case {
    const char* what;
    int x, y;  // as SDL reports the left stick: y grows downwards
    Vec2 expect;
  };
  // The expected values fit a dead zone of a quarter of the range, with the rest rescaled to 0 to
  // 1. A push of 5/8 gives (0.625 - 0.25) / 0.75 = 0.5, while (6000, -5000) has length about 7810,
  // under the 8192 where movement starts. The full diagonal is cut back to length 1, hence 0.7071
  // on each axis.
  const std::vector<Case> cases = {
      {"pushed all the way up", 0, -32768, byKey},
      {"pushed all the way down", 0, 32767, {0, -1}},
      {"pushed right", 32767, 0, {1, 0}},
      {"resting off centre inside the dead zone", 6000, -5000, {0, 0}},
      {"half way past the dead zone", -(32767 * 5 / 8), 0, {-0.5f, 0}},
      {"a diagonal push stays within the rim", 32767, -32767, {0.7071f, 0.7071f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SDL reports each axis in its own event and an axis keeps its last value, so both are sent
    // every time, zeros included.
    r.Feed(StickEvent(3, SDL_CONTROLLER_AXIS_LEFTX, c.x), 0.0);
    r.Feed(StickEvent(3, SDL_CONTROLLER_AXIS_LEFTY, c.y), 0.0);
    const Vec2 d = read();
    EXPECT_NEAR(d.x, c.expect.x, 1e-3f);
    EXPECT_NEAR(d.y, c.expect.y, 1e-3f);
  }
  // The right stick is not for walking.
  const Vec2 held = read();
  r.Feed(StickEvent(3, SDL_CONTROLLER_AXIS_RIGHTY, 32767), 0.0);
  EXPECT_EQ(read(), held);

  // A controller pulled out mid-push stops the player; so does the window losing focus.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // On removal this field holds the instance id, the same number the stick events carried.
  removed.cdevice.which = 3;
  r.Feed(removed, 0.0);
  EXPECT_EQ(read(), Vec2(0, 0));
  r.Feed(PadButton(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_DPAD_LEFT), 0.0);
  EXPECT_EQ(read(), Vec2(-1, 0));
  r.Feed(PadButton(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 0.0);
  EXPECT_EQ(read(), Vec2(0, 0)) << "opposite directions cancel";
  // Right was held all along, so letting go of left uncovers it without a new press.
  r.Feed(PadButton(SDL_CONTROLLERBUTTONUP, 4, SDL_CONTROLLER_BUTTON_DPAD_LEFT), 0.0);
  EXPECT_EQ(read(), Vec2(1, 0));
  r.sdl.ReleaseAll(r.input);
  EXPECT_EQ(read(), Vec2(0, 0));
}

}  // namespace
}  // namespace lk
