/*
 * Checks MixerAudio against tones synthesised on the spot, so no sound asset is needed. Each test
 * writes a WAV file into the fixture's temporary folder, loads it as an AudioClip and plays it
 * through a mixer that SetUp has opened. The voice ids from Play are then followed through
 * IsPlaying and Stop, with 0 meaning that no voice was given. Playback runs in real time, so tone
 * lengths and waits depend on each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/window/MixerAudio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"

namespace lk {
namespace {

// A mono 16-bit PCM tone, long enough to still play while the test looks.
std::string WriteTone(const support::TempFolder& folder, const std::string& name, float seconds) {
  // For 0.1 seconds this gives 2205 samples and 4410 data bytes, so the RIFF size field holds
  // 4446: the data plus the 36 header bytes that follow that field. The stream closes on return,
  // so the file is complete before the caller opens it.
  const std::string path = folder.File(name);
  const uint32_t rate = 22050;
  const uint32_t samples = static_cast<uint32_t>(seconds * rate);
  std::vector<int16_t> pcm(samples);
  for (uint32_t i = 0; i < samples; ++i)
    pcm[i] = static_cast<int16_t>(8000 * std::sin(static_cast<float>(i) * 440.0f * 6.2831853f / rate));
  // The integers go out in the host's byte order, which matches WAV's on a little-endian machine.
  auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream f(path, std::ios::binary);
  const uint32_t bytes = samples * 2;
  f.write("RIFF", 4);
  u32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(f, 16);
  u16(f, 1);  // PCM
  u16(f, 1);  // mono
  u32(f, rate);
  // Bytes per second, then bytes per sample frame and bits per sample; all three must agree with
  // mono 16-bit data.
  u32(f, rate * 2);
  u16(f, 2);
  u16(f, 16);
  f.write("data", 4);
  u32(f, bytes);
  f.write(reinterpret_cast<const char*>(pcm.data()), bytes);
  return path;
}

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already chosen in the environment. This has to come before Open,
    // which needs the setting.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!mixer.Open()) GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
  }
  support::TempFolder temp_{"lookout-tones"};  // outlives the mixer that plays from it
  MixerAudio mixer;
};

TEST_F(MixerAudioTest, OneShotsOverlapOnTheirOwnVoicesAndStopAlone) {
  std::string error;
  auto clip = AudioClip::FromFile(WriteTone(temp_, "lookout_tone.wav", 2.0f), error);
  ASSERT_TRUE(clip) << error;
  const VoiceId a = mixer.Play(*clip, 1.0f, 1.0f, false);
  const VoiceId b = mixer.Play(*clip, 0.5f, 1.0f, false);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(mixer.IsPlaying(a));
  EXPECT_TRUE(mixer.IsPlaying(b));
  EXPECT_EQ(mixer.loadedChunks(), 1u) << "the file is decoded once for both";
  mixer.Stop(a);
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_TRUE(mixer.IsPlaying(b));
  // A stale voice id neither stops nor reports the voice now on its channel.
  const VoiceId c = mixer.Play(*clip, 1.0f, 1.0f, true);
  mixer.Stop(a);
  EXPECT_TRUE(mixer.IsPlaying(c));
}

// The music plays as a looping voice: the device plays it again from its top, where
// the same clip played once falls silent.
TEST_F(MixerAudioTest, ALoopingVoiceOutlivesItsClip) {
  std::string error;
  auto clip = AudioClip::FromFile(WriteTone(temp_, "lookout_tone_short.wav", 0.1f), error);
  ASSERT_TRUE(clip) << error;
  const VoiceId once = mixer.Play(*clip, 1.0f, 1.0f, false);
  const VoiceId looping = mixer.Play(*clip, 1.0f, 1.0f, true);
  ASSERT_NE(once, 0u);
  ASSERT_NE(looping, 0u);
  // Waits at most 200 x 10 ms, about 2 seconds, for a 0.1 second tone, and leaves as soon as it
  // ends.
  for (int i = 0; i < 200 && mixer.IsPlaying(once); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(mixer.IsPlaying(once)) << "the device plays no sound in real time";
  // Longer than the whole 100 ms clip, so the looping voice must have started over to be still
  // playing.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(mixer.IsPlaying(looping));
  mixer.Stop(looping);
  EXPECT_FALSE(mixer.IsPlaying(looping));
}

TEST_F(MixerAudioTest, EveryChannelBusyOrAnUnreadableFileGivesNoVoice) {
  std::string error;
  auto clip = AudioClip::FromFile(WriteTone(temp_, "lookout_tone_long.wav", 2.0f), error);
  ASSERT_TRUE(clip) << error;
  // The tone lasts 2 seconds so that no channel frees itself before the extra Play below.
  for (int i = 0; i < MixerAudio::kChannels; ++i) ASSERT_NE(mixer.Play(*clip, 1.0f, 1.0f, false), 0u);
  EXPECT_EQ(mixer.Play(*clip, 1.0f, 1.0f, false), 0u);

  LogCapture log;
  // The channels may still be full here, so a 0 alone would not show that loading failed; the
  // captured log line does.
  AudioClip missing;
  missing.name = "ghost";
  missing.path = temp_ / "no_such_sound.wav";
  EXPECT_EQ(mixer.Play(missing, 1.0f, 1.0f, false), 0u);
  EXPECT_EQ(mixer.Play(missing, 1.0f, 1.0f, false), 0u);
  const auto mentions = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
    return line.find("cannot load sound \"ghost\"") != std::string::npos;
  });
  EXPECT_EQ(mentions, 1) << "reported once, not on every play";
  EXPECT_EQ(mixer.Play(*AudioClip::Silent("silence", 1.0f), 1.0f, 1.0f, false), 0u)
      << "no file, nothing to play";
}

}  // namespace
}  // namespace lk
