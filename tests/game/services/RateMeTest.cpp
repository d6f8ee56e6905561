// The rate prompt on the shipped game scene: when it comes, and what each answer keeps.
#include <gtest/gtest.h>

#include "engine/platform/EventLog.h"
#include "engine/ui/Button.h"
#include "game/progression/SaveKeys.h"
#include "game/services/RateMe.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/game/services/EventCatalogue.h"

namespace lk {
namespace {

const std::string kPanel = "Canvas/Rate Panel";

class RateMeTest : public test::GameSceneTest {
 protected:
  // A scene start after `finished` rounds.
  void LoadAfter(int finished) {
    // The stored count is the round about to be played, one more than those finished: LoadAfter(4)
    // stores 5 and LoadAfter(14) stores 15, the two counts that bring the prompt.
    Prefs().SetInt(keys::kSessionsCount, finished + 1);
    NewScene();
    LoadGame();
  }
  void Tap(const std::string& path) {
    ASSERT_TRUE(Object(kPanel + "/" + path).GetComponent<Button>()->Press()) << path;
  }
  // Looked up at each call because every load builds a new scene with its own prompt; a reference
  // kept across LoadAfter would point at the old one.
  static RateMe& Prompt() { return *RateMe::instance.get(); }
};

TEST_F(RateMeTest, ComesAtRoundCountsFiveAndFifteenOnly) {
  // Seventeen loads cover counts 1 to 17, so the neighbours of 5 and 15 are checked as well as the
  // counts themselves.
  for (int finished = 0; finished <= 16; ++finished) {
    SCOPED_TRACE(finished);
    LoadAfter(finished);
    const int count = finished + 1;
    EXPECT_EQ(Shown(kPanel), count == 5 || count == 15);
    if (!Shown(kPanel)) continue;
    // The prompt must start on its first part; the rating buttons come up only after Go To Rating.
    EXPECT_TRUE(Shown(kPanel + "/Love Part"));
    EXPECT_FALSE(Shown(kPanel + "/Rate Part"));
    EXPECT_EQ(Prompt().showReason, count == 5 ? "session_5" : "session_15");
  }
}

TEST_F(RateMeTest, LaterAndClosingKeepItAllowedRateAndNeverEndItForGood) {
  struct Case {
    const char* name;
    std::vector<std::string> taps;
    bool forGood;
  };
  for (const Case& c : {Case{"close", {"Love Part/Close Rating"}, false},
                        Case{"later", {"Love Part/Go To Rating", "Rate Part/Later"}, false},
                        Case{"never", {"Love Part/Go To Rating", "Rate Part/Never"}, true},
                        Case{"rate", {"Love Part/Go To Rating", "Rate Part/Rate"}, true}}) {
    SCOPED_TRACE(c.name);
    SetPrefs(nullptr);
    // The platform keeps the links opened so far, so it is replaced along with the preferences to
    // count this case's links alone.
    Platform() = PlatformServices{};
    LoadAfter(4);
    ASSERT_TRUE(Shown(kPanel));
    for (const std::string& tap : c.taps) Tap(tap);
    EXPECT_FALSE(Shown(kPanel));
    // Closing and "later" must leave the key absent, not merely zero.
    EXPECT_EQ(Prefs().HasKey(keys::kRatePressed), c.forGood);
    EXPECT_EQ(Prompt().rateButtonPressed, c.forGood);
    EXPECT_EQ(Platform().openedLinks().size(), std::string(c.name) == "rate" ? 1u : 0u);
    LoadAfter(4);
    EXPECT_EQ(Shown(kPanel), !c.forGood) << "a relaunch at the same count";
    // The second count that prompts is tried too, so an answer meant for good has to hold there as
    // well as at the count where it was given.
    LoadAfter(14);
    EXPECT_EQ(Shown(kPanel), !c.forGood);
  }
}

TEST_F(RateMeTest, EveryAnswerReportsRateUsWithTheReasonAndTheResultUnflushed) {
  struct Case {
    const char* name;
    int finished;
    std::vector<std::string> taps;
    const char* expected;
  };
  const Case cases[] = {
      {"close", 4, {"Love Part/Close Rating"}, R"({"show_reason":"session_5","rate_result":0})"},
      {"later",
       14,
       {"Love Part/Go To Rating", "Rate Part/Later"},
       R"({"show_reason":"session_15","rate_result":0})"},
      {"never",
       4,
       {"Love Part/Go To Rating", "Rate Part/Never"},
       R"({"show_reason":"session_5","rate_result":1})"},
      {"rate",
       14,
       {"Love Part/Go To Rating", "Rate Part/Rate"},
       R"({"show_reason":"session_15","rate_result":5})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPrefs(nullptr);
    LoadAfter(c.finished);
    // Started after the load and before the first tap, so the single event expected below can come
    // only from the answer. Moving on to the rating part must therefore send nothing.
    EventLogCapture log;
    for (const std::string& tap : c.taps) Tap(tap);
    const auto events = test::CatalogueEvents(log.events());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["service"], "product");
    EXPECT_EQ(events[0]["name"], "rate_us");
    EXPECT_EQ(events[0]["params"].dump(), c.expected);
    // The default of true makes an event without the flag fail instead of passing as unflushed.
    EXPECT_EQ(events[0].value("flush", true), false);
    EXPECT_TRUE(test::CatalogueErrors(log.events()).empty());
  }
}

// Opened by a control at a count that gives no reason: the event keeps its shape.
TEST_F(RateMeTest, APromptOpenedWithoutAReasonReportsAnEmptyOne) {
  // Two finished rounds store a count of 3, which neither shows the prompt nor sets a reason, so
  // it has to be opened by hand.
  LoadAfter(2);
  Prompt().DisplayPanel();
  EventLogCapture log;
  Tap("Love Part/Close Rating");
  const auto events = log.Named("rate_us");
  ASSERT_EQ(events.size(), 1u);
  // The reason stays in the event as an empty string; dropping the key would break the catalogue's
  // parameter order.
  EXPECT_EQ(events[0]["params"].dump(), R"({"show_reason":"","rate_result":0})");
}

TEST_F(RateMeTest, RatingOpensTheStorePageOfThisApp) {
  LoadAfter(14);
  Tap("Love Part/Go To Rating");
  Tap("Rate Part/Rate");
  ASSERT_EQ(Platform().openedLinks().size(), 1u);
  // The link is built from the platform's own package identifier, so the test holds for whatever
  // identifier the platform is set up with.
  EXPECT_EQ(Platform().openedLinks()[0], "market://details?id=" + Platform().packageIdentifier);
  EXPECT_EQ(Prefs().GetInt(keys::kRatePressed), 1);
}

}  // namespace
}  // namespace lk
