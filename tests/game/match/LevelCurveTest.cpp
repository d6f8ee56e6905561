// The level curve on the shipped scene: the stored level number picks a preset, the
// scene wakes in that preset's layout and settings, and picking a side applies that
// side's changes. What the presets hold is read from their files, so the test checks
// the mechanism against the data rather than restating the numbers.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Schema.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/JsonFile.h"
#include "engine/ui/Button.h"
#include "game/match/LevelCurve.h"
#include "game/progression/SaveKeys.h"
#include "tests/game/GameSceneFixture.h"

namespace lk::test {
namespace {

TEST(LevelCurveIndex, LoopsOverTheLastPresetsFromLoopFrom) {
  struct Case {
    int level, count, loopFrom, index;
  } cases[] = {
      {1, 12, 7, 0},
      {0, 12, 7, 0},
      {-5, 12, 7, 0},
      {12, 12, 7, 11},
      {13, 12, 7, 6},
      {18, 12, 7, 11},
      {19, 12, 7, 6},
      {13, 12, 1, 0},
      {13, 12, 99, 11},
      {3, 0, 1, -1},
      {INT_MAX, 12, 7, 6 + static_cast<int>((static_cast<long long>(INT_MAX) - 13) % 6)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelCurve::PresetIndex(c.level, c.count, c.loopFrom), c.index)
        << "level " << c.level << " of " << c.count << " looping from " << c.loopFrom;
}

class LevelCurveTest : public GameSceneTest {
 protected:
  Json Preset(const std::string& name) {
    Json doc;
    std::string error;
    EXPECT_TRUE(
        ReadJsonFile(std::string(LOOKOUT_SOURCE_DIR) + "/assets/levels/" + name + ".json", doc, error))
        << error;
    return doc;
  }

  // Every change of `list` reads back from the world as written.
  void ExpectApplied(const Json& list) {
    for (const Json& change : list) {
      std::vector<GameObject*> targets;
      if (change.contains("path")) {
        targets.push_back(&Object(change["path"].get<std::string>()));
      } else {
        for (GameObject* go : world->AllObjects())
          if (go->tag() == change["tagged"].get<std::string>()) targets.push_back(go);
        ASSERT_FALSE(targets.empty()) << change.dump();
      }
      for (GameObject* go : targets) {
        SCOPED_TRACE(go->name() + ": " + change.dump());
        if (change.contains("active")) {
          EXPECT_EQ(go->activeSelf(), change["active"].get<bool>());
        }
        if (change.contains("transform") && change["transform"].contains("position")) {
          const Json& p = change["transform"]["position"];
          Vec3 at = go->transform().localPosition();
          EXPECT_NEAR(at.x, p[0].get<float>(), 1e-4f);
          EXPECT_NEAR(at.z, p[2].get<float>(), 1e-4f);
        }
        if (!change.contains("component")) continue;
        Component* c = go->GetComponentByTypeName(change["component"].get<std::string>());
        ASSERT_NE(c, nullptr);
        for (auto& [key, value] : change.items()) {
          if (key == "path" || key == "tagged" || key == "component") continue;
          // An agent's walking speed moves to its start speed as it starts.
          const bool moved = key == "movementSpeed" && change["component"] == "AI";
          const FieldDesc* f = c->schema().FindField(moved ? "startSpeed" : key);
          ASSERT_NE(f, nullptr) << key;
          EXPECT_NEAR(f->get(*c).get<double>(), value.get<double>(), 1e-4) << key;
        }
      }
    }
  }

  void LoadLevel(int level) {
    NewScene();
    Prefs().SetInt(keys::kWinCount, level);
    LoadGame();
  }
};

TEST_F(LevelCurveTest, EachLevelWakesInItsPresetAndEachSideGetsItsOwnChanges) {
  struct Case {
    int level;
    const char* preset;
    const char* side;
  } cases[] = {{1, "level01", "Survivor"},
               {4, "level04", "Impostor"},
               {8, "level08", "Survivor"},
               {12, "level12", "Impostor"},
               {13, "level07", "Survivor"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    LoadLevel(c.level);
    ASSERT_NE(LevelCurve::instance.get(), nullptr);
    EXPECT_EQ(LevelCurve::instance->preset, c.preset);
    const Json preset = Preset(c.preset);
    ExpectApplied(preset["changes"]);
    ASSERT_TRUE(PressRole(c.side));
    ExpectApplied(preset[c.side == std::string("Survivor") ? "survivor" : "impostor"]);
    // The round runs on the side's clock.
    EXPECT_FLOAT_EQ(
        Ui().timer,
        preset[c.side == std::string("Survivor") ? "survivor" : "impostor"].back()["time"].get<float>());
  }
}

TEST_F(LevelCurveTest, LevelsDifferAsTheirDataSay) {
  // Layouts change along the curve, and each side's settings climb.
  const Json first = Preset("level01"), last = Preset("level12");
  EXPECT_NE(first["changes"], last["changes"]);
  EXPECT_NE(first["survivor"], last["survivor"]);
  EXPECT_NE(first["impostor"], last["impostor"]);
  LoadLevel(1);
  Vec3 obstacleAtOne = Object("Arena/Obstacle 3").transform().localPosition();
  LoadLevel(12);
  EXPECT_NE(Object("Arena/Obstacle 3").transform().localPosition(), obstacleAtOne);
}

TEST_F(LevelCurveTest, ABrokenPresetIsReportedAndTheRoundStillPlays) {
  // A change naming an object the scene lacks stops with a message naming the file and
  // the change; the scene keeps what it was built with and the round starts as usual.
  Json bad = Json::array({{{"path", "Nowhere"}, {"active", false}}});
  std::string error;
  LoadLevel(1);
  EXPECT_FALSE(SceneLoader::ApplySceneChanges(*world, bad, "bad.json", error));
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("change 1"), std::string::npos) << error;
  EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
  Json state = Json::array({{{"tagged", "AI"}, {"component", "AI"}, {"startSpeed", 9}}});
  EXPECT_FALSE(SceneLoader::ApplySceneChanges(*world, state, "bad.json", error));
  EXPECT_NE(error.find("runtime state"), std::string::npos) << error;
  ASSERT_TRUE(PressRole("Survivor"));
  Frames(2);
  EXPECT_TRUE(Round().hasRoundStarted);
}

}  // namespace
}  // namespace lk::test
