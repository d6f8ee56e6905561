#pragma once
// The one sound player of a run: plays short effects through one source and the music
// loop through another, and survives scene loads; a later duplicate removes itself. It
// holds the player's two switches: sound (the effects and the end-of-round stings) for
// the rest of the run only, and music, which the store keeps across launches.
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
  // Under a sting the music drops to this share of its volume, and once the sting is
  // over it climbs back in this many (real) seconds.
  static constexpr float kDuckedShare = 0.35f;
  static constexpr float kDuckRelease = 0.5f;

  std::shared_ptr<AudioClip> slashSFX;
  std::shared_ptr<AudioClip> generatorSFX;  // a generator switched on
  std::shared_ptr<AudioClip> caughtSFX;     // a character caged
  std::shared_ptr<AudioClip> escapeSFX;     // the player leaving through the teleporter
  std::shared_ptr<AudioClip> cashSFX;       // cash landing in the wallet
  std::shared_ptr<AudioClip> tapSFX;        // any interface button pressed
  std::shared_ptr<AudioClip> winSFX;        // the win screen coming up
  std::shared_ptr<AudioClip> loseSFX;       // the lose or the game-over screen coming up
  Ref<AudioSource> sfxSource;
  // Loops its own clip from the first scene on: start screen, rounds and end screens
  // alike, ducked under a sting. The scene leaves it off at awake; the switch decides.
  Ref<AudioSource> musicSource;

  // Overlaps whatever the source is already playing. Nothing with the sound off or
  // no clip.
  void PlaySfx(const std::shared_ptr<AudioClip>& clip, float volume);
  // PlaySfx(clip, 1) on the run's sound player, when there is one. `clip` picks
  // one of its clip settings: Play(&AudioManager::cashSFX).
  static void Play(std::shared_ptr<AudioClip> AudioManager::*clip);
  // The round's end: the win or the lose sting, with the music ducked while it plays.
  // A sting is an effect: the sound switch silences it, the music switch does not.
  static void PlayRoundEnd(bool won);

  bool soundOn() const { return soundOn_; }
  // Off mutes the effects source, what is playing included.
  void SetSoundOn(bool on);
  bool musicOn() const { return musicOn_; }
  // Stored at once. Off stops the loop; on starts it again from its top.
  void SetMusicOn(bool on);

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void DuckMusic(float seconds);
  void ApplyMusicSwitch();

  bool soundOn_ = true;
  bool musicOn_ = true;
  float musicVolume_ = 1.0f;  // the music source's own volume, put back after a duck
  double duckUntil_ = -1.0;   // unscaled time the sting ends; negative when not ducked
};

}  // namespace lk
