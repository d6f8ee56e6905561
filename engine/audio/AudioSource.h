#pragma once
// Plays clips from a scene object: one main clip (Play / Stop, optionally looping)
// and any number of overlapping one-shots.
//
// Every play is also written to a record (`played()`), which is how tests and the
// automation tell that a sound went off in a run without a sound device.
//
// isPlaying is about the main clip. With a sound device the backend answers it; with
// none the source keeps time itself, in real (unscaled) seconds: playing until the
// clip's length divided by the pitch has passed, or forever when looping. Sound does
// not stop for a time scale of 0. Deactivating the object stops its sounds.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace lk {

class AudioSource : public Component {
  LK_COMPONENT(AudioSource)
 public:
  struct PlayRecord {
    std::string clip;          // the clip's name
    float volume = 1.0f;       // the source's volume at the time
    float volumeScale = 1.0f;  // the one-shot's own factor (1 for Play)
    bool oneShot = false;
    bool muted = false;
    double time = 0.0;  // unscaled seconds of the world
    // What was heard: volume x volumeScale, 0 when muted.
    float EffectiveVolume() const { return muted ? 0.0f : volume * volumeScale; }
  };

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;

  // The newest plays kept by played(), oldest first; older ones are forgotten.
  static constexpr size_t kPlayHistory = 128;

  AudioSource() {
    played_.reserve(kPlayHistory);
    oneShotVoices_.reserve(16);
  }

  // (Re)starts the main clip from its beginning.
  void Play();
  void Stop();
  // Plays `oneShot` once over whatever is playing, at volume x volumeScale. Stop()
  // does not cut it.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;

  const std::vector<PlayRecord>& played() const { return played_; }
  size_t CountPlayed(const std::string& clipName) const;
  void ClearPlayed() { played_.clear(); }

  static void Describe(Schema& s);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  double Now() const;
  // Keeps a play in the bounded history; a full one reuses its oldest record, so a
  // play takes no memory once every record has held a name as long.
  void Record(const std::string& clipName, float volumeScale, bool oneShot, double time);
  float VoiceVolume() const { return mute ? 0.0f : volume; }

  std::vector<PlayRecord> played_;
  std::vector<VoiceId> oneShotVoices_;
  VoiceId voice_ = 0;
  bool playing_ = false;
  double startedAt_ = 0.0;
  float lastVolume_ = -1.0f;
};

}  // namespace lk
