// The way-out cue of the shipped game scene: nothing until the last generator is on, then
// the beam on the teleporter and, while the teleporter is off screen, the marker at the
// screen's edge on the side the teleporter lies, in portrait and in landscape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/CharacterController.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/Teleporter.h"
#include "game/player/CameraFollow.h"
#include "game/ui/TeleporterCue.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

constexpr const char* kBeam = "Teleporter/Exit Beam";
constexpr const char* kMarker = "Canvas/Teleporter Cue/Marker";

class TeleporterCueTest : public test::GameSceneTest {
 protected:
  // A survivor round in which nobody but the player moves.
  void StartRound() {
    LoadGame();
    Ui().Survivor();
    for (GameObject* agent : world->FindGameObjectsWithTag("AI")) {
      agent->GetComponent<AI>()->startSpeed = 0.0f;
      agent->GetComponent<AI>()->movementSpeed = 0.0f;
    }
    Frames(1);
  }
  std::vector<ButtonGenerator*> Generators() const { return world->FindObjectsOfType<ButtonGenerator>(); }
  // The player stands at `offset` from the teleporter, the camera settled behind it.
  void StandAt(Vec3 offset) {
    const Vec3 exit = Teleporter::instance->transform().position();
    Player().controller->SetPositionDirect(Vec3(exit.x + offset.x, 0.0f, exit.z + offset.z));
    CameraFollow::instance->target = &Player().transform();
    Frames(90);
  }
  RectTransform& Marker() const { return *Object(kMarker).GetComponent<RectTransform>(); }
  // Where the marker's graphic points on screen (it points up when not turned).
  Vec2 Pointing() const {
    const float z = glm::radians(Marker().transform().eulerAngles().z);
    return Vec2(-std::sin(z), std::cos(z));
  }
};

TEST_F(TeleporterCueTest, NothingShowsUntilTheLastGeneratorIsOnAndTheMarkerGoesWithTheRound) {
  StartRound();
  StandAt(Vec3(14, 0, 0));  // the teleporter far to the left, off screen
  std::vector<ButtonGenerator*> generators = Generators();
  ASSERT_GE(generators.size(), 2u);
  for (size_t i = 0; i + 1 < generators.size(); ++i) generators[i]->ButtonPressed();
  Frames(2);
  EXPECT_FALSE(Shown(kBeam));
  EXPECT_FALSE(Shown(kMarker));
  generators.back()->ButtonPressed();
  Frames(2);
  EXPECT_TRUE(Shown(kBeam));
  EXPECT_TRUE(Shown(kMarker));

  Ui().ShowWin();
  Frames(1);
  EXPECT_FALSE(Shown(kMarker)) << "no way to lead to once the round is over";
}

TEST_F(TeleporterCueTest, TheMarkerStandsOnTheEdgeTowardsTheTeleporterClearOfBarAndBanner) {
  // Where the player stands from the teleporter, with the camera 11 up and 10 behind it
  // (south) looking north at 45 degrees down: well east (beyond the arena, for the wide
  // landscape view) puts the teleporter off the left edge; well north puts it behind the
  // camera, where the projection mirrors it.
  const struct {
    const char* where;
    Vec3 offset;
    bool shown;
    Vec2 towards;  // the way the marker must point, roughly
  } cases[] = {
      {"in view ahead", Vec3(0, 0, -8), false, Vec2(0)},
      {"to the left", Vec3(32, 0, 0), true, Vec2(-1, 0)},
      {"behind the camera", Vec3(0, 0, 26), true, Vec2(0, -1)},
      {"behind and to the left", Vec3(32, 0, 26), true, Vec2(-0.7f, -0.7f)},
  };
  const struct { int width, height; } screens[] = {{540, 960}, {1280, 720}};
  for (const auto& size : screens) {
    ScreenSizeScope screen(size.width, size.height);
    NewScene();
    StartRound();
    for (ButtonGenerator* g : Generators()) g->ButtonPressed();
    const Canvas& canvas = *Object("Canvas").GetComponent<Canvas>();
    const float unit = canvas.scaleFactor();
    const float bottom = world->FindObjectOfType<TeleporterCue>()->bottomInset;
    ASSERT_GE(bottom, canvas.safeAreaBottom + 36.0f) << "half the marker clear of the banner's strip";
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.where) + " at " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      StandAt(c.offset);
      ASSERT_EQ(Shown(kMarker), c.shown);
      if (!c.shown) continue;
      const Vec2 pointing = Pointing();
      EXPECT_GT(glm::dot(pointing, glm::normalize(c.towards)), 0.8f) << pointing.x << ", " << pointing.y;
      const Rect r = Marker().ScreenRect();
      const Vec2 middle = r.center();
      // On the edge it points at: the line from the screen's middle leaves there.
      if (c.towards.x < 0) {
        EXPECT_LT(middle.x, size.width * 0.5f);
      }
      if (c.towards.y < 0) {
        EXPECT_LT(middle.y, size.height * 0.5f);
      }
      const bool onSide = std::abs(middle.x - 48.0f * unit) < 1.0f;
      const bool onBottom = std::abs(middle.y - bottom * unit) < 1.0f;
      EXPECT_TRUE(onSide || onBottom) << "at " << middle.x << ", " << middle.y;
      EXPECT_GE(r.x, 0.0f);
      EXPECT_GE(r.y, canvas.safeAreaBottom * unit) << "out of the banner strip";
      EXPECT_LE(r.y + r.height, size.height - 80.0f * unit) << "under the top bar";
    }
  }
}

}  // namespace
}  // namespace lk
