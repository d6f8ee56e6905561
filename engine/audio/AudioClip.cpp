#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/scene/AssetDatabase.h"

namespace lk {
namespace {

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool ReadAll(const std::filesystem::path& file, std::vector<unsigned char>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // In blocks: a character at a time was most of the cost of loading the game's sounds.
  out.clear();
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    out.insert(out.end(), reinterpret_cast<const unsigned char*>(block),
               reinterpret_cast<const unsigned char*>(block) + in.gcount());
  return true;
}

bool ParseWav(const std::vector<unsigned char>& d, AudioClip& clip, std::string& error) {
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
    return error = "not a RIFF/WAVE file", false;
  uint32_t byteRate = 0, dataBytes = 0;
  bool haveFmt = false, haveData = false;
  for (size_t pos = 12; pos + 8 <= d.size();) {
    uint32_t size = Le32(d.data() + pos + 4);
    const unsigned char* body = d.data() + pos + 8;
    if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && size >= 16 && pos + 8 + 16 <= d.size()) {
      clip.channels = Le16(body + 2);
      clip.frequency = static_cast<int>(Le32(body + 4));
      byteRate = Le32(body + 8);
      haveFmt = true;
    } else if (std::memcmp(d.data() + pos, "data", 4) == 0) {
      // A streamed file may claim more than it holds.
      dataBytes = static_cast<uint32_t>(std::min<size_t>(size, d.size() - (pos + 8)));
      haveData = true;
    }
    pos += 8 + static_cast<size_t>(size) + (size & 1);
  }
  if (!haveFmt || !haveData) return error = "WAVE file without a fmt or data chunk", false;
  clip.length = byteRate > 0 ? static_cast<float>(dataBytes) / static_cast<float>(byteRate) : 0.0f;
  return true;
}

bool ParseOgg(const std::vector<unsigned char>& d, AudioClip& clip, std::string& error) {
  if (d.size() < 28 || std::memcmp(d.data(), "OggS", 4) != 0) return error = "not an Ogg file", false;
  // The Vorbis identification header sits in the first page, after the segment table.
  size_t segments = d[26];
  size_t packet = 27 + segments;
  if (packet + 16 > d.size() || d[packet] != 1 || std::memcmp(d.data() + packet + 1, "vorbis", 6) != 0)
    return error = "Ogg file without a Vorbis stream", false;
  clip.channels = d[packet + 11];
  clip.frequency = static_cast<int>(Le32(d.data() + packet + 12));
  // The last page's granule position is the total sample count.
  uint64_t granule = 0;
  for (size_t pos = d.size() >= 27 ? d.size() - 27 : 0;; --pos) {
    if (std::memcmp(d.data() + pos, "OggS", 4) == 0) {
      for (int i = 7; i >= 0; --i) granule = granule << 8 | d[pos + 6 + static_cast<size_t>(i)];
      break;
    }
    if (pos == 0) break;
  }
  clip.length = clip.frequency > 0 ? static_cast<float>(static_cast<double>(granule) / clip.frequency) : 0.0f;
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string& error) {
  std::vector<unsigned char> data;
  if (!ReadAll(file, data)) return error = "cannot read " + file.string(), nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->path = file;
  clip->name = file.stem().string();
  std::string ext = file.extension().string();
  bool ok = ext == ".ogg" ? ParseOgg(data, *clip, error) : ParseWav(data, *clip, error);
  if (!ok) return nullptr;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string clipName, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(clipName);
  clip->length = lengthSeconds;
  return clip;
}

namespace {
std::shared_ptr<void> LoadClip(const std::filesystem::path& file, const Json*, std::string& error) {
  auto clip = AudioClip::FromFile(file, error);
  if (clip) clip->name.clear();  // the database names it after its path under sounds/
  return clip;
}
}  // namespace

LK_REGISTER_ASSET_KIND(AudioClip, "sounds", {".wav", ".ogg"}, LoadClip)

}  // namespace lk
