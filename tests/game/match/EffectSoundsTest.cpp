// The round's effects heard on the shipped game scene: each plays its own clip once,
// through the one sound player, and none plays with the sound switched off.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"
#include "game/match/AudioManager.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/Teleporter.h"
#include "game/ui/Cash.h"
#include "game/ui/Reward.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

// A sound device that remembers which voices it started and stopped.
class RecordingAudio : public AudioBackend {
 public:
  bool hasDevice() const override { return true; }
  VoiceId Play(AudioClip& clip, float, float, bool) override {
    started.push_back(clip.name);
    return started.size();
  }
  void Stop(VoiceId v) override { stopped.push_back(v); }
  void SetVolume(VoiceId, float) override {}
  bool IsPlaying(VoiceId v) const override {
    return std::find(stopped.begin(), stopped.end(), v) == stopped.end();
  }

  std::vector<std::string> started;
  std::vector<VoiceId> stopped;
};

class EffectSoundsTest : public test::GameSceneTest {
 public:
  ~EffectSoundsTest() override { AudioBackend::Set(nullptr); }

  static AudioSource& Source() { return *AudioManager::Instance->sfxSource.get(); }
  Controls& AnAgent() const { return *world->FindWithTag("AI")->GetComponent<Controls>(); }

  void Generator() { Object("Generator 1").GetComponent<ButtonGenerator>()->ButtonPressed(); }
  void Cage() { AnAgent().Caught(); }
  void Escape() { Teleporter::instance->OnTriggerEnter(*Player().controller); }
  void CollectCash() {
    Player().isSurvivor = true;
    Ui().ShowWin();
    Reward::instance->OnRewardShown();
    for (int i = 0; i < 300 && Cash::instance->flying(); ++i) Frames(1);
    ASSERT_FALSE(Cash::instance->flying());
  }
  void Tap() { ASSERT_TRUE(Object("Canvas/VibrateButton").GetComponent<Button>()->Press()); }
};

TEST_F(EffectSoundsTest, EachEffectPlaysItsClipOnceAndNothingWithTheSoundOff) {
  struct Case {
    const char* clip;
    void (EffectSoundsTest::*happen)();
    size_t heardOfTwo;  // each happens twice
  };
  // A generator already on, a character already caged, a coin already landed are not
  // heard again; walking into the exit again, or a second tap, is.
  for (Case c : {Case{"generator_on", &EffectSoundsTest::Generator, 1},
                 Case{"caught", &EffectSoundsTest::Cage, 1}, Case{"teleport", &EffectSoundsTest::Escape, 2},
                 Case{"cash", &EffectSoundsTest::CollectCash, 1}, Case{"tap", &EffectSoundsTest::Tap, 2}}) {
    for (bool soundOn : {true, false}) {
      SCOPED_TRACE(std::string(c.clip) + (soundOn ? " with sound" : " with the sound off"));
      NewScene();
      LoadGame();
      Frames(2);
      AudioManager::Instance->SetSoundOn(soundOn);
      Source().ClearPlayed();
      for (int twice = 0; twice < 2; ++twice) {
        (this->*c.happen)();
        Frames(2);
      }
      if (!soundOn) {
        EXPECT_TRUE(Source().played().empty()) << Source().played().front().clip;
        continue;
      }
      EXPECT_EQ(Source().CountPlayed(c.clip), c.heardOfTwo);
      ASSERT_FALSE(Source().played().empty());
      EXPECT_TRUE(Source().played().front().oneShot);
      EXPECT_EQ(Source().played().front().EffectiveVolume(), 1.0f);
    }
  }
}

TEST_F(EffectSoundsTest, EffectsOverlapOnTheOneSourceAndATapNeedsAButtonThatTakesIt) {
  auto device = std::make_shared<RecordingAudio>();
  AudioBackend::Set(device);
  LoadGame();
  Frames(2);
  Generator();
  Cage();
  Frames(1);
  // The music loop has been going since the scene started.
  EXPECT_EQ(device->started, (std::vector<std::string>{"music", "generator_on", "caught"}));
  EXPECT_TRUE(device->stopped.empty()) << "the cage does not cut the generator off";
  EXPECT_EQ(Source().CountPlayed("generator_on") + Source().CountPlayed("caught"), 2u);

  Button& start = *Object("Canvas/Start Screen/Role Buttons/Survivor").GetComponent<Button>();
  start.interactable = false;
  EXPECT_FALSE(start.Press());
  EXPECT_EQ(Source().CountPlayed("tap"), 0u);
  AudioManager::Instance->tapSFX = nullptr;  // a scene without the clip taps silently
  start.interactable = true;
  EXPECT_TRUE(start.Press());
  EXPECT_EQ(Source().CountPlayed("tap"), 0u);
  EXPECT_EQ(device->started.size(), 3u);
}

}  // namespace
}  // namespace lk
