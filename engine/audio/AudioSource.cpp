/*
 * Runs one main voice and a list of one-shot voices through the current AudioBackend, writing
 * every play to a bounded history before it asks whether there is a device. Without a backend
 * voice, the main clip's state comes from playing_ and the time since startedAt_. Update passes
 * later volume and mute changes to the main voice only.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk {

LK_REGISTER_COMPONENT(AudioSource)

double AudioSource::Now() const { return world().time().unscaledTime; }

void AudioSource::Play() {
  // Ends the previous voice before its id is overwritten; with no clip set, Play therefore just
  // stops.
  Stop();
  if (!clip) return;
  playing_ = true;
  startedAt_ = Now();
  Record(clip->name, 1.0f, false, startedAt_);
  AudioBackend& b = AudioBackend::Current();
  if (b.hasDevice()) voice_ = b.Play(*clip, VoiceVolume(), pitch, loop);
  lastVolume_ = VoiceVolume();
}

void AudioSource::Stop() {
  if (voice_) AudioBackend::Current().Stop(voice_);
  voice_ = 0;
  playing_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  Record(oneShot->name, volumeScale, true, Now());
  AudioBackend& b = AudioBackend::Current();
  if (!b.hasDevice()) return;
  // Finished one-shots are dropped here, at the next one-shot, so the list does not grow with
  // every play.
  std::erase_if(oneShotVoices_, [&b](VoiceId v) { return !b.IsPlaying(v); });
  if (VoiceId v = b.Play(*oneShot, VoiceVolume() * volumeScale, pitch, false)) oneShotVoices_.push_back(v);
}

void AudioSource::Record(const std::string& clipName, float volumeScale, bool oneShot, double time) {
  if (played_.size() < kPlayHistory) {
    played_.push_back({clipName, volume, volumeScale, oneShot, mute, time});
    return;
  }
  // Moves the oldest record to the back, to be overwritten in place, and keeps the rest oldest
  // first.
  std::rotate(played_.begin(), played_.begin() + 1, played_.end());
  PlayRecord& r = played_.back();
  r.clip.assign(clipName);
  r.volume = volume;
  r.volumeScale = volumeScale;
  r.oneShot = oneShot;
  r.muted = mute;
  r.time = time;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  const AudioBackend& b = AudioBackend::Current();
  // A device that gave no voice (id 0) falls through to the clock below.
  if (b.hasDevice() && voice_) return b.IsPlaying(voice_);
  if (loop) return true;
  float speed = std::abs(pitch);
  if (speed <= 0.0f) return true;  // a paused voice never ends
  // The sign of pitch is ignored: a 3 s clip at pitch 1.5 or -1.5 counts as playing for 2 s.
  return Now() - startedAt_ < static_cast<double>(clip->length / speed);
}

size_t AudioSource::CountPlayed(const std::string& clipName) const {
  return static_cast<size_t>(
      std::count_if(played_.begin(), played_.end(), [&](const PlayRecord& r) { return r.clip == clipName; }));
}

void AudioSource::Update() {
  // Volume and mute changes reach the voice that is already playing.
  if (voice_ && VoiceVolume() != lastVolume_) {
    AudioBackend::Current().SetVolume(voice_, VoiceVolume());
    lastVolume_ = VoiceVolume();
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  AudioBackend& b = AudioBackend::Current();
  // Stop leaves the one-shots alone, so they are ended here.
  for (VoiceId v : oneShotVoices_) b.Stop(v);
  oneShotVoices_.clear();
}

void AudioSource::Describe(Schema& s) {
  s.Setting("clip", &AudioSource::clip);
  s.Setting("volume", &AudioSource::volume);
  s.Setting("pitch", &AudioSource::pitch);
  s.Setting("loop", &AudioSource::loop);
  s.Setting("playOnAwake", &AudioSource::playOnAwake);
  s.Setting("mute", &AudioSource::mute);
  s.Operation("Play", &AudioSource::Play);
  s.Operation("Stop", &AudioSource::Stop);
}

}  // namespace lk
