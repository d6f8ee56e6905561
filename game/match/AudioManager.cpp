#include "game/match/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "game/progression/SaveKeys.h"

namespace lk {

LK_REGISTER_COMPONENT(AudioManager)

InstanceSlot<AudioManager> AudioManager::Instance;

namespace {
// Every interface button, the game's and the engine's alike, taps with the same clip.
const bool kTapSound =
    (Button::SetPressHook([](Button&) { AudioManager::Play(&AudioManager::tapSFX); }), true);
}  // namespace

void AudioManager::Describe(Schema& s) {
  s.Setting("slashSFX", &AudioManager::slashSFX);
  s.Setting("generatorSFX", &AudioManager::generatorSFX);
  s.Setting("caughtSFX", &AudioManager::caughtSFX);
  s.Setting("escapeSFX", &AudioManager::escapeSFX);
  s.Setting("cashSFX", &AudioManager::cashSFX);
  s.Setting("tapSFX", &AudioManager::tapSFX);
  s.Setting("winSFX", &AudioManager::winSFX);
  s.Setting("loseSFX", &AudioManager::loseSFX);
  s.Setting("sfxSource", &AudioManager::sfxSource);
  s.Setting("musicSource", &AudioManager::musicSource);
  s.ReadOnly("soundOn", &AudioManager::soundOn_);
  s.ReadOnly("musicOn", &AudioManager::musicOn_);
}

void AudioManager::Awake() {
  if (!Instance) {
    Instance = this;
    // Read once a run: later scenes' duplicates go, and the switch stays as set.
    musicOn_ = !Prefs().HasKey(keys::kMusicValue) || Prefs().GetInt(keys::kMusicValue) != 0;
  } else {
    world().Destroy(&gameObject());
  }
  world().DontDestroyOnLoad(&gameObject());
}

void AudioManager::Start() {
  // A duplicate starts in the frame its destruction waits for; the run's loop goes on.
  if (Instance == this) ApplyMusicSwitch();
}

void AudioManager::Update() {
  AudioSource* music = musicSource.get();
  if (!music || duckUntil_ < 0.0) return;
  const double over = world().time().unscaledTime - duckUntil_;
  if (over < 0.0) return;
  const float rise = std::min(1.0f, static_cast<float>(over) / kDuckRelease);
  music->volume = musicVolume_ * (kDuckedShare + (1.0f - kDuckedShare) * rise);
  if (rise >= 1.0f) duckUntil_ = -1.0;
}

void AudioManager::PlaySfx(const std::shared_ptr<AudioClip>& clip, float volume) {
  AudioSource* source = sfxSource.get();
  if (!source || !clip || !soundOn_) return;
  source->volume = volume;
  source->PlayOneShot(clip);
}

void AudioManager::Play(std::shared_ptr<AudioClip> AudioManager::*clip) {
  if (AudioManager* audio = Instance.get()) audio->PlaySfx(audio->*clip, 1.0f);
}

void AudioManager::PlayRoundEnd(bool won) {
  AudioManager* audio = Instance.get();
  if (!audio) return;
  const std::shared_ptr<AudioClip>& sting = won ? audio->winSFX : audio->loseSFX;
  if (!sting || !audio->soundOn_ || !audio->sfxSource) return;
  audio->PlaySfx(sting, 1.0f);
  audio->DuckMusic(sting->length);
}

void AudioManager::DuckMusic(float seconds) {
  AudioSource* music = musicSource.get();
  if (!music) return;
  // A sting over a sting (or over the climb back) keeps the level it came down from.
  if (duckUntil_ < 0.0) musicVolume_ = music->volume;
  music->volume = musicVolume_ * kDuckedShare;
  duckUntil_ = world().time().unscaledTime + seconds;
}

void AudioManager::SetSoundOn(bool on) {
  soundOn_ = on;
  if (AudioSource* source = sfxSource.get()) source->mute = !on;
}

void AudioManager::SetMusicOn(bool on) {
  musicOn_ = on;
  Prefs().SetInt(keys::kMusicValue, on ? 1 : 0);
  ApplyMusicSwitch();
}

// A loop already going is left to go on.
void AudioManager::ApplyMusicSwitch() {
  AudioSource* music = musicSource.get();
  if (!music) return;
  if (!musicOn_)
    music->Stop();
  else if (!music->isPlaying())
    music->Play();
}

}  // namespace lk
