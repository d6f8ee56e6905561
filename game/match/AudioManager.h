#pragma once
// The one sound player of a run: plays short effects through one source and
// survives scene reloads; a later duplicate removes itself.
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
  Ref<AudioSource> sfxSource;

  // Overlaps whatever the source is already playing.
  void PlaySfx(const std::shared_ptr<AudioClip>& clip, float volume);

  void Describe(Schema& s) override;
  void Awake() override;
};

}  // namespace lk
