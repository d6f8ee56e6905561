// The consent prompt on the shipped game scene: who is asked, in which language, and
// the game clock held until OK.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progression/SaveKeys.h"
#include "game/services/GDPRLocalization.h"
#include "game/services/GDPRManager.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

const std::string kPanel = "Canvas/Consent Panel";

class GDPRManagerTest : public test::GameSceneTest {
 protected:
  // Region and language are set before the scene is built, as the prompt is decided while it
  // loads. Preferences are left alone, so an answer stored earlier carries over to the new scene.
  void LoadOn(const std::string& region, const std::string& language) {
    Platform().deviceRegion = region;
    Platform().systemLanguage = language;
    NewScene();
    LoadGame();
  }
  void Tap(const std::string& name) {
    // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
    ASSERT_TRUE(Object(kPanel + "/Card/" + name).GetComponent<Button>()->Press()) << name;
    Frames(1);
  }
};

TEST_F(GDPRManagerTest, ThePromptSpeaksTheLanguageTheRulesPick) {
  struct Case {
    const char* region;
    const char* language;
    const char* shown;  // nullptr: no prompt
  };
  // Region decides whether to ask, language decides the text: "de" in ES shows German, and "pl" in
  // PL falls back to English. Both GB and UK count, while US, an empty region and lower-case "de"
  // bring no prompt.
  for (Case c :
       {Case{"FR", "en", "FR"}, Case{"CH", "de", "DE"}, Case{"CH", "it", "IT"}, Case{"ES", "de", "DE"},
        Case{"PL", "pl", "EN"}, Case{"AT", "es", "ES"}, Case{"GB", "en", "EN"}, Case{"UK", "fr", "FR"},
        Case{"US", "de", nullptr}, Case{"", "fr", nullptr}, Case{"de", "de", nullptr}}) {
    SCOPED_TRACE(std::string(c.region) + " " + c.language);
    LoadOn(c.region, c.language);
    EXPECT_EQ(Shown(kPanel), c.shown != nullptr);
    EXPECT_EQ(world->time().timeScale, c.shown ? 0.0f : 1.0f);
    if (!c.shown) continue;
    // Find gives null for an unknown key, so a case's shown text must be one of the five
    // languages.
    const GDPRLanguage& expected = *GDPRLocalization::Find(c.shown);
    EXPECT_EQ(TextOf(kPanel + "/Card/Title"), expected.Title);
    EXPECT_EQ(TextOf(kPanel + "/Card/Description"), expected.Description);
    EXPECT_EQ(TextOf(kPanel + "/Card/Policy/Label"), expected.LinkDescription);
  }
}

TEST_F(GDPRManagerTest, TheFiveLanguagesKeepTheirOrderAndTexts) {
  const auto& all = GDPRLocalization::Localization();
  ASSERT_EQ(all.size(), 5u);
  const char* keys[] = {"EN", "DE", "FR", "IT", "ES"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(all[i].first, keys[i]);
  EXPECT_EQ(GDPRLocalization::Find("EN")->Title, "Important Policy Updates");
  EXPECT_NE(GDPRLocalization::Find("EN")->Description.find("EU\u2019s General Data Protection Regulation"),
            std::string::npos);
  EXPECT_EQ(GDPRLocalization::Find("ES")->Confirm, "Al hacer clic en OK aceptas las condiciones.");
  // The lookup itself has no fallback; the English text for a Polish device is chosen by its
  // caller.
  EXPECT_EQ(GDPRLocalization::Find("PL"), nullptr);
}

TEST_F(GDPRManagerTest, StoredAnswersDecideWhetherToAsk) {
  // This is a different key from the one the OK button writes. A stored 2 still asks, and only 1
  // silences the prompt.
  Prefs().SetInt(keys::kAgreedGdpr, 2);
  LoadOn("DE", "de");
  EXPECT_TRUE(Shown(kPanel)) << "only 1 counts";
  Prefs().SetInt(keys::kAgreedGdpr, 1);
  LoadOn("DE", "de");
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(GDPRManagerTest, TheLinkKeepsThePanelAndOnlyOkEndsIt) {
  LoadOn("IT", "it");
  Tap("Policy");
  EXPECT_TRUE(Shown(kPanel));
  EXPECT_EQ(world->time().timeScale, 0.0f);
  // Opening the policy must not store anything, not even a zero, or the next load could take it
  // for an answer.
  EXPECT_FALSE(Prefs().HasKey(keys::kUserAgreedWithGdpr));
  ASSERT_EQ(Platform().openedLinks().size(), 1u);
  EXPECT_EQ(Platform().openedLinks()[0], GDPRManager::instance->privacyPolicyUrl);

  // Unanswered, it asks again at the next load.
  LoadOn("IT", "it");
  EXPECT_TRUE(Shown(kPanel));
  Tap("OK");
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_EQ(world->time().timeScale, 1.0f);
  EXPECT_EQ(Prefs().GetInt(keys::kUserAgreedWithGdpr), 1);
  LoadOn("IT", "it");
  EXPECT_FALSE(Shown(kPanel)) << "never again on this device";
}

// While it asks, nothing that runs on game time moves: the characters, the agents'
// searches and the round clock; the interface still answers.
TEST_F(GDPRManagerTest, TheHeldClockStopsTheGameButNotTheInterface) {
  LoadOn("DE", "de");
  Ui().Survivor();
  Ui().SetTimer();
  // The walks are ordered while the clock is held, so there is movement waiting to happen; without
  // it, unchanged positions would prove nothing.
  SendAgentsWalking();
  const std::vector<Vec3> agents = AgentPositions();
  const float timer = Ui().timer;
  Frames(120);
  EXPECT_EQ(AgentPositions(), agents);
  EXPECT_EQ(Ui().timer, timer);
  EXPECT_EQ(Round().levelTimer, 0.0f);
  Tap("OK");
  // The same 120 frames that changed nothing before now move everything, which shows that the
  // clock was what held the game. The interface timer runs down while the round's levelTimer runs
  // up.
  Frames(120);
  EXPECT_NE(AgentPositions(), agents);
  EXPECT_LT(Ui().timer, timer);
  EXPECT_GT(Round().levelTimer, 0.0f);
}

}  // namespace
}  // namespace lk
