/*
 * Checks where spawned bodies and effects end up, how sounds share one source, and which managers
 * outlive a scene load. The fixture's constructor makes the managers before each test body runs.
 * Only the sound test installs the recording device, and it then compares the device's log of
 * voices with the state of the source.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/AudioBackend.h"
#include "tests/game/RoundFixture.h"

namespace lk {
namespace {

// Remembers what was started and stopped, as a sound device would.
class RecordingAudio : public AudioBackend {
 public:
  bool hasDevice() const override { return true; }
  // Ids count up from 1, so the expected map in the sound test can name its voices 1 and 2.
  VoiceId Play(AudioClip&, float volume, float, bool) override {
    volumes[++last] = volume;
    return last;
  }
  void Stop(VoiceId v) override { stopped.push_back(v); }
  // Overwrites the starting volume, so a later change to a voice that is already playing shows up
  // in the map.
  void SetVolume(VoiceId v, float volume) override { volumes[v] = volume; }
  // A voice counts as playing until it is stopped; none ends by itself.
  bool IsPlaying(VoiceId v) const override {
    return std::find(stopped.begin(), stopped.end(), v) == stopped.end();
  }

  VoiceId last = 0;
  std::map<VoiceId, float> volumes;
  std::vector<VoiceId> stopped;
};

class AftermathTest : public test::RoundTest {
 protected:
  AftermathTest() { MakeManagers(); }
  // The backend is set globally, so a device left in place would carry over into the next test.
  ~AftermathTest() override { AudioBackend::Set(nullptr); }

  Transform& MakeSpot(Vec3 at, Vec3 euler) {
    Transform& t = world->CreateObject("Spot").transform();
    t.SetPosition(at);
    t.SetRotation(Euler(euler));
    return t;
  }
};

TEST_F(AftermathTest, BodyLiesAsModelledFacingTheVictimsWayInItsColour) {
  // The shipped body modelled tilted, so kept angles tell from zeroed ones.
  Template tilted = *deadBody;
  tilted.root["transform"]["rotation"] = {80, 0, 10};
  struct Case {
    Vec3 at, euler;
  };
  // The body takes only its yaw from the victim: a yaw of 135 gives (80, 135, 10). The last victim
  // is also pitched by 20, which must not reach the body, whose x stays at 80.
  for (Case c :
       {Case{{4, 0.2f, -1}, {0, 135, 0}}, Case{{-2, 0, 3}, {0, 300, 0}}, Case{{0, 0, 0}, {20, 45, 0}}}) {
    Transform& victim = MakeSpot(c.at, c.euler);
    auto colour = std::make_shared<Material>("victim colour");
    GameObject* body = spawner->SpawnDeadBody(tilted, victim, colour);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->transform().position(), c.at);
    Vec3 e = body->transform().eulerAngles();
    EXPECT_NEAR(e.x, 80.0f, 0.01f);
    EXPECT_NEAR(e.y, victim.eulerAngles().y, 0.01f);
    EXPECT_NEAR(e.z, 10.0f, 0.01f);
    EXPECT_EQ(BodyMaterial(*body), colour);
    EXPECT_EQ(body->layer(), Layers::NameToLayer("DeadBodies"));
  }
}

TEST_F(AftermathTest, EffectKeepsItsOwnRotationAndFollowsOnlyWhenParented) {
  for (bool isParent : {false, true}) {
    Transform& spot = MakeSpot(Vec3(1, 0, 2), Vec3(0, 70, 0));
    GameObject* splat = fx->SpawnFX(*splatter, spot, isParent);
    ASSERT_NE(splat, nullptr);
    EXPECT_EQ(splat->transform().position(), Vec3(1, 0, 2));
    // The spot's yaw of 70 must not turn the effect, even when the spot is its parent.
    EXPECT_LT(QuatAngle(splat->transform().rotation(), Euler(0, 0, 90)), 0.01f) << isParent;
    // Moving the spot after the spawn tells the cases apart: a parented effect goes along to (5,
    // 0, 5), a free one stays at (1, 0, 2).
    spot.SetPosition(Vec3(5, 0, 5));
    EXPECT_EQ(splat->transform().position(), isParent ? Vec3(5, 0, 5) : Vec3(1, 0, 2)) << isParent;
  }
}

TEST_F(AftermathTest, SoundsOverlapOnTheOneSourceAtTheGivenVolume) {
  auto device = std::make_shared<RecordingAudio>();
  AudioBackend::Set(device);
  sound->PlaySfx(sound->slashSFX, 1.0f);
  sound->PlaySfx(sound->slashSFX, 0.5f);
  EXPECT_EQ(sfxSource->CountPlayed("slash"), 2u);
  // The source holds the latest volume, while the device must still show 1.0 for the first voice:
  // the second call may not turn down a sound already playing.
  EXPECT_EQ(sfxSource->volume, 0.5f);
  EXPECT_EQ(device->volumes, (std::map<VoiceId, float>{{1, 1.0f}, {2, 0.5f}}));
  EXPECT_TRUE(device->stopped.empty()) << "the second sound does not cut the first off";
  sound->PlaySfx(nullptr, 1.0f);  // a scene without the clip plays nothing
  EXPECT_EQ(device->last, 2u);
}

TEST_F(AftermathTest, ReloadKeepsTheFirstSoundPlayerOnlyAndRenewsTheOtherManagers) {
  // Starts from a new scene so that the managers come from the loader below, not from the
  // fixture's constructor.
  NewScene();
  world->SetSceneLoader([this](World&, const std::string&) {
    MakeManagers();
    return true;
  });
  ASSERT_TRUE(world->LoadSceneNow("game"));
  AudioManager* first = AudioManager::Instance.get();
  ASSERT_NE(first, nullptr);
  // Every load runs MakeManagers again and so brings another sound player. Two further loads show
  // that the first one keeps its place each time, not just once.
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(world->LoadSceneNow("game"));
    Frames(1);
    EXPECT_EQ(world->FindObjectsOfType<AudioManager>(true).size(), 1u) << load;
    EXPECT_EQ(AudioManager::Instance.get(), first) << load;
    // The surviving player must use the source on its own object, not one that came with a later
    // load.
    EXPECT_EQ(first->sfxSource.get(), first->gameObject().GetComponent<AudioSource>());
    EXPECT_EQ(Named("Audio Manager").size(), 1u) << load;
  }
  // The scene managers are this load's own.
  EXPECT_EQ(world->FindObjectsOfType<SpawnManager>(true).size(), 1u);
  // These instance pointers must have moved on to the objects of the latest load.
  EXPECT_EQ(SpawnManager::instance.get(), world->FindObjectOfType<SpawnManager>());
  EXPECT_EQ(FXManager::instance.get(), world->FindObjectOfType<FXManager>());
}

}  // namespace
}  // namespace lk
