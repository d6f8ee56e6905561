#pragma once
// The sound device through SDL_mixer: every voice on a mixer channel of its own, so
// one-shots overlap freely until the channels run out.
//
// With no sound device the backend opens "silent" (hasDevice() false): sources then
// keep time themselves, exactly as headless. Pitch is not applied (the mixer plays
// samples at their rate); volume is.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace lk {

class MixerAudio : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  MixerAudio() = default;
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Opens the default device. False (and silent) when there is none; the reason is
  // in the development log.
  bool Open();
  void Close();

  bool hasDevice() const override { return open_; }
  VoiceId Play(AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;

  size_t loadedChunks() const { return chunks_.size(); }

 private:
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  // The channel a voice plays on while it is the channel's current voice; -1 otherwise.
  int ChannelOf(VoiceId voice) const;

  bool open_ = false;
  bool audioInitialised_ = false;
  // Decoded sounds by file; a file that failed to load is kept as nullptr so it is
  // reported once, not on every play.
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<VoiceId> voiceOnChannel_;
  uint64_t nextVoice_ = 1;
};

}  // namespace lk
