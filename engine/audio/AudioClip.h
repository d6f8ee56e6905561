#pragma once
// A sound file (.wav or .ogg under assets/sounds). Loading reads only the header, for
// the length; the samples are decoded by the audio backend on first play, so a
// headless run never touches them.
#include <filesystem>
#include <memory>
#include <string>

namespace lk {

class AudioClip {
 public:
  static constexpr const char* kAssetKind = "sounds";

  std::string name;
  std::filesystem::path path;
  float length = 0.0f;  // seconds; 0 when the header could not tell
  int frequency = 0;    // samples per second
  int channels = 0;

  // Whatever the backend keeps for this clip (a decoded chunk); empty until first play.
  std::shared_ptr<void> backendData;

  // Reads the header of a .wav (RIFF PCM) or .ogg (Vorbis) file. nullptr and `error`
  // when the file cannot be read or is neither.
  static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string& error);
  // A clip with no file, for tests and generated sounds.
  static std::shared_ptr<AudioClip> Silent(std::string name, float lengthSeconds);
};

}  // namespace lk
