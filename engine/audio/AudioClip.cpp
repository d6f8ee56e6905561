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

// The bytes of a file of `size` bytes, read where asked: a whole file, or an open stream that
// reads only the parts asked for (a sound's header and chunk headers, not its samples).
struct Bytes {
  size_t size = 0;
  const std::vector<unsigned char>* all = nullptr;
  std::ifstream* in = nullptr;

  // `n` bytes from `pos`, which the caller keeps within `size`.
  bool At(size_t pos, size_t n, unsigned char* out) const {
    if (all) {
      std::memcpy(out, all->data() + pos, n);
      return true;
    }
    in->seekg(static_cast<std::streamoff>(pos));
    return static_cast<bool>(in->read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
  }
};

bool ParseWav(const Bytes& d, AudioClip& clip, std::string& error) {
  unsigned char head[16];
  if (d.size < 12 || !d.At(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return error = "not a RIFF/WAVE file", false;
  uint32_t byteRate = 0, dataBytes = 0;
  bool haveFmt = false, haveData = false;
  for (size_t pos = 12; pos + 8 <= d.size;) {
    unsigned char chunk[8];
    if (!d.At(pos, 8, chunk)) return error = "cannot read the file", false;
    uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && pos + 8 + 16 <= d.size) {
      unsigned char body[16];
      if (!d.At(pos + 8, 16, body)) return error = "cannot read the file", false;
      clip.channels = Le16(body + 2);
      clip.frequency = static_cast<int>(Le32(body + 4));
      byteRate = Le32(body + 8);
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A streamed file may claim more than it holds.
      dataBytes = static_cast<uint32_t>(std::min<size_t>(size, d.size - (pos + 8)));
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
  auto clip = std::make_shared<AudioClip>();
  clip->path = file;
  clip->name = file.stem().string();
  std::string ext = file.extension().string();
  // A plain WAVE file is read chunk header by chunk header; anything else whole.
  std::error_code ec;
  const uintmax_t size = ext == ".ogg" ? 0 : std::filesystem::file_size(file, ec);
  if (ext != ".ogg" && !ec && std::filesystem::is_regular_file(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = "cannot read " + file.string(), nullptr;
    if (!ParseWav(Bytes{static_cast<size_t>(size), nullptr, &in}, *clip, error)) return nullptr;
    return clip;
  }
  std::vector<unsigned char> data;
  if (!ReadAll(file, data)) return error = "cannot read " + file.string(), nullptr;
  bool ok = ext == ".ogg" ? ParseOgg(data, *clip, error)
                          : ParseWav(Bytes{data.size(), &data, nullptr}, *clip, error);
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
