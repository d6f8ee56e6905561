#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiTestScene.h"

namespace lk {
namespace {

struct Joystick : test::UiScene {
  // The lower half of the screen is the joystick's area; radius 50 reference units.
  RectTransform& area = Widget("Joystick", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  FloatingJoystick& stick = area.gameObject().AddComponent<FloatingJoystick>();
  RectTransform& base = Box("Background", {0, 0}, {100, 100}, &area.gameObject());
  RectTransform& knob = Box("Handle", {0, 0}, {40, 40}, &base.gameObject());

  Joystick() {
    stick.background = &base;
    stick.handle = &knob;
    w.Step(0.01f);
  }
  void Frame() { w.Step(1.0f / 60); }
  Vec2 Drag(Vec2 from, Vec2 offset) {
    input.PointerDown(from);
    Frame();
    input.PointerMove(from + offset);
    Frame();
    return stick.Direction();
  }
};

TEST_F(Joystick, ReadsTheDragFromWhereThePointerWentDownClampedToOne) {
  EXPECT_FALSE(base.gameObject().activeSelf());  // hidden until touched
  Vec2 d = Drag({200, 300}, {25, -40});
  EXPECT_NEAR(d.x, 0.5f, 1e-5f);
  EXPECT_NEAR(d.y, -0.8f, 1e-5f);
  EXPECT_NEAR(stick.Horizontal(), 0.5f, 1e-5f);
  EXPECT_TRUE(base.gameObject().activeSelf());
  EXPECT_EQ(Vec2(base.transform().position()), Vec2(200, 300));  // the base floats to the press
  // Past the rim the value keeps its direction at length 1, and so does the handle.
  input.PointerMove({200 + 300, 300 + 400});
  Frame();
  EXPECT_NEAR(stick.Horizontal(), 0.6f, 1e-5f);
  EXPECT_NEAR(stick.Vertical(), 0.8f, 1e-5f);
  EXPECT_NEAR(knob.transform().position().x, 200 + 30.0f, 1e-3f);
  input.PointerUp({500, 700});
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0.0f));
  EXPECT_FALSE(stick.isTouching());
  EXPECT_FALSE(base.gameObject().activeSelf());
}

TEST_F(Joystick, AHandleBesideTheBackgroundShowsOnlyWhileHeldAndFollowsTheDrag) {
  // As the shipped canvas has it: both hang from the joystick, so hiding the
  // background does not take the handle with it.
  RectTransform& side = Box("Side Handle", {0, 0}, {40, 40}, &area.gameObject());
  stick.handle = &side;
  stick.handleRange = 0.5f;
  Frame();
  EXPECT_FALSE(side.gameObject().activeSelf());
  input.SetKey(Key::D, true);  // keys steer without the visuals
  Frame();
  EXPECT_FALSE(side.gameObject().activeSelf());
  input.SetKey(Key::D, false);

  input.PointerDown({150, 250});
  Frame();
  EXPECT_TRUE(side.gameObject().activeSelf());
  EXPECT_TRUE(base.gameObject().activeSelf());
  EXPECT_EQ(Vec2(side.transform().position()), Vec2(150, 250));  // on the base before any drag
  struct Case {
    Vec2 to;
    Vec2 handle;  // radius 50 x handleRange 0.5 = 25 pixels at full deflection
  };
  const Case cases[] = {
      {{170, 250}, {160, 250}},  // inside the rim: half the offset
      {{150, 150}, {150, 225}},  // past the rim: clamped to 25 pixels
      {{150 + 300, 250 + 400}, {150 + 15, 250 + 20}},
  };
  for (const Case& c : cases) {
    input.PointerMove(c.to);
    Frame();
    EXPECT_NEAR(side.transform().position().x, c.handle.x, 1e-3f);
    EXPECT_NEAR(side.transform().position().y, c.handle.y, 1e-3f);
    EXPECT_EQ(Vec2(base.transform().position()), Vec2(150, 250));  // the base stays put
  }
  input.PointerUp({450, 650});
  Frame();
  EXPECT_FALSE(side.gameObject().activeSelf());
  EXPECT_FALSE(base.gameObject().activeSelf());
  // Switched off mid-drag, both go too.
  input.PointerDown({150, 250});
  Frame();
  ASSERT_TRUE(side.gameObject().activeSelf());
  stick.SetEnabled(false);
  EXPECT_FALSE(side.gameObject().activeSelf());
  EXPECT_FALSE(base.gameObject().activeSelf());
}

TEST_F(Joystick, DeadZoneZeroesSmallDeflectionsAndPassesLargerOnesUnscaled) {
  stick.deadZone = 0.2f;
  struct Case {
    Vec2 offset;  // pixels, radius 50
    Vec2 expect;
  };
  const Case cases[] = {
      {{5, 0}, {0, 0}},     {{0, -10}, {0, 0}},  {{10.5f, 0}, {0.21f, 0}},
      {{0, 25}, {0, 0.5f}}, {{-80, 0}, {-1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
    Vec2 d = Drag({270, 200}, c.offset);
    EXPECT_NEAR(d.x, c.expect.x, 1e-5f);
    EXPECT_NEAR(d.y, c.expect.y, 1e-5f);
    input.PointerUp({270, 200});
    Frame();
  }
}

TEST_F(Joystick, TheRadiusGrowsWithTheCanvasScale) {
  ScreenSizeScope big(1080, 1920);
  Frame();
  EXPECT_FLOAT_EQ(stick.RadiusPixels(), 100.0f);
  EXPECT_NEAR(Drag({400, 400}, {50, 0}).x, 0.5f, 1e-5f);
}

TEST_F(Joystick, OnlyPressesInsideItsAreaAndOffButtonsStartIt) {
  EXPECT_EQ(Drag({270, 700}, {50, 0}), Vec2(0.0f));  // upper half: not the joystick's
  input.PointerUp({320, 700});
  Frame();
  RectTransform& rt = Box("Shop", {0, -200}, {100, 100});  // centre (270, 280), in the area
  rt.gameObject().AddComponent<Image>();
  rt.gameObject().AddComponent<Button>();
  EXPECT_EQ(Drag({270, 280}, {50, 0}), Vec2(0.0f));
}

TEST_F(Joystick, KeysAndTheAutomationAxisDriveTheSameAxes) {
  input.SetKey(Key::D, true);
  input.SetKey(Key::W, true);
  Frame();
  EXPECT_NEAR(stick.Horizontal(), std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(stick.Vertical(), std::sqrt(0.5f), 1e-5f);

  // A touch wins over the keys...
  EXPECT_NEAR(Drag({270, 200}, {-50, 0}).x, -1.0f, 1e-5f);
  // ...and the automation's axis over both, as given within [-1, 1].
  input.SetAxisOverride(Vec2(0.3f, -2.0f));
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0.3f, -1.0f));
  input.SetAxisOverride(std::nullopt);
  Frame();
  EXPECT_NEAR(stick.Horizontal(), -1.0f, 1e-5f);
}

TEST_F(Joystick, ADisabledJoystickReadsZeroAndIgnoresTouches) {
  input.SetAxisOverride(Vec2(1, 0));
  Frame();
  ASSERT_EQ(stick.Horizontal(), 1.0f);
  stick.SetEnabled(false);
  EXPECT_EQ(stick.Direction(), Vec2(0.0f));
  input.SetAxisOverride(std::nullopt);
  EXPECT_EQ(Drag({270, 200}, {50, 0}), Vec2(0.0f));
  EXPECT_FALSE(base.gameObject().activeSelf());
  input.SetKey(Key::Left, true);
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0.0f));
  // Enabled again it reads the keys; the finger that went down while off is not its own.
  stick.SetEnabled(true);
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(-1, 0));
}

