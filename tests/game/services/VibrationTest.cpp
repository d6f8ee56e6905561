/*
 * Checks that the vibrate toggle and the static Vibration calls agree on one setting. The toggle
 * takes the stored value when it starts, shows it as a sprite and writes it back when clicked,
 * while Vibration::Vibrate obeys it. Vibrations are counted as "vibrate" lines in the captured
 * event log. The setting outlives a scene, so the fixture calls Init for every test.
 */
#include <gtest/gtest.h>

#include "engine/platform/EventLog.h"
#include "engine/ui/Image.h"
#include "game/progression/SaveKeys.h"
#include "game/services/VibrateButton.h"
#include "game/services/Vibration.h"
#include "tests/game/GameFixture.h"

namespace lk {
namespace {

class VibrationTest : public test::GameTest {
 protected:
  VibrationTest() {
    Platform().platform = PlatformKind::Android;
    Vibration::Init();
  }
  // The toggle starts on the next frame, so callers run one before relying on the stored value or
  // the sprite.
  VibrateButton& MakeToggle() {
    auto& button = Make<VibrateButton>("VibrateButton");
    button.vibrateImg = &button.gameObject().AddComponent<Image>();
    button.vibrateOn = on;
    button.vibrateOff = off;
    return button;
  }
  size_t Vibrations() const { return capture.Named("vibrate").size(); }

  // Both sprites are blank; the tests tell them apart by pointer.
  std::shared_ptr<Sprite> on = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> off = std::make_shared<Sprite>();
  EventLogCapture capture;
};

TEST_F(VibrationTest, StoredSettingDecidesAtSceneStart) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // A missing key means on, and so does 7, a value the toggle itself is not seen to store; 0 means
  // off.
  for (Case c : {Case{std::nullopt, true}, Case{0, false}, Case{1, true}, Case{7, true}}) {
    SetPrefs(nullptr);
    if (c.stored) Prefs().SetInt(keys::kVibrateValue, *c.stored);
    NewScene();
    auto& toggle = MakeToggle();
    Frames(1);
    EXPECT_EQ(toggle.isVibrate, c.on) << c.stored.value_or(-1);
    EXPECT_EQ(toggle.vibrateImg->sprite, c.on ? on : off);
    // Leaves only the next call to be counted.
    capture.Clear();
    Vibration::Vibrate(80);
    EXPECT_EQ(Vibrations(), c.on ? 1u : 0u);
  }
  // Reading never writes the key.
  SetPrefs(nullptr);
  NewScene();
  MakeToggle();
  Frames(1);
  EXPECT_FALSE(Prefs().HasKey(keys::kVibrateValue));
}

TEST_F(VibrationTest, ToggleStoresTheSettingAndStopsVibrationsAtOnce) {
  auto& toggle = MakeToggle();
  Frames(1);
  toggle.OnClickVibrate();
  EXPECT_EQ(Prefs().GetInt(keys::kVibrateValue), 0);
  EXPECT_EQ(toggle.vibrateImg->sprite, off);
  Vibration::Vibrate(40);
  EXPECT_EQ(Vibrations(), 0u);
  toggle.OnClickVibrate();
  EXPECT_EQ(Prefs().GetInt(keys::kVibrateValue), 1);
  Vibration::Vibrate(40);
  // Guards the index below.
  ASSERT_EQ(Vibrations(), 1u);
  EXPECT_EQ(capture.Named("vibrate")[0].dump(), R"({"service":"device","name":"vibrate","ms":40})");
}

TEST_F(VibrationTest, NothingVibratesBeforeAnyToggleOrOnADesktop) {
  Vibration::Vibrate(80);
  EXPECT_EQ(Vibrations(), 0u);
  MakeToggle();
  Vibration::Vibrate(80);  // created but not started: the default (on) applies
  EXPECT_EQ(Vibrations(), 1u);
  Platform().platform = PlatformKind::Desktop;
  Vibration::Vibrate(80);
  // Still the one from before: the desktop call added nothing.
  EXPECT_EQ(Vibrations(), 1u);
}

TEST_F(VibrationTest, TheLastSettingOutlivesItsScene) {
  auto& toggle = MakeToggle();
  Frames(1);
  toggle.OnClickVibrate();
  // The toggle goes with its scene, but the off setting must remain.
  NewScene();
  Vibration::Vibrate(80);
  EXPECT_EQ(Vibrations(), 0u);
}

}  // namespace
}  // namespace lk
