#pragma once
// The one sound player of a run: plays short effects through one source and
// survives scene reloads; a later duplicate removes itself. It also holds the player's
// sound switch, for the rest of the run only: no stored key keeps it across launches.
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class AudioClip;
class AudioSource;

class AudioManager final : public Component {
  LK_COMPONENT(AudioManager)
 public:
  static InstanceSlot<AudioManager> Instance;

  std::shared_ptr<AudioClip> slashSFX;
  std::shared_ptr<AudioClip> generatorSFX;  // a generator switched on
  std::shared_ptr<AudioClip> caughtSFX;     // a character caged
  std::shared_ptr<AudioClip> escapeSFX;     // the player leaving through the teleporter
  std::shared_ptr<AudioClip> cashSFX;       // cash landing in the wallet
  std::shared_ptr<AudioClip> tapSFX;        // any interface button pressed
  Ref<AudioSource> sfxSource;

  // Overlaps whatever the source is already playing. Nothing with the sound off or
  // no clip.
  void PlaySfx(const std::shared_ptr<AudioClip>& clip, float volume);
  // PlaySfx(clip, 1) on the run's sound player, when there is one. `clip` picks
  // one of its clip settings: Play(&AudioManager::cashSFX).
  static void Play(std::shared_ptr<AudioClip> AudioManager::* clip);

  bool soundOn() const { return soundOn_; }
  // Off mutes the effects source, what is playing included.
  void SetSoundOn(bool on);

  static void Describe(Schema& s);
  void Awake() override;

 private:
  bool soundOn_ = true;
};

}  // namespace lk
