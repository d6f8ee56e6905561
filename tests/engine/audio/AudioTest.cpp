/*
 * Checks that clip lengths are read from WAV and Ogg headers, and that sources play, record and
 * stop sounds with and without an audio device. The sound files are assembled byte by byte and
 * written to a temporary folder, so their rate and length are known exactly. The source tests use
 * silent clips and step the world to let time pass. One test installs a fake device in the backend
 * shared by the whole process and has to take it out again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/scene/AssetDatabase.h"
#include "support/TempFolder.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// Appends the value low byte first, the order that both WAV and Ogg use: 16 becomes 10 00 00 00 in
// hex.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

// 16-bit PCM; an extra chunk before "data", as editors write them.
std::string Wav(int rate, int channels, uint32_t frames) {
  std::string s = "RIFF";
  // The overall RIFF size stays 0, so the reader must find its way by the chunk sizes.
  Put32(s, 0);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, static_cast<uint16_t>(channels));
  Put32(s, static_cast<uint32_t>(rate));
  Put32(s, static_cast<uint32_t>(rate * channels * 2));
  Put16(s, static_cast<uint16_t>(channels * 2));
  Put16(s, 16);
  s += "LIST";
  // The chunk says 3 bytes and the pad is not counted, since RIFF chunks start on even offsets. A
  // reader that did not skip the pad would look for "data" one byte too early.
  Put32(s, 3);
  s += "abc";
  s.push_back('\0');  // padding of the odd-sized chunk
  s += "data";
  // The size in bytes at two bytes per sample: 11025 mono frames take 22050 bytes, and at 22050 Hz
  // they last 0.5 s.
  Put32(s, frames * static_cast<uint32_t>(channels) * 2);
  s += std::string(frames * static_cast<size_t>(channels) * 2, '\0');
  return s;
}

// One Ogg page holding one packet. The granule is the sample position at the end of the page. The
// packet's length goes into a single byte, so it must stay below 255, the value that marks a
// packet as going on in the next one.
std::string OggPage(uint64_t granule, const std::string& packet) {
  std::string s = "OggS";
  s.push_back('\0');
  s.push_back('\0');
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(granule >> (8 * i) & 0xFF));
  s += std::string(12, '\0');  // serial, sequence, checksum
  s.push_back(1);
  s.push_back(static_cast<char>(packet.size()));
  return s + packet;
}

// Just the pages the header reader looks at: the identification header and the last page.
std::string Ogg(int rate, int channels, uint64_t samples) {
  std::string id = "\x01vorbis";
  Put32(id, 0);
  id.push_back(static_cast<char>(channels));
  Put32(id, static_cast<uint32_t>(rate));
  id += std::string(14, '\0');
  // The page in the middle carries half the sample count. For 72000 samples at 48000 Hz, a reader
  // that stopped there would report 0.75 s and not 1.5 s.
  return OggPage(0, id) + OggPage(samples / 2, std::string(40, 'x')) + OggPage(samples, std::string(10, 'y'));
}

struct TempSounds {
  support::TempFolder temp{"lookout-audio"};
  fs::path dir = temp.path();
  TempSounds() { fs::create_directories(dir / "sounds" / "sfx"); }
  fs::path Write(const std::string& rel, const std::string& bytes) {
    fs::path p = dir / "sounds" / rel;
    // The stream is a temporary, so the file is closed and complete by the end of this statement,
    // before a test opens the returned path.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
};

TEST(AudioClip, ReadsTheLengthFromTheHeaderAlone) {
  TempSounds t;
  struct Case {
    const char* file;
    std::string bytes;
    // Null marks a row that must load; otherwise this is a piece of the expected message, and the
    // length, rate and channels are not looked at.
    const char* error;
    float length;
    int rate, channels;
  };
  const Case cases[] = {
      {"a.wav", Wav(22050, 1, 11025), nullptr, 0.5f, 22050, 1},
      {"b.wav", Wav(44100, 2, 88200), nullptr, 2.0f, 44100, 2},
      {"c.ogg", Ogg(48000, 2, 72000), nullptr, 1.5f, 48000, 2},
      {"d.wav", "RIFF\x04\0\0\0WAVX", "not a RIFF/WAVE file", 0, 0, 0},
      {"e.ogg", "OggS but not really", "not an Ogg file", 0, 0, 0},
      // A streamed file's data chunk claims more than the file holds: the length is what it holds.
      {"f.wav", Wav(8000, 1, 8000).substr(0, Wav(8000, 1, 8000).size() - 4000), nullptr, 0.75f, 8000, 1},
      {"g.wav", Wav(8000, 1, 8000).substr(0, 28), "without a fmt or data chunk", 0, 0, 0},
      {"h.wav", "RIFF", "not a RIFF/WAVE file", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    auto clip = AudioClip::FromFile(t.Write(c.file, c.bytes), error);
    if (c.error) {
      EXPECT_FALSE(clip);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length, c.length, 1e-5f);
    EXPECT_EQ(clip->frequency, c.rate);
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_FALSE(clip->backendData);  // nothing decoded
  }
  std::string error;
  EXPECT_FALSE(AudioClip::FromFile(t.dir / "missing.wav", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);

  // Through the asset database: named by its path under sounds/, either extension.
  t.Write("sfx/slash.ogg", Ogg(44100, 1, 44100));
  AssetDatabase& db = AssetDatabase::Instance();
  fs::path before = db.root();
  db.SetRoot(t.dir);
  auto slash = db.Get<AudioClip>("sfx/slash");
  // The database is shared by the process, so its root goes back before the assertion, which could
  // leave the test early.
  db.SetRoot(before);
  ASSERT_TRUE(slash);
  EXPECT_EQ(slash->name, "sfx/slash");
  EXPECT_NEAR(slash->length, 1.0f, 1e-5f);
}

struct Source : ::testing::Test {
  World w;
  GameObject& go = w.CreateObject("Speaker");
  AudioSource& src = go.AddComponent<AudioSource>();
  std::shared_ptr<AudioClip> slash = AudioClip::Silent("slash", 1.0f);
  std::shared_ptr<AudioClip> music = AudioClip::Silent("music", 10.0f);
};

TEST_F(Source, OneShotsOverlapAndAreRecordedWithTheirVolume) {
  src.clip = music;
  src.Play();
  src.volume = 0.5f;
  src.PlayOneShot(slash, 1.0f);
  src.PlayOneShot(slash, 0.25f);
  src.mute = true;
  src.PlayOneShot(slash);
  src.PlayOneShot(nullptr);
  // One main play and three one-shots; the muted one is recorded at volume 0, and the null clip
  // leaves no entry.
  ASSERT_EQ(src.played().size(), 4u);
  EXPECT_FALSE(src.played()[0].oneShot);
  EXPECT_EQ(src.played()[1].clip, "slash");
  // The source's volume times the scale of the call: 0.5 * 1.0 here and 0.5 * 0.25 = 0.125 for the
  // next one.
  EXPECT_FLOAT_EQ(src.played()[1].EffectiveVolume(), 0.5f);
  EXPECT_FLOAT_EQ(src.played()[2].EffectiveVolume(), 0.125f);
  EXPECT_FLOAT_EQ(src.played()[3].EffectiveVolume(), 0.0f);
  EXPECT_EQ(src.CountPlayed("slash"), 3u);
  EXPECT_TRUE(src.isPlaying());  // one-shots leave the main clip alone
  // A copy made from a template keeps the settings, not the record: its one entry is
  // its own play on awake.
  auto* copy = w.Instantiate(go)->GetComponent<AudioSource>();
  ASSERT_EQ(copy->played().size(), 1u);
  EXPECT_EQ(copy->played()[0].clip, "music");
  EXPECT_FLOAT_EQ(copy->volume, 0.5f);
}

// The record keeps the newest plays, oldest first, however long a run goes on.
TEST_F(Source, TheRecordKeepsTheNewestPlaysInOrder) {
  const size_t plays = AudioSource::kPlayHistory + 5;
  // The volume scale doubles as a serial number, which lets the loop below tell exactly which
  // plays were kept.
  for (size_t i = 0; i < plays; ++i) src.PlayOneShot(i % 2 ? slash : music, static_cast<float>(i));
  ASSERT_EQ(src.played().size(), AudioSource::kPlayHistory);
  for (size_t k = 0; k < src.played().size(); ++k) {
    // The five oldest plays have been dropped, so entry 0 must be play number 5.
    const size_t i = plays - AudioSource::kPlayHistory + k;
    EXPECT_EQ(src.played()[k].clip, i % 2 ? "slash" : "music") << k;
    EXPECT_FLOAT_EQ(src.played()[k].volumeScale, static_cast<float>(i)) << k;
  }
}

TEST_F(Source, WithoutADeviceTheMainClipPlaysForItsLengthInRealTime) {
  src.clip = slash;
  src.Play();
  w.time().timeScale = 0.0f;  // a paused game does not hold sounds
  w.Step(0.5f);
  EXPECT_TRUE(src.isPlaying());
  // 1.1 s have now passed on a 1 s clip, although the time scale is 0.
  w.Step(0.6f);
  EXPECT_FALSE(src.isPlaying());

  src.pitch = 2.0f;  // twice as fast, half as long
  src.Play();
  w.Step(0.4f);
  EXPECT_TRUE(src.isPlaying());
  w.Step(0.2f);
  EXPECT_FALSE(src.isPlaying());

  src.pitch = 1.0f;
  src.loop = true;
  src.Play();
  w.Step(30.0f);
  EXPECT_TRUE(src.isPlaying());
  go.SetActive(false);
  EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, PlaysOnAwakeWhenItHasAClip) {
  World w;
  GameObject& go = w.CreateObject("Ambience");
  // The object is inactive while the clip is being set, so the source wakes only when it already
  // has something to play.
  go.SetActive(false);
  auto& src = go.AddComponent<AudioSource>();
  src.clip = AudioClip::Silent("wind", 3.0f);
  go.SetActive(true);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(src.CountPlayed("wind"), 1u);
}

// A device that only keeps notes.
class FakeDevice : public AudioBackend {
 public:
  struct Voice {
    std::string clip;
    float volume;
    bool loop;
    bool playing = true;
  };
  // Stopped voices stay in the map so that tests can still look at them. Ids count up from 1 in
  // the order of the plays.
  std::map<VoiceId, Voice> voices;
  VoiceId next = 1;

  bool hasDevice() const override { return true; }
  VoiceId Play(AudioClip& clip, float volume, float, bool loop) override {
    voices[next] = {clip.name, volume, loop};
    return next++;
  }
  void Stop(VoiceId v) override { voices[v].playing = false; }
  void SetVolume(VoiceId v, float volume) override { voices[v].volume = volume; }
  bool IsPlaying(VoiceId v) const override {
    auto it = voices.find(v);
    return it != voices.end() && it->second.playing;
  }
};

TEST_F(Source, WithADeviceTheBackendPlaysAndAnswers) {
  auto device = std::make_shared<FakeDevice>();
  AudioBackend::Set(device);
  src.clip = music;
  src.volume = 0.8f;
  src.Play();
  src.PlayOneShot(slash, 0.5f);
  ASSERT_EQ(device->voices.size(), 2u);
  EXPECT_FLOAT_EQ(device->voices[1].volume, 0.8f);
  EXPECT_FLOAT_EQ(device->voices[2].volume, 0.4f);
  EXPECT_TRUE(src.isPlaying());
  // Only the main voice has ended and the one-shot still plays, yet the source must answer false.
  device->voices[1].playing = false;  // the device finished it
  EXPECT_FALSE(src.isPlaying());

  src.Play();
  src.mute = true;
  w.Step(0.1f);
  EXPECT_FLOAT_EQ(device->voices[3].volume, 0.0f);  // muting reaches a playing voice
  // Switching the object off has to stop the one-shot on voice 2 as well as the main clip, now on
  // voice 3.
  go.SetActive(false);
  EXPECT_FALSE(device->voices[2].playing);
  EXPECT_FALSE(device->voices[3].playing);
  // Without this the fake device would stay in place for the tests that run afterwards.
  AudioBackend::Set(nullptr);
  EXPECT_FALSE(AudioBackend::Current().hasDevice());
}

}  // namespace
}  // namespace lk
