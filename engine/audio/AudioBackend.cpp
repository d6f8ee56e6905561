/*
 * Holds the one audio backend in use in a function-local static, filled on first use, and swaps
 * null for a silent backend.
 */
#include "engine/audio/AudioBackend.h"

namespace lk {
namespace {
std::shared_ptr<AudioBackend>& Slot() {
  static std::shared_ptr<AudioBackend> backend = std::make_shared<NullAudioBackend>();
  return backend;
}
}  // namespace

AudioBackend& AudioBackend::Current() { return *Slot(); }

void AudioBackend::Set(std::shared_ptr<AudioBackend> backend) {
  Slot() = backend ? std::move(backend) : std::make_shared<NullAudioBackend>();
}

}  // namespace lk
