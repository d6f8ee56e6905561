/*
 * Plays clips on SDL_mixer channels and tracks which voice last started on each one. Play loads or
 * reuses the file's chunk, lets the mixer pick a free channel and records a fresh id in
 * voiceOnChannel_; Stop, SetVolume and IsPlaying find the channel again through ChannelOf. Until
 * Open succeeds, Play returns 0 and the voice calls have no effect.
 */
#include "app/window/MixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace lk {

namespace {
// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. The clamp matters below zero, where Mix_Volume
// would only query the volume.
int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

MixerAudio::~MixerAudio() { Close(); }

bool MixerAudio::Open() {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warningf("Audio: no sound device ({}); playing silently", SDL_GetError());
    return false;
  }
  // Set before the device is opened, so that Close undoes the init if that fails.
  audioInitialised_ = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warningf("Audio: cannot open the sound device ({}); playing silently", Mix_GetError());
    Close();
    return false;
  }
  Mix_AllocateChannels(kChannels);
  voiceOnChannel_.assign(kChannels, 0);
  open_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Infof("Audio: SDL_mixer on driver {}, {} channels", driver ? driver : "?", kChannels);
  return true;
}

void MixerAudio::Close() {
  if (open_) {
    // Channels stop before their chunks are freed, and the chunks go before the device closes.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  chunks_.clear();
  voiceOnChannel_.clear();
  if (audioInitialised_) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  audioInitialised_ = false;
  open_ = false;
}

Mix_Chunk* MixerAudio::ChunkFor(const AudioClip& clip) {
  if (clip.path.empty()) return nullptr;
  const std::string key = clip.path.string();
  auto it = chunks_.find(key);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
  if (!chunk) Log::Errorf("Audio: cannot load sound \"{}\" from {}: {}", clip.name, key, Mix_GetError());
  chunks_.emplace(key, chunk);
  return chunk;
}

VoiceId MixerAudio::Play(AudioClip& clip, float volume, float /*pitch*/, bool loop) {
  if (!open_) return 0;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  // Channel -1 asks for any free one; a loop count of -1 repeats without end and 0 plays once.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(voiceOnChannel_.size())) return 0;  // every channel busy
  // A channel keeps the volume of its previous voice, so it is set on each play.
  Mix_Volume(channel, MixerVolume(volume));
  // Ids only count up from 1, so 0 can mean "no voice" and an old id does not match a newer voice
  // on the same channel.
  const VoiceId voice = nextVoice_++;
  voiceOnChannel_[static_cast<size_t>(channel)] = voice;
  return voice;
}

// A finished voice is still found until its channel is reused, so Stop and IsPlaying also ask
// Mix_Playing.
int MixerAudio::ChannelOf(VoiceId voice) const {
  if (!open_ || voice == 0) return -1;
  auto it = std::find(voiceOnChannel_.begin(), voiceOnChannel_.end(), voice);
  return it == voiceOnChannel_.end() ? -1 : static_cast<int>(it - voiceOnChannel_.begin());
}

void MixerAudio::Stop(VoiceId voice) {
  const int channel = ChannelOf(voice);
  // A channel that finished and was reused belongs to a newer voice: leave it alone.
  if (channel < 0 || !Mix_Playing(channel)) return;
  Mix_HaltChannel(channel);
  voiceOnChannel_[static_cast<size_t>(channel)] = 0;
}

void MixerAudio::SetVolume(VoiceId voice, float volume) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

bool MixerAudio::IsPlaying(VoiceId voice) const {
  const int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace lk
