// The analytics events of the shipped scene: what a round sends and in which order, the
// values the level events read, the social service's start-up, the generic entry's
// debug line and the backend's dependency check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ProductAnalytics.h"
#include "game/services/SendOpenSkinsAnalyticsEvent.h"
#include "game/services/SocialAnalytics.h"
#include "tests/engine/platform/StagedReachability.h"
#include "tests/game/services/ServiceSceneFixture.h"

namespace lk {
namespace {

using test::CatalogueErrors;
using test::CatalogueEvents;
using test::ServiceSceneTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class AnalyticsTest : public ServiceSceneTest {};

// Both cases set the same pause timer, so the stored session count alone decides whether the
// interstitial lines appear: none on a fresh install, two between "social win" and level_finish
// with 3 sessions stored. ElementsAreArray compares the whole sequence, so an extra, missing or
// moved event fails the case.
TEST_F(AnalyticsTest, ARoundSendsTheCatalogueInOrderWithTheInterstitialAttemptWhenTheGatePasses) {
  struct Case {
    const char* name;
    // Stored only when it isn't 0, so the fresh-install case runs with no stored count at all.
    int sessions;  // 0: a fresh install
    bool pauseOver;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"first round on a fresh install",
       0,
       true,
       {"product level_start", "social Roundplayed_total", "social Roundplayed_surivior",
        "social Roundplayed_surivior_win", "social win", "product level_finish win",
        "social roundsPlayed 2"}},
      {"a later round with the pause over",
       3,
       true,
       {"product level_start", "social Roundplayed_total", "social Roundplayed_surivior",
        "social Roundplayed_surivior_win", "social win",
        "product video_ads_available interstitial/win/success", "social ad_shown_interstitial",
        "product level_finish win", "social roundsPlayed 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene();
    // Preferences outlive a scene, so they are dropped here before this case stores its own count
    // and timer; otherwise the first case's round would leak into the second.
    SetPrefs(nullptr);
    if (c.sessions) StoreSessions(c.sessions);
    if (c.pauseOver) Prefs().SetFloat("SESSION_TIMER", -300.0f);
    Start();
    // Whatever the start-up logged is discarded, so the expected list begins with the round's own
    // level_start.
    log.Clear();
    EndRound(/*survivor=*/true, /*won=*/true);
    EXPECT_THAT(Seen(), ElementsAreArray(c.expected));
    EXPECT_THAT(CatalogueErrors(log.events()), IsEmpty());
    // A fresh install counts as round 1. Both level events carry this count, while the
    // roundsPlayed event that closes the round is one higher: 1 gives "roundsPlayed 2" and 3 gives
    // "roundsPlayed 4".
    const int count = c.sessions ? c.sessions : 1;
    for (const char* level : {"level_start", "level_finish"}) {
      // Fatal on purpose, because the next line indexes the first match.
      ASSERT_EQ(Named(level).size(), 1u);
      const auto params = Named(level)[0]["params"];
      EXPECT_EQ(params["level_count"], count) << level;
      EXPECT_EQ(params["level_number"], 1) << level << ": the level played, raised only after the event";
    }
  }
}

// The event takes its time from the round's levelTimer at the moment of sending, so the test sets
// that field directly and calls the sender without playing a round.
TEST_F(AnalyticsTest, TheFinishReportsWholeSecondsAndFullProgressOnlyForAWin) {
  Start();
  struct Case {
    const char* result;
    float seconds;
    int time;
    int progress;
  };
  // Seconds are cut, not rounded: 59.9 reports 59 and 0.99 reports 0. Progress is 100 for exactly
  // "win"; "lose" and "loose" both give 0, and the result string is passed through unchanged.
  for (const Case& c : {Case{"win", 59.9f, 59, 100}, Case{"lose", 59.9f, 59, 0}, Case{"lose", 0.99f, 0, 0},
                        Case{"loose", 120.0f, 120, 0}}) {
    SCOPED_TRACE(c.result);
    log.Clear();
    Round().levelTimer = c.seconds;
    ProductAnalytics::Instance->SendLevelFinishEvent(c.result);
    ASSERT_EQ(Named("level_finish").size(), 1u);
    const auto params = Named("level_finish")[0]["params"];
    EXPECT_EQ(params["time"], c.time);
    EXPECT_EQ(params["progress"], c.progress);
    EXPECT_EQ(params["result"], c.result);
  }
}

// The device is asked at each event: a connection lost (or found) after start-up shows at once.
TEST_F(AnalyticsTest, AdEventsReportTheConnectionAtTheMomentTheyAreBuilt) {
  Start();
  auto connection = test::StageReachability();
  // One run covers a loss and a recovery, so a value cached at start-up or at the first event
  // would fail the second or third pass.
  for (bool reachable : {true, false, true}) {
    log.Clear();
    connection->reachable = reachable;
    ProductAnalytics::Instance->SendAdEvent("video_ads_watch", "banner", "bottom", "clicked");
    ASSERT_EQ(Named("video_ads_watch").size(), 1u);
    // The JSON type keeps insertion order, so comparing the dumped text pins the key order, the
    // connection as the number 1 or 0 rather than a boolean, and the false flush flag.
    EXPECT_EQ(
        Named("video_ads_watch")[0].dump(),
        R"({"service":"product","name":"video_ads_watch","params":{"ad_type":"banner","placement":"bottom",)"
        R"("result":"clicked","connection":)" +
            std::string(reachable ? "1" : "0") + R"(},"flush":false})");
  }
}

TEST_F(AnalyticsTest, SocialEventsBeforeTheServiceHasInitialisedAreDropped) {
  ServiceOptions slow;
  // The one-second delay opens a window after Start in which the social service exists but isn't
  // initialised yet.
  slow.socialInitDelay = 1.0f;
  Start(QuickAds(), slow);
  // Both ways in are tried during that window: the social service directly, and the generic entry
  // with forwarding on.
  SocialAnalytics::Instance->SendEvent("win");
  AnalyticsManager::Send("Roundplayed_total", true);
  EXPECT_THAT(Seen(), IsEmpty());
  // Sixty frames carry the clock past the initialisation delay.
  Frames(60);
  SocialAnalytics::Instance->SendEvent("roundsPlayed", 7);
  EXPECT_THAT(Seen(), ElementsAre("social roundsPlayed 7")) << "nothing queued from before";
  int activations = 0;
  // SDK lines carry an "sdk" key and catalogue events don't; the empty default lets the loop pass
  // over the latter. The comparison adds 1 for each match.
  for (const auto& e : log.events()) activations += e.value("sdk", "") == "activate_app";
  EXPECT_EQ(activations, 1) << "activation follows the initialisation";

  // Back from the background: activation again; going there does nothing.
  Platform().ReportFocus(false);
  Frames(2);
  Platform().ReportFocus(true);
  Frames(1);
  // The log was never cleared, so the whole of it is counted again: one activation from the
  // initialisation and one from regaining focus. A third would mean that losing focus activates
  // too.
  activations = 0;
  for (const auto& e : log.events()) activations += e.value("sdk", "") == "activate_app";
  EXPECT_EQ(activations, 2);
}

// The debug line and the forwarding are independent switches, so all four combinations are
// covered: the flag through the loop, the forwarding through the second argument.
TEST_F(AnalyticsTest, TheGenericEntryWritesItsDebugLineOnlyWhenAskedAndForwardsOnlyWhenTold) {
  Start();
  for (bool debug : {false, true}) {
    AnalyticsManager::Instance->debugEvents = debug;
    // Made anew in each pass, so the lines of the pass before can't satisfy or spoil the check.
    LogCapture lines;
    log.Clear();
    AnalyticsManager::Instance->SendEvent("roundsPlayed", false);
    EXPECT_THAT(Seen(), IsEmpty());
    if (debug)
      EXPECT_THAT(lines.lines(), ElementsAre("Analytics:: roundsPlayed"));
    else
      EXPECT_THAT(lines.lines(), IsEmpty());
    AnalyticsManager::Instance->SendEvent("videoTotal", true);
    EXPECT_THAT(Seen(), ElementsAre("social videoTotal"));
  }
}

TEST_F(AnalyticsTest, AnItemBoughtAndTheSkinsScreenOpenedAreReported) {
  Start();
  ProductAnalytics::Instance->SendEventCosmetic("Weapon", "WEAPONS_16");
  GameObject& opener = world->CreateObject("Skins Button");
  opener.AddComponent<SendOpenSkinsAnalyticsEvent>().SendEvent();
  // The log isn't cleared after Start, so the count of two below also requires that the start-up
  // itself sends no catalogue event.
  const auto events = CatalogueEvents(log.events());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(
      events[0].dump(),
      R"({"service":"product","name":"skin_unlock","params":{"skin_type":"Weapon","skin_name":"WEAPONS_16",)"
      R"("skin_rarity":"common","unlock_type":"specific_currency"},"flush":true})");
  // The full text shows that a plain social event has neither parameters, number nor flush flag.
  EXPECT_EQ(events[1].dump(), R"({"service":"social","name":"skin_hud_open"})");
  EXPECT_THAT(CatalogueErrors(log.events()), IsEmpty());
}

TEST_F(AnalyticsTest, TheShopReportsItsOpeningAndEachPurchase) {
  // Stored before Start so that the scene comes up with the money for the purchase already there.
  Prefs().SetInt("CASH_AMOUNT", 100000);
  Start();
  log.Clear();
  Press("Canvas/Start Screen/Shop");
  Frames(1);
  Press("Canvas/Shop Panel/Backing/Weapons Tab");
  Frames(1);
  Press("Canvas/Shop Panel/Backing/Weapons Panel/Weapon Item 3");
  Frames(1);
  Press("Canvas/Shop Panel/Backing/Buy");
  // Five steps but two events: opening the shop and buying are reported, while changing tab and
  // picking an item send nothing.
  const auto events = CatalogueEvents(log.events());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].dump(), R"({"service":"social","name":"skin_hud_open"})");
  EXPECT_EQ(events[1]["params"].dump(), R"({"skin_type":"Weapon","skin_name":"WEAPONS_3",)"
                                        R"("skin_rarity":"common","unlock_type":"specific_currency"})");
}

TEST_F(AnalyticsTest, AFailedBackendCheckOnlyLeavesAnErrorLine) {
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::Missing}) {
    SCOPED_TRACE(std::string(DependencyStatusName(status)));
    // Set up before Start because the dependency check runs during start-up and its error line
    // would otherwise be missed.
    LogCapture lines;
    log.Clear();
    NewScene();
    ServiceOptions options;
    options.backendStatus = status;
    Start(QuickAds(), options);
    bool started = false;
    // The "default_app" line stands for a backend that came up, so it must appear exactly when the
    // status is Available, and the error line exactly when it is Missing.
    for (const auto& e : log.events()) started |= e.value("sdk", "") == "default_app";
    EXPECT_EQ(started, status == DependencyStatus::Available);
    EXPECT_EQ(lines.Contains("Could not resolve all backend dependencies: missing"),
              status == DependencyStatus::Missing);
    EXPECT_EQ(Named("level_start").size(), 0u);
  }
}

}  // namespace
}  // namespace lk
