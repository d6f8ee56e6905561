// Generators and the teleporter driven through real trigger volumes: characters walk
// into them with the character mover, the player by the joystick.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/platform/EventLog.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/InGameManager.h"
#include "game/match/Teleporter.h"
#include "game/player/Pointer.h"
#include "game/services/VibrateButton.h"
#include "tests/game/CharacterFixture.h"

namespace lk {
namespace {

enum class Walker { Player, Agent };

class GeneratorTest : public test::CharacterTest {
 protected:
  GeneratorTest() {
    Platform().platform = PlatformKind::Android;
    Vibration::Init();
    BuildManagers();
  }
  // The vibration toggle (on), the joystick, the referee and the camera rig.
  void BuildManagers() {
    auto& toggle = Make<VibrateButton>("VibrateButton");
    toggle.vibrateImg = &toggle.gameObject().AddComponent<Image>();
    MakeJoystick();
    referee = &Make<InGameManager>("InGameManager");
    rig = &Make<CameraFollow>("Main Camera");
  }

  // Walks a character from 3 units short of `to` along +z through it and 3 units on,
  // as a player would (the joystick) or as an agent does (its mover), then steps it
  // well out of the next walker's way.
  void WalkThrough(Controls& who, Walker how, Vec3 to) {
    who.controller->SetPositionDirect(to - Vec3(0, 0, 3));
    Frames(1);
    const int frames = 72;  // 6 units at 5 units per second
    if (how == Walker::Player) {
      HoldAxis(0.0f, 1.0f);
      Frames(frames);
      ReleaseAxis();
    } else {
      for (int i = 0; i < frames; ++i) {
        who.controller->Move(Vec3(0, 0, 5.0f / 60.0f));
        Frames(1);
      }
    }
    ASSERT_GT(who.transform().position().z, to.z + 2.0f) << who.name() << " did not get through";
    who.controller->SetPositionDirect(Vec3(-30.0f - 3.0f * static_cast<float>(parked_++), 0, -30));
    Frames(1);
  }

  size_t Vibrations() const { return capture.Named("vibrate").size(); }

  // The wire's materials on the shipped generator.
  std::shared_ptr<Material> wireOff = AssetDatabase::Instance().Get<Material>("level/generator_off");
  std::shared_ptr<Material> wireOn = AssetDatabase::Instance().Get<Material>("level/generator_on");
  InGameManager* referee = nullptr;
  CameraFollow* rig = nullptr;
  EventLogCapture capture;

 private:
  int parked_ = 0;
};

TEST_F(GeneratorTest, OnlySurvivorsSwitchItOnAndOnlyThePlayerFeelsIt) {
  struct Case {
    const char* label;
    const char* tag;
    Walker how;
    bool survivor, impostor;
    bool on;
    size_t vibrations;
  };
  const Case cases[] = {
      {"survivor player", "Player", Walker::Player, true, false, true, 1},
      {"survivor agent", "AI", Walker::Agent, true, false, true, 0},
      {"impostor player", "Player", Walker::Player, false, true, false, 0},
      {"impostor agent", "AI", Walker::Agent, false, true, false, 0},
      {"agent without a role", "AI", Walker::Agent, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NewScene();
    capture.Clear();
    BuildManagers();
    ButtonGenerator& generator = MakeGenerator("Generator 1", Vec3(0, 0, 10));
    MakeGenerator("Generator 2", Vec3(10, 0, 10));  // keeps the referee from ending anything
    Controls& who = MakeCharacter(c.label, c.tag);
    who.isSurvivor = c.survivor;
    who.isImpostor = c.impostor;
    WalkThrough(who, c.how, generator.transform().position());

    EXPECT_EQ(generator.isPressed, c.on);
    EXPECT_EQ(generator.wireMesh->sharedMaterial(), c.on ? wireOn : wireOff);
    EXPECT_EQ(generator.powerOnObj->activeSelf(), c.on);
    EXPECT_EQ(referee->buttonCounter, c.on ? 1 : 0);
    ASSERT_EQ(Vibrations(), c.vibrations);
    if (c.vibrations) {
      EXPECT_EQ(capture.Named("vibrate")[0]["ms"], 80);
    }
  }
}

TEST_F(GeneratorTest, PlayerEnteringAnAlreadyOnGeneratorNeitherVibratesNorChangesTheCount) {
  ButtonGenerator& first = MakeGenerator("Generator 1", Vec3(0, 0, 10));
  ButtonGenerator& second = MakeGenerator("Generator 2", Vec3(10, 0, 10));
  MakeGenerator("Generator 3", Vec3(20, 0, 10));
  Controls& agent = MakeCharacter("AI 1", "AI");
  agent.isSurvivor = true;
  WalkThrough(agent, Walker::Agent, first.transform().position());
  second.ButtonPressed();
  ASSERT_EQ(referee->buttonCounter, 2);

  Controls& player = MakeCharacter("Player", "Player", Vec3(-5, 0, 0));
  player.isSurvivor = true;
  WalkThrough(player, Walker::Player, first.transform().position());
  EXPECT_EQ(Vibrations(), 0u);
  EXPECT_EQ(referee->buttonCounter, 2);
  EXPECT_TRUE(first.isPressed);
  EXPECT_EQ(first.wireMesh->sharedMaterial(), wireOn);
}

// An impostor agent far off shows whether the escape ran: WinSurvivor cages it.
TEST_F(GeneratorTest, TeleporterLetsOnlyThePlayerOutAndOnlyOnceActive) {
  ButtonGenerator& generator = MakeGenerator("Generator 1", Vec3(20, 0, 0));
  Teleporter& exit = MakeTeleporter(Vec3(0, 0, 10));
  Controls& player = MakeCharacter("Player", "Player");
  player.isSurvivor = true;
  auto& pointer = *player.arrowPointerObj->GetComponent<Pointer>();
  Controls& survivor = MakeCharacter("AI 1", "AI", Vec3(5, 0, 0));
  survivor.isSurvivor = true;
  Controls& impostor = MakeCharacter("AI 2", "AI", Vec3(-20, 0, -20));
  impostor.isImpostor = true;
  referee->player = &player;  // as the role pick leaves it, without re-dealing the agents' roles
  rig->StartGameCamera();
  const Vec3 door = exit.transform().position();

  WalkThrough(player, Walker::Player, door);
  EXPECT_TRUE(impostor.isImpostor) << "walked through the closed teleporter and escaped";
  EXPECT_TRUE(rig->inPlay);
  EXPECT_FALSE(exit.teleporterFX->activeSelf());

  generator.ButtonPressed();
  Frames(1);  // the referee sees every generator on
  ASSERT_TRUE(exit.teleporterCollider->enabled());
  EXPECT_TRUE(exit.teleporterFX->activeSelf());
  EXPECT_EQ(pointer.targetPos.get(), &exit.transform());

  WalkThrough(survivor, Walker::Agent, door);
  EXPECT_TRUE(impostor.isImpostor) << "an agent escaped";
  EXPECT_TRUE(rig->inPlay);

  WalkThrough(player, Walker::Player, door);
  EXPECT_FALSE(impostor.isImpostor);
  EXPECT_TRUE(impostor.cage->activeSelf());
  EXPECT_EQ(referee->impostorCaughtCounter, 1);
  EXPECT_FALSE(rig->inPlay);
}

}  // namespace
}  // namespace lk
