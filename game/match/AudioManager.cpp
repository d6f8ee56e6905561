#include "game/match/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace lk {

LK_REGISTER_COMPONENT(AudioManager)

InstanceSlot<AudioManager> AudioManager::Instance;

namespace {
// Every interface button, the game's and the engine's alike, taps with the same clip.
const bool kTapSound = (Button::SetPressHook([](Button&) { AudioManager::Play(&AudioManager::tapSFX); }), true);
}  // namespace

void AudioManager::Describe(Schema& s) {
  s.Setting("slashSFX", &AudioManager::slashSFX);
  s.Setting("generatorSFX", &AudioManager::generatorSFX);
  s.Setting("caughtSFX", &AudioManager::caughtSFX);
  s.Setting("escapeSFX", &AudioManager::escapeSFX);
  s.Setting("cashSFX", &AudioManager::cashSFX);
  s.Setting("tapSFX", &AudioManager::tapSFX);
  s.Setting("sfxSource", &AudioManager::sfxSource);
  s.ReadOnly("soundOn", &AudioManager::soundOn_);
}

void AudioManager::Awake() {
  if (!Instance)
    Instance = this;
  else
    world().Destroy(&gameObject());
  world().DontDestroyOnLoad(&gameObject());
}

void AudioManager::PlaySfx(const std::shared_ptr<AudioClip>& clip, float volume) {
  AudioSource* source = sfxSource.get();
  if (!source || !clip || !soundOn_) return;
  source->volume = volume;
  source->PlayOneShot(clip);
}

void AudioManager::Play(std::shared_ptr<AudioClip> AudioManager::* clip) {
  if (AudioManager* audio = Instance.get()) audio->PlaySfx(audio->*clip, 1.0f);
}

void AudioManager::SetSoundOn(bool on) {
  soundOn_ = on;
  if (AudioSource* source = sfxSource.get()) source->mute = !on;
}

}  // namespace lk
