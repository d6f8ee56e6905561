// Interstitial pacing, the mediation layer and the rewarded offers on the shipped scene,
// against the local ad service: its screens are pressed as a player taps them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/progression/ProfileManager.h"
#include "game/services/AdMediationManager.h"
#include "game/services/AdvertisementManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/BackendInit.h"
#include "game/services/EventManager.h"
#include "game/services/InterstitialsManager.h"
#include "game/services/ProductAnalytics.h"
#include "game/services/SocialAnalytics.h"
#include "game/ui/Cash.h"
#include "tests/game/services/ServiceSceneFixture.h"

namespace lk {
namespace {

using test::ServiceSceneTest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Follows ads from the moment the game asks for one to what the player is paid and what is
// reported. A test prepares the store and the ad settings, calls Start, often ends a round, then
// presses buttons on the end screen and the ad screen, running frames in between so that loads,
// videos and payments can move on. Results are read from the event lines in Seen, the pacing timer
// and the stored wallet. Clearing the log just before the step under test keeps earlier events out
// of the exact comparisons.
class AdsTest : public ServiceSceneTest {
 protected:
  static InterstitialsManager& Pacing() { return *InterstitialsManager::Instance.get(); }
  static AdvertisementManager& Offers() { return *AdvertisementManager::Instance.get(); }
  // Reads the store and not the counter on screen, so a payment shows here once it has been saved.
  int Wallet() const { return Prefs().GetInt("CASH_AMOUNT"); }
  bool AdOnScreen() const { return world->Find("Ad Screen") != nullptr; }
  // Until the coin of a payment has landed.
  void Land() {
    // The limit of 600 frames turns a coin that never lands into a failed wallet check instead of
    // an endless loop. With nothing in flight it returns at once.
    for (int i = 0; i < 600 && Cash::instance->flying(); ++i) Frames(1);
  }
};

TEST_F(AdsTest, ThePacingGateNeverPassesOnTheFirstRoundAndPassesAtOnceOnceThePauseIsOver) {
  struct Case {
    const char* name;
    int sessions;
    // Empty means that the key is not written at all, which is a different case from storing 0.
    std::optional<float> stored;
    bool passes;
  };
  // A stored value below zero means that the pause has run out. The first case has -1000 and still
  // shows no ad, so there it is the missing sessions that hold the ad back.
  for (const Case& c : {Case{"first round, pause long over", 0, -1000.0f, false},
                        Case{"second round, stored -300", 2, -300.0f, true},
                        Case{"second round, nothing stored: a full pause", 2, std::nullopt, false}}) {
    SCOPED_TRACE(c.name);
    NewScene();
    // The order matters: tearing down the old scene stores its remaining pause, so the store is
    // dropped after NewScene. The other way round, the old timer would land in the new store and
    // spoil the case with nothing stored.
    SetPrefs(nullptr);
    if (c.sessions) StoreSessions(c.sessions);
    if (c.stored) Prefs().SetFloat("SESSION_TIMER", *c.stored);
    Start();
    // Two logs are in use: lines captures the text log, while the fixture's log holds the reported
    // events.
    LogCapture lines;
    log.Clear();
    EndRound(true, false);
    EXPECT_EQ(Named("ad_shown_interstitial").size(), c.passes ? 1u : 0u);
    EXPECT_EQ(lines.Contains("Showed Interstitial"), c.passes);
    // The ad is reported as shown during EndRound, but its screen is looked for a frame later.
    Frames(1);
    EXPECT_EQ(AdOnScreen(), c.passes);
  }
}

TEST_F(AdsTest, AnInterstitialTappedThenClosedRestartsThePauseOnceAndIsReportedClickedOnly) {
  for (bool tapped : {true, false}) {
    SCOPED_TRACE(tapped ? "tapped, then closed" : "closed");
    NewScene();
    SetPrefs(nullptr);
    StoreSessions(2);
    // The pause is stored as long over, so the end of the round brings up an interstitial at once.
    Prefs().SetFloat("SESSION_TIMER", -300.0f);
    Start();
    log.Clear();
    EndRound(true, false);
    Frames(1);
    ASSERT_TRUE(AdOnScreen());
    if (tapped) {
      Press("Ad Screen/Ad Content");
      // Exact equality works because the timer is read before another frame counts it down.
      EXPECT_EQ(Pacing().timer, InterstitialsManager::kPause);
    }
    Frames(60);
    Press("Ad Screen/Close Ad");
    // After a tap the pause has already run for the 60 frames above, about one second, so it must
    // be well below kPause; a restart by the close would put it back to exactly kPause. Without a
    // tap the close is what restarts it.
    if (tapped)
      EXPECT_LT(Pacing().timer, InterstitialsManager::kPause - 0.9f) << "the close does not restart it again";
    else
      EXPECT_EQ(Pacing().timer, InterstitialsManager::kPause);
    const std::vector<std::string> after = {"product video_ads_started interstitial/lose/start",
                                            tapped ? "product video_ads_watch interstitial/lose/clicked"
                                                   : "product video_ads_watch interstitial/lose/watched"};
    std::vector<std::string> seen = Seen();
    // Drops whatever was reported before the ad started. The exact match that follows then also
    // catches a second watch line, and if the start line is missing everything is erased and the
    // match fails.
    seen.erase(seen.begin(), std::find(seen.begin(), seen.end(), after[0]));
    EXPECT_THAT(seen, ElementsAre(after[0], after[1]));
    Frames(2);
    EXPECT_TRUE(AdMediationManager::Instance->IsInterstitialReady()) << "the next one is loaded";
  }
}

TEST_F(AdsTest, TheFirstBannerLoadOfTheRunIsSilentAndEveryLaterOneIsAView) {
  AdsConfig ads = QuickAds();
  // A visible banner reloads every 2 seconds, short enough to see several reloads within the test.
  ads.refresh = 2.0f;
  Start(ads);
  // Larger steps of a tenth of a second reach the 10-second mark in about a hundred frames.
  Frames(90, 0.1f);  // to 9 seconds
  EXPECT_EQ(world->Find("Ad Banner Canvas"), nullptr) << "shown 10 seconds after start-up";
  EXPECT_TRUE(AdMediationManager::Instance->bannerLoaded);
  EXPECT_THAT(Seen(), IsEmpty()) << "the first load; a hidden banner does not reload";
  Frames(11, 0.1f);  // the call at 10 seconds, then the frame that puts the banner up
  ASSERT_NE(world->Find("Ad Banner Canvas"), nullptr);
  // 4.1 seconds with the banner up cover the reloads at 2 and 4 seconds, hence the two views
  // expected below.
  Frames(41, 0.1f);
  EXPECT_THAT(Seen(), ElementsAre("product video_ads_watch banner/bottom/watched",
                                  "product video_ads_watch banner/bottom/watched"));
  log.Clear();
  Press("Ad Banner Canvas/Ad Banner");
  EXPECT_THAT(Seen(), ElementsAre("product video_ads_watch banner/bottom/clicked"));
}

TEST_F(AdsTest, ATappedFreeMoneyVideoStillPaysAndIsReportedClickedOnly) {
  Start();
  EndRound(true, true);
  Frames(1);
  log.Clear();
  Press("Canvas/Rewards Panel/Free Money");
  Frames(1);
  // The tap comes while the video is still running; it changes what is reported but must not cost
  // the player the reward.
  Press("Ad Screen/Ad Content");
  Frames(60);  // past the half-second video
  Press("Ad Screen/Close Ad");
  EXPECT_THAT(Seen(),
              ElementsAre("product video_ads_available rewarded/free_money/success",
                          "product video_ads_started rewarded/free_money/start",
                          "product video_ads_watch rewarded/free_money/clicked", "social videoTotal"));
  Land();
  // The wallet holds the video's money alone: the round's own earnings were not collected, so they
  // are not in it.
  EXPECT_EQ(Wallet(), AdvertisementManager::kFreeMoney);
}

// The shop's button: a watched video pays 100 into the wallet; offline it is hidden.
TEST_F(AdsTest, TheShopsFreeMoneyPaysAHundredAndHidesOffline) {
  const std::string button = "Canvas/Shop Panel/Backing/Shop Free Money";
  Start();
  Press("Canvas/Start Screen/Shop");
  Frames(1);
  // The button sits inside the shop panel, so the shop has to be open before its visibility says
  // anything about being online.
  ASSERT_TRUE(Shown(button));
  log.Clear();
  Press(button);
  Frames(60);  // past the half-second video
  Press("Ad Screen/Close Ad");
  EXPECT_THAT(Seen(),
              ElementsAre("product video_ads_available rewarded/free_money/success",
                          "product video_ads_started rewarded/free_money/start",
                          "product video_ads_watch rewarded/free_money/watched", "social videoTotal"));
  Land();
  EXPECT_EQ(Wallet(), AdvertisementManager::kFreeMoney);

  NewScene();
  // Set before Start, so the scene comes up offline from its first frame.
  Platform().offline = true;
  Start();
  Press("Canvas/Start Screen/Shop");
  Frames(1);
  EXPECT_FALSE(Shown(button));
}

TEST_F(AdsTest, AVideoClosedBeforeItsRewardIsCanceledAndPaysNothing) {
  AdsConfig ads = QuickAds();
  // The close comes after about one second of a five-second video, well before the reward is due.
  ads.length = 5.0f;
  Start(ads);
  EndRound(false, false);
  Frames(1);
  log.Clear();
  Press("Canvas/Rewards Panel/Lose Animation Panel/Watch");
  Frames(60);
  Press("Ad Screen/Close Ad");
  EXPECT_THAT(Seen(), ElementsAre("product video_ads_available rewarded/x3_reward/success",
                                  "product video_ads_started rewarded/x3_reward/start",
                                  "product video_ads_watch rewarded/x3_reward/canceled"));
  // Leaves about two more seconds in which a late payment would show up.
  Frames(120);
  EXPECT_EQ(Wallet(), 0);
  EXPECT_FALSE(Cash::instance->flying());
}

TEST_F(AdsTest, TheTripleOfferPaysThreeTimesTheEarningsInsteadOfThem) {
  Start();
  EndRound(false, false);  // an impostor's loss: 25
  Frames(1);
  Press("Canvas/Rewards Panel/Lose Animation Panel/Watch");
  Frames(60);
  Press("Ad Screen/Close Ad");
  Land();
  // 3 x 25 = 75. If the offer paid on top of the earnings, the wallet would hold 100.
  EXPECT_EQ(Wallet(), 75);
  EXPECT_EQ(TextOf("Canvas/Rewards Panel/Reward Row/RewardTotalText"), "75") << "the row shows what was paid";
  EXPECT_FALSE(Shown("Canvas/Rewards Panel/Lose Animation Panel/Watch")) << "the offer has paid";
  // The earnings were used up by the offer, so collecting must find nothing left to pay; another
  // 25 would make 100.
  Press("Canvas/Rewards Panel/Collect");
  Frames(240);
  EXPECT_EQ(Wallet(), 75) << "collecting afterwards pays nothing more";
}

TEST_F(AdsTest, WithNoVideoReadyTheCashOffersOnlyAskForALoadAndFailedLoadsRetryEveryThreeSeconds) {
  AdsConfig empty = QuickAds();
  // With a fill of 0 each load request comes back without an ad.
  empty.fill = 0.0;
  Start(empty);
  // One failed load a retry, every 3 seconds of game time; none while the clock is held.
  const int first = Ads().loadRequests(AdFormat::Rewarded);
  // Retries fall due at 3 and 6 seconds, and the extra tenth carries the clock past the second
  // one. Together with the load at start-up that makes the three failures expected further down.
  Frames(61, 0.1f);  // 6.1 seconds
  EXPECT_EQ(Ads().loadRequests(AdFormat::Rewarded), first + 2);
  // Six seconds' worth of frames pass with the clock held, so a retry timer that ignored the time
  // scale would ask twice more.
  world->time().timeScale = 0.0f;
  Frames(60, 0.1f);
  EXPECT_EQ(Ads().loadRequests(AdFormat::Rewarded), first + 2);
  world->time().timeScale = 1.0f;
  // Each failure reported the default offer's placement.
  EXPECT_THAT(Seen(), ElementsAre("product video_ads_started rewarded/x3_reward/cancel",
                                  "product video_ads_started rewarded/x3_reward/cancel",
                                  "product video_ads_started rewarded/x3_reward/cancel"));

  EndRound(true, false);
  Frames(1);
  log.Clear();
  const int loads = Ads().loadRequests(AdFormat::Rewarded);
  Press("Canvas/Rewards Panel/Lose Animation Panel/Watch");
  EXPECT_THAT(Seen(), ElementsAre("product video_ads_available rewarded/x3_reward/not_available"));
  // The press itself asks for this load; no frame has run in between that could have brought a
  // timed retry.
  EXPECT_EQ(Ads().loadRequests(AdFormat::Rewarded), loads + 1);
  Frames(2 * 60);
  EXPECT_FALSE(AdOnScreen());
  EXPECT_EQ(Wallet(), 0);
  EXPECT_FALSE(Cash::instance->flying());
}

TEST_F(AdsTest, ADisplayFailureReloadsAtOnceAndSendsNothing) {
  AdsConfig failing = QuickAds();
  // Ads still load, but each attempt to display one fails.
  failing.fail = 1.0;
  Start(failing);
  log.Clear();
  const int loads = Ads().loadRequests(AdFormat::Rewarded);
  // The offer is called directly, so neither an end screen nor a finished round is needed.
  Offers().ShowRewardedAdToDoubleReward();
  Frames(1);
  EXPECT_FALSE(AdOnScreen());
  // A single frame has passed, far less than the three seconds of a timed retry, so the failure
  // itself asked for the new load.
  EXPECT_EQ(Ads().loadRequests(AdFormat::Rewarded), loads + 1);
  EXPECT_THAT(Seen(), IsEmpty());
}

TEST_F(AdsTest, ACompletedViewWithoutAnOfferRaisesNoBusEventButRestartsThePauseAndCounts) {
  Start();
  std::vector<int> raised;
  // Listens to the kinds 0 to 16 and notes the number of each one raised, so a stray event would
  // also tell which it was.
  for (int kind = 0; kind <= 16; ++kind)
    EventManager::Instance->StartListening(static_cast<EventKind>(kind),
                                           Callback(&raised, [&raised, kind] { raised.push_back(kind); }));
  // Far from kPause, so a restart cannot be mistaken for the timer merely running on.
  Pacing().timer = -50.0f;
  Offers().advertisementType = AdvertisementType::DoubleMoney;
  // Goes straight to the mediation layer with the type set by hand, past the methods that normally
  // begin an offer.
  AdMediationManager::Instance->ShowRewardedVideo();
  Frames(32);  // displayed, then the half-second video
  // Checked before the ad is closed: the pause restarts when the video completes, and the
  // tolerance allows for the few frames since then.
  EXPECT_NEAR(Pacing().timer, InterstitialsManager::kPause, 0.05f);
  Press("Ad Screen/Close Ad");
  EXPECT_THAT(raised, IsEmpty());
  EXPECT_THAT(Seen(), ElementsAre("social videoTotal")) << "an offer without placement sends no ad event";
  EXPECT_EQ(Wallet(), 0);
}

TEST_F(AdsTest, TheBusCallsListenersInOrderAndIgnoresKindsWithoutAny) {
  Start();
  EventManager& bus = *EventManager::Instance.get();
  std::vector<int> calls;
  bus.TriggerEvent(EventKind::ON_WIN);
  bus.StopListening(EventKind::ON_WIN, Callback(&calls, [] {}));
  // Neither triggering nor stopping a kind without listeners may leave an empty entry behind, as a
  // map lookup through operator[] would.
  EXPECT_TRUE(bus.eventDictionary.empty());
  int a = 0, b = 0;
  bus.StartListening(EventKind::GET_FREE_MONEY, Callback(&a, [&calls] { calls.push_back(1); }));
  bus.StartListening(EventKind::GET_FREE_MONEY, Callback(&b, [&calls] { calls.push_back(2); }));
  bus.TriggerEvent(EventKind::GET_FREE_MONEY);
  // The callback passed here has a different body from the one registered; the owner &a is what
  // identifies the listener to remove.
  bus.StopListening(EventKind::GET_FREE_MONEY, Callback(&a, [] {}));
  bus.TriggerEvent(EventKind::GET_FREE_MONEY);
  // The first trigger calls 1 and then 2, in the order they were registered; the second calls just
  // 2, since the first listener is gone.
  EXPECT_THAT(calls, ElementsAre(1, 2, 2));
}

TEST_F(AdsTest, EveryServiceKeepsItsFirstInstanceAcrossSceneLoads) {
  Start();
  // Addresses from the first load, kept to show that later loads leave the same objects in place
  // and do not put new ones there.
  const std::vector<Component*> first = {
      AnalyticsManager::Instance.get(),     ProductAnalytics::Instance.get(),
      SocialAnalytics::Instance.get(),      BackendInit::Instance.get(),
      EventManager::Instance.get(),         AdvertisementManager::Instance.get(),
      InterstitialsManager::Instance.get(), AdMediationManager::Instance.get()};
  for (Component* c : first) ASSERT_NE(c, nullptr);
  for (int reload = 0; reload < 2; ++reload) {
    ASSERT_TRUE(world->LoadSceneNow("game"));
    // Gives the copies that came with the reloaded scene time to be removed before the objects are
    // counted.
    Frames(2);
  }
  const std::vector<Component*> now = {
      AnalyticsManager::Instance.get(),     ProductAnalytics::Instance.get(),
      SocialAnalytics::Instance.get(),      BackendInit::Instance.get(),
      EventManager::Instance.get(),         AdvertisementManager::Instance.get(),
      InterstitialsManager::Instance.get(), AdMediationManager::Instance.get()};
  EXPECT_EQ(now, first);
  for (Component* c : first) {
    SCOPED_TRACE(c->TypeName());
    int live = 0;
    // Counts objects that carry the component. Unchanged instance pointers alone would not show a
    // copy still living in the scene.
    for (GameObject* go : world->AllObjects()) live += go->GetComponentByTypeName(c->TypeName()) != nullptr;
    EXPECT_EQ(live, 1);
  }
  // The log is not cleared after Start, so it spans both reloads: a count of 1 means that the
  // set-up ran once and not again with each load. Events without an "sdk" field read as an empty
  // string and are not counted.
  int checks = 0, initialisations = 0;
  for (const auto& e : log.events()) {
    checks += e.value("sdk", "") == "dependencies_checked";
    initialisations += e.value("sdk", "") == "initialize";
  }
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(initialisations, 1);
}

TEST_F(AdsTest, ADuplicatePacingRemovedOnCreationLeavesTheStoredPauseAlone) {
  Prefs().SetFloat("SESSION_TIMER", -300.0f);
  Start();
  Frames(58);  // one second of game time in all
  // The reloaded scene brings a second pacing component, which is removed because one already
  // lives. Were it to store its timer as it goes, the -300 in the store would be overwritten.
  ASSERT_TRUE(world->LoadSceneNow("game"));
  Frames(2);
  EXPECT_FLOAT_EQ(Prefs().GetFloat("SESSION_TIMER"), -300.0f) << "the copy's unset timer is not stored";
  // The surviving component kept counting down across the load, from -300 to about -301, while the
  // stored value stayed as it was.
  EXPECT_NEAR(Pacing().timer, -301.0f, 0.1f);
  NewScene();  // shutdown: the live one stores its pause
  EXPECT_NEAR(Prefs().GetFloat("SESSION_TIMER"), -301.0f, 0.1f);
}

TEST_F(AdsTest, OfflineTheEndScreenOffersGiveWayToContinue) {
  const std::vector<std::string> offers = {"Canvas/Rewards Panel/Lose Animation Panel/Watch",
                                           "Canvas/Rewards Panel/Collect", "Canvas/Rewards Panel/Free Money"};
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    NewScene();
    SetPrefs(nullptr);  // the online round's earnings, left uncollected, would be paid at the load
    Platform().offline = !online;
    Start();
    // The round ends with the platform already set, because the end screen picks its buttons as it
    // comes up.
    EndRound(true, false);
    for (const std::string& offer : offers) EXPECT_EQ(Shown(offer), online) << offer;
    EXPECT_EQ(Shown("Canvas/Rewards Panel/Continue"), !online);
    // The online pass checks visibility and no more; its earnings stay uncollected.
    if (online) continue;
    Press("Canvas/Rewards Panel/Continue");
    EXPECT_TRUE(Shown("Canvas/Rewards Panel/Restart"));
    Land();
    EXPECT_EQ(Wallet(), 25) << "continue pays the earnings";
    // The connection returns while the end screen is still up, and the offers must not appear in
    // the middle of it.
    Platform().offline = false;
    Frames(1);
    EXPECT_FALSE(Shown("Canvas/Rewards Panel/Collect")) << "checked once, when the screen came up";
  }
}

TEST_F(AdsTest, TheAdUnitsAndTheKeyOfTheBuildHaveTheirFormats) {
  Start();
  const AdMediationManager& m = *AdMediationManager::Instance.get();
  for (const std::string& unit : {m.interstitialAdUnitId, m.rewardedAdUnitId, m.bannerAdUnitId}) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(unit.size(), 16u);
    // npos means that no character outside the lower-case hexadecimal digits was found, so an
    // upper-case letter or a stray space would fail.
    EXPECT_EQ(unit.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  const std::string& key = Ads().sdkKey();
  // Length and alphabet are what is checked: letters, digits, "-" and "_". Whether a service
  // accepts the key is not tested here.
  EXPECT_EQ(key.size(), 86u);
  EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
            std::string::npos);
}

}  // namespace
}  // namespace lk
