#pragma once
// Where sounds are really played. The window frontend installs one over the sound
// device; until then (and headless) the null backend plays nothing and sources keep
// time themselves.
#include <cstdint>
#include <memory>

namespace lk {

class AudioClip;

// 0 means "no voice".
using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // True when sounds are heard; sources then ask the backend whether a voice still plays.
  virtual bool hasDevice() const = 0;
  // Starts a voice of the clip; 0 when it cannot (no device, unreadable file, no free channel).
  virtual VoiceId Play(AudioClip& clip, float volume, float pitch, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;

  // The backend in use; never null.
  static AudioBackend& Current();
  // nullptr puts the null backend back.
  static void Set(std::shared_ptr<AudioBackend> backend);
};

class NullAudioBackend : public AudioBackend {
 public:
  bool hasDevice() const override { return false; }
  VoiceId Play(AudioClip&, float, float, bool) override { return 0; }
  void Stop(VoiceId) override {}
  void SetVolume(VoiceId, float) override {}
  bool IsPlaying(VoiceId) const override { return false; }
};

}  // namespace lk