TEST_F(Joystick, WhileAFieldHasTheFocusTheKeyboardIsTheFields) {
  // Above the joystick's area, so the tap that focuses it starts no drag that counts.
  InputField& field = Box("Name", {0, 200}, {200, 60}).gameObject().AddComponent<InputField>();
  input.SetKey(Key::D, true);
  Frame();
  ASSERT_EQ(stick.Direction(), Vec2(1, 0));

  field.Focus();
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0.0f)) << "the key held when the focus came is let go";
  // A name typed with WASD, the arrows and a space: none of it steers or fires.
  for (Key k : {Key::W, Key::A, Key::S, Key::Up, Key::Left, Key::Space}) {
    input.SetKey(k, true);
    Frame();
    EXPECT_EQ(stick.Direction(), Vec2(0.0f));
    EXPECT_FALSE(input.GetKeyDown(k));
  }
  // The gamepad and the automation's axis are no keyboard.
  input.SetAxisOverride(Vec2(0, 1));
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0, 1));
  input.SetAxisOverride(std::nullopt);

  // Ending the edit does not turn the letters still held into a walk; a fresh press does.
  field.Unfocus();
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0.0f));
  input.SetKey(Key::W, false);
  input.SetKey(Key::W, true);
  Frame();
  EXPECT_EQ(stick.Direction(), Vec2(0, 1));
  EXPECT_TRUE(input.GetKeyDown(Key::W));

  // A field that goes away mid-edit gives the keyboard back.
  field.Focus();
  Frame();
  ASSERT_TRUE(input.keyboardCaptured());
  w.Destroy(&field.gameObject());
  Frame();
  Frame();
  EXPECT_FALSE(input.keyboardCaptured());
}

}  // namespace
}  // namespace lk
