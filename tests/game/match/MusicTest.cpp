// The music loop and the end-of-round stings on the shipped game scene: the loop runs
// from the first scene on and through restarts, the music switch is kept in the store
// across launches, and each end screen plays its sting once over the ducked music.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/match/AudioManager.h"
#include "game/progression/SaveKeys.h"
#include "game/services/MusicButton.h"
#include "game/ui/PauseMenu.h"
#include "support/TempFolder.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

constexpr const char* kToggle = "Canvas/Pause Panel/Music";

// A sound device that remembers which voices it started and stopped.
class RecordingAudio : public AudioBackend {
 public:
  bool hasDevice() const override { return true; }
  VoiceId Play(AudioClip& clip, float, float, bool loop) override {
    started.push_back(clip.name + (loop ? " (looping)" : ""));
    return started.size();
  }
  void Stop(VoiceId v) override { stopped.push_back(v); }
  void SetVolume(VoiceId, float) override {}
  bool IsPlaying(VoiceId v) const override {
    return std::find(stopped.begin(), stopped.end(), v) == stopped.end();
  }
  size_t Started(const std::string& name) const { return std::count(started.begin(), started.end(), name); }

  std::vector<std::string> started;
  std::vector<VoiceId> stopped;
};

class MusicTest : public test::GameSceneTest {
 protected:
  ~MusicTest() override { AudioBackend::Set(nullptr); }

  static AudioManager& Audio() { return *AudioManager::Instance.get(); }
  static AudioSource& Music() { return *Audio().musicSource.get(); }
  static AudioSource& Effects() { return *Audio().sfxSource.get(); }

  // The toggle as the player sees it, in the opened pause panel.
  std::string ToggleIcon() {
    PauseMenu::instance->Pause();
    Frames(1);
    const std::string icon = Object(kToggle).GetComponent<Image>()->sprite->name;
    PauseMenu::instance->Resume();
    return icon;
  }
  void PressToggle() {
    PauseMenu::instance->Pause();
    ASSERT_TRUE(Object(kToggle).GetComponent<Button>()->Press());
    PauseMenu::instance->Resume();
  }
};

TEST_F(MusicTest, TheLoopRunsThroughRestartsAndTheSwitchIsKeptAcrossALaunch) {
  const support::TempFolder temp("lookout-music-switch");
  const auto path = temp / "prefs.db";
  SetPrefs(PreferencesStore::Open(path.string()));
  auto device = std::make_shared<RecordingAudio>();
  AudioBackend::Set(device);

  // A first launch has no key: the music is on.
  LoadGame();
  EXPECT_FALSE(Prefs().HasKey(keys::kMusicValue));
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(ToggleIcon(), "ui/music_on");
  // A restart loads the scene again; its duplicate sound player goes without a second loop.
  AudioManager* first = &Audio();
  ASSERT_TRUE(world->LoadSceneNow("game"));
  Frames(2);
  EXPECT_EQ(&Audio(), first);
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(device->Started("music (looping)"), 1u) << "the loop goes on from where it was";

  PressToggle();
  EXPECT_FALSE(Audio().musicOn());
  EXPECT_FALSE(Music().isPlaying()) << "off silences the loop at once";
  EXPECT_EQ(Prefs().GetInt(keys::kMusicValue, -1), 0);
  EXPECT_EQ(ToggleIcon(), "ui/music_off");
  EXPECT_TRUE(Audio().soundOn()) << "the effects have their own switch";

  // The next launch: a fresh world on the same file starts silent.
  NewScene();
  SetPrefs(nullptr);
  SetPrefs(PreferencesStore::Open(path.string()));
  LoadGame();
  Frames(5);
  EXPECT_FALSE(Audio().musicOn());
  EXPECT_FALSE(Music().isPlaying());
  EXPECT_EQ(device->Started("music (looping)"), 1u) << "nothing new started";
  EXPECT_EQ(ToggleIcon(), "ui/music_off");

  PressToggle();
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(device->Started("music (looping)"), 2u);
  EXPECT_EQ(Prefs().GetInt(keys::kMusicValue, -1), 1);
  EXPECT_EQ(ToggleIcon(), "ui/music_on");
  SetPrefs(nullptr);
}

TEST_F(MusicTest, EachEndScreenPlaysItsStingOnceWhileTheMusicDucksUnderIt) {
  struct End {
    const char* sting;
    const char* other;
    void (*show)(UIManager&);
  };
  const End ends[] = {
      {"win", "lose", [](UIManager& ui) { ui.ShowWin(); }},
      {"lose", "win", [](UIManager& ui) { ui.ShowLose(); }},
      {"lose", "win", [](UIManager& ui) { ui.ShowGameOverPanel(UIManager::GameOverCause::Killed); }},
  };
  struct Switches {
    bool sound, music;
  };
  for (const End& end : ends) {
    for (Switches on : {Switches{true, true}, Switches{false, true}, Switches{true, false}}) {
      SCOPED_TRACE(std::string(end.sting) + (on.sound ? "" : ", sound off") +
                   (on.music ? "" : ", music off"));
      NewScene();
      LoadGame();
      Player().isSurvivor = true;
      const float full = Music().volume;  // the scene's own level for the loop
      Audio().SetSoundOn(on.sound);
      Audio().SetMusicOn(on.music);
      Effects().ClearPlayed();
      end.show(Ui());
      end.show(Ui());  // a second call on the ended round adds nothing
      Frames(1);

      EXPECT_EQ(Effects().CountPlayed(end.sting), on.sound ? 1u : 0u);
      EXPECT_EQ(Effects().CountPlayed(end.other), 0u);
      EXPECT_EQ(Music().isPlaying(), on.music);
      const bool ducked = on.sound;
      EXPECT_FLOAT_EQ(Music().volume, ducked ? full * AudioManager::kDuckedShare : full);
      // Past the sting and the climb back the loop is at its level again, never restarted.
      Frames(50, 0.05f);
      EXPECT_FLOAT_EQ(Music().volume, full);
      EXPECT_EQ(Music().isPlaying(), on.music);
      EXPECT_EQ(Music().CountPlayed("music"), 1u) << "started with the scene, never again";
    }
  }
}

}  // namespace
}  // namespace lk
