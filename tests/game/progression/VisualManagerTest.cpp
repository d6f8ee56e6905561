// Body colours and hats on the shipped game scene: the agents' colours, the menu's
// steppers and the random hat unlock.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/agents/FieldOfView.h"
#include "game/progression/SaveKeys.h"
#include "game/progression/VisualManager.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

// Checks how agents and the player get their body colours and hats, and how the start screen's
// buttons change and store the player's. Tests write the store first and LoadGame builds the scene
// from it; calling LoadGame again starts over from the keys as they then stand. Looks gives the
// colour list and its running counter, Wallet the won and the locked hats. Materials are compared
// as shared pointers, so equal means the same material object.
class VisualManagerTest : public test::GameSceneTest {
 protected:
  static VisualManager& Looks() { return *VisualManager::instance.get(); }
  static ProfileManager& Wallet() { return *ProfileManager::instance.get(); }
  std::shared_ptr<Material> Body(const std::string& character) {
    return Object(character + "/Body").GetComponent<SkinnedMeshRenderer>()->sharedMaterial();
  }
  // Runs no frame after the press, so the checks that follow see what the press itself did. A
  // failed assertion leaves Tap, not the test.
  void Tap(const std::string& name) {
    ASSERT_TRUE(Object("Canvas/Start Screen/" + name).GetComponent<Button>()->Press()) << name;
  }
  std::vector<int> HatsShown() {
    std::vector<int> out;
    Transform* hats = Player().HatPos();
    for (size_t i = 0; i < hats->childCount(); ++i)
      if (hats->GetChild(i)->gameObject().activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
};

TEST_F(VisualManagerTest, AgentsWearTheColoursInTurnAndSeeThemselvesInThem) {
  LoadGame();
  const auto& colours = Looks().characterMaterials;
  ASSERT_GE(colours.size(), 12u);
  // Agents are numbered from 1 and colours from 0, so "AI 1" wears colour 0 and "AI 8" colour 7.
  for (int i = 1; i <= 8; ++i) {
    const std::string agent = "AI " + std::to_string(i);
    SCOPED_TRACE(agent);
    EXPECT_EQ(Body(agent), colours[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(Object(agent).GetComponent<FieldOfView>()->startMat, colours[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(Object(agent + "/Cage/Dummy/Dummy Body").GetComponent<SkinnedMeshRenderer>()->sharedMaterial(),
              colours[static_cast<size_t>(i - 1)]);
  }
  // One step for each of the eight agents, so nothing else drew a colour from the list during the
  // load.
  EXPECT_EQ(Looks().counter, 8);
}

TEST_F(VisualManagerTest, MoreAgentsThanColoursStartTheListOver) {
  LoadGame();
  Looks().characterMaterials.resize(3);
  // The load left the counter at 8; from 0 the agents take colours 0, 1, 2, and then 0 and 1
  // again.
  Looks().counter = 0;
  for (int i = 1; i <= 5; ++i)
    Looks().RandomizeCharacterColor(&Object("AI " + std::to_string(i)).transform());
  EXPECT_EQ(Body("AI 4"), Looks().characterMaterials[0]);
  EXPECT_EQ(Body("AI 5"), Looks().characterMaterials[1]);
}

TEST_F(VisualManagerTest, ColourStepsWrapBothWaysAndAreStored) {
  const int last = 13;
  struct Case {
    int from, step, to;
  };
  // A stored index at either end of an int steps onto the list rather than past the type.
  constexpr int kTop = std::numeric_limits<int>::max(), kBottom = std::numeric_limits<int>::min();
  // From 13 a step right would give 14, which wraps to 0; from 0 a step left would give -1, which
  // wraps to 13.
  for (Case c : {Case{last, 1, 0}, Case{0, -1, last}, Case{4, 1, 5}, Case{4, -1, 3}, Case{kTop, 1, 0},
                 Case{kBottom, -1, last}}) {
    SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step));
    Prefs().SetInt(keys::kColorIndex, c.from);
    LoadGame();
    // Ties the constant to the scene: if the list grew or shrank, the expected wrap targets would
    // be wrong.
    ASSERT_EQ(static_cast<int>(Looks().characterMaterials.size()) - 1, last);
    Tap(c.step > 0 ? "Color Right" : "Color Left");
    EXPECT_EQ(Prefs().GetInt(keys::kColorIndex), c.to);
    EXPECT_EQ(Body("Player"), Looks().characterMaterials[static_cast<size_t>(c.to)]);
  }
}

TEST_F(VisualManagerTest, HatStepsGoThroughTheHatsWonOnly) {
  LoadGame();
  Tap("Hat Right");
  EXPECT_TRUE(HatsShown().empty()) << "no hat won, nothing to step through";
  EXPECT_FALSE(Prefs().HasKey(keys::kHatIndex));

  // The text means hat 7, then hat 2. Steps follow this order and not the index: right from 7
  // gives 2, and right again wraps to 7.
  Prefs().SetString(keys::kUnlockedHats, "72");
  Prefs().SetInt(keys::kHatIndex, 7);
  LoadGame();
  EXPECT_EQ(HatsShown(), std::vector<int>{7});
  Tap("Hat Right");
  EXPECT_EQ(HatsShown(), std::vector<int>{2});
  EXPECT_EQ(Prefs().GetInt(keys::kHatIndex), 2);
  Tap("Hat Right");
  EXPECT_EQ(HatsShown(), std::vector<int>{7});
  Tap("Hat Left");
  Tap("Hat Left");
  // Two steps left in a list of two end where they began, so this also shows that stepping left
  // wraps.
  EXPECT_EQ(HatsShown(), std::vector<int>{7});
}

TEST_F(VisualManagerTest, ARandomHatCostsExactlyFiveHundred) {
  Prefs().SetInt(keys::kCashAmount, 499);
  LoadGame();
  Tap("Random Hat");
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 499);
  EXPECT_TRUE(Wallet().unlockedHats.empty());
  EXPECT_FALSE(Looks().hatParticles->isPlaying());

  // 499 + 1 makes exactly 500, the smallest balance that buys a hat, and the purchase then leaves
  // 0.
  ASSERT_TRUE(Wallet().AddCash(1));
  LogCapture log;
  Tap("Random Hat");
  EXPECT_EQ(Ui().newCashAmount, 0);
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 0);
  ASSERT_EQ(Wallet().unlockedHats.size(), 1u);
  // The draw is random, so the test reads which hat was won and holds the shown, stored and logged
  // values against it.
  const int won = Wallet().unlockedHats[0];
  EXPECT_EQ(HatsShown(), std::vector<int>{won});
  EXPECT_EQ(Prefs().GetInt(keys::kHatIndex), won);
  EXPECT_EQ(Prefs().GetString(keys::kUnlockedHats), std::to_string(won));
  EXPECT_EQ(Wallet().lockedHats.size(), Player().HatPos()->childCount() - 1);
  EXPECT_TRUE(Looks().hatParticles->isPlaying());
  EXPECT_TRUE(log.Contains("Random Hat: " + std::to_string(won)));
}

TEST_F(VisualManagerTest, NoRandomHatIsLeftOnceEveryHatIsWon) {
  Prefs().SetInt(keys::kCashAmount, 5000);
  Prefs().SetString(keys::kUnlockedHats, "0123456789");
  LoadGame();
  // Each digit is one hat, so the text unlocks 0 to 9. An empty locked list proves that the
  // player's holder has no hat beyond those.
  ASSERT_TRUE(Wallet().lockedHats.empty());
  Tap("Random Hat");
  // 5000 would pay for ten hats, so it is the empty locked list that stops the purchase, not the
  // price.
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 5000);
  EXPECT_EQ(Prefs().GetString(keys::kUnlockedHats), "0123456789");
}

}  // namespace
}  // namespace lk
