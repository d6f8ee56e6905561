#include "game/match/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk {

LK_REGISTER_COMPONENT(AudioManager)

InstanceSlot<AudioManager> AudioManager::Instance;

void AudioManager::Describe(Schema& s) {
  s.Setting("slashSFX", &AudioManager::slashSFX);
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
  if (!source || !clip) return;
  source->volume = volume;
  source->PlayOneShot(clip);
}

}  // namespace lk

namespace lk {

void AudioManager::SetSoundOn(bool on) {
  soundOn_ = on;
  if (AudioSource* source = sfxSource.get()) source->mute = !on;
}

}  // namespace lk
