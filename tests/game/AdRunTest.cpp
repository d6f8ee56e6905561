// Whole rounds of the shipped scene through the binary, played with the real buttons and
// the local ad service's screens; the --events log of each run is held to the analytics
// catalogue and compared with the run's story event by event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/LookoutRun.h"
#include "tests/game/services/EventCatalogue.h"

namespace lk {
namespace {

using test::CatalogueErrors;
using test::EventLine;
using test::LookoutRunTest;
using test::RunResult;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The social service initialises a frame after start-up; a player's first tap comes later.
// The survivors' side wins by switching on every generator: the script switches them all
// at once, as a survivor's touch does, so the loss does not wait on where the level puts
// the agents.
constexpr const char* kImpostorLoss = R"(wait 0.5
press Impostor
call ButtonGenerator@*.ButtonPressed
wait 2.5
say {@Canvas/Rewards Panel/Lose Animation Panel.text}: {UIManager.totalRewards}
)";

const std::vector<std::string> kImpostorLossEvents = {"product level_start",
                                                      "social Roundplayed_total",
                                                      "social Roundplayed_impostor",
                                                      "social Roundplayed_impostor_loose",
                                                      "social lose",
                                                      "product level_finish lose",
                                                      "social roundsPlayed 2"};

class AdRunTest : public LookoutRunTest {
 protected:
  RunResult Play(const std::string& script, const std::string& extra = "") {
    events_ = (dir_ / "events.jsonl").string();
    return Run("--headless --seed 1 --events '" + events_ + "' --script '" + WriteScript(script) + "' " +
               extra);
  }
  std::vector<EventLine> Events() const { return test::ReadEventLog(events_); }
  std::vector<std::string> Seen() const { return test::Summaries(Events()); }
  std::string events_;
};

TEST_F(AdRunTest, ASurvivorRoundWonSendsTheCatalogueInOrder) {
  // The agents are held so that nothing but the player's walk ends the round.
  // At 30 frames a second: the walk is long, and the order of events does not depend on the step.
  // The walk round the arena outlasts a banner's refresh, whose impression is no event of
  // the round: the banner is kept from refreshing.
  RunResult r = Play(R"(wait 0.5
press Survivor
set AI@*.startSpeed 0
set AI@*.movementSpeed 0
goto Generator 1 0.3 while playing
goto Generator 3 0.3 while playing
goto Generator 4 0.3 while playing
goto Generator 2 0.3 while playing
goto Teleporter 1.7 while playing
axis -1 0.2
wait 1
axis off
say {@Survivor Animation Panel.text}
press Collect
wait 3
print prefs CASH_AMOUNT
quit
)",
                     "--fps 30 --ads refresh=600");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.lines(), ElementsAre("SURVIVORS WIN!", "prefs CASH_AMOUNT = 120"));
  EXPECT_THAT(CatalogueErrors(Events()), IsEmpty());
  EXPECT_THAT(Seen(), ElementsAre("product level_start", "social Roundplayed_total",
                                  "social Roundplayed_surivior", "social Roundplayed_surivior_win",
                                  "social win", "product level_finish win", "social roundsPlayed 2"));
}

TEST_F(AdRunTest, AnImpostorRoundLostSendsTheCatalogueInOrder) {
  RunResult r = Play(std::string(kImpostorLoss) + "quit\n");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.lines(), ElementsAre("DEFEAT WATCH AD x3: 25"));
  EXPECT_THAT(CatalogueErrors(Events()), IsEmpty());
  EXPECT_THAT(Seen(), ElementsAreArray(kImpostorLossEvents));
}

TEST_F(AdRunTest, WatchingTheTripleOfferAfterALossPaysThreeTimesTheEarnings) {
  RunResult r = Play(std::string(kImpostorLoss) + R"(press Watch
wait 0.1
print @Ad Countdown.active
wait 1.5
press Close Ad
wait 2
print prefs CASH_AMOUNT
press Collect
wait 2
print prefs CASH_AMOUNT
quit
)",
                     "--ads length=1");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.lines(), ElementsAre("DEFEAT WATCH AD x3: 25", "@Ad Countdown.active = true",
                                     "prefs CASH_AMOUNT = 75", "prefs CASH_AMOUNT = 75"));
  EXPECT_THAT(CatalogueErrors(Events()), IsEmpty());
  std::vector<std::string> expected = kImpostorLossEvents;
  expected.insert(expected.end(),
                  {"product video_ads_available rewarded/x3_reward/success",
                   "product video_ads_started rewarded/x3_reward/start",
                   "product video_ads_watch rewarded/x3_reward/watched", "social videoTotal"});
  EXPECT_THAT(Seen(), ElementsAreArray(expected));
}

TEST_F(AdRunTest, FreeMoneyWithNoAdToFillOnlyRequestsALoadAndPaysNothing) {
  RunResult r = Play(std::string(kImpostorLoss) + R"(press Free Money
wait 1
print @Ad Screen.active
print prefs CASH_AMOUNT
quit
)",
                     "--ads fill=0");
  ASSERT_EQ(r.code, 1) << "no ad screen to print: " << r.out << r.err;
  EXPECT_THAT(r.err, ::testing::HasSubstr("no object named \"Ad Screen\""));
  EXPECT_THAT(CatalogueErrors(Events()), IsEmpty());

  // Every failed load, the retries every 3 seconds included, reports the offer current then.
  const std::vector<EventLine> log = Events();
  std::vector<std::string> seen, cancels;
  bool loadAfterPress = false, pressed = false;
  for (const std::string& s : test::Summaries(log)) {
    if (s.find("/cancel") != std::string::npos)
      cancels.push_back(s + (pressed ? " after" : " before"));
    else
      seen.push_back(s);
    pressed |= s.find("free_money/not_available") != std::string::npos;
  }
  pressed = false;
  for (const EventLine& e : log) {
    if (e.value("name", "") == "video_ads_available") pressed = true;
    loadAfterPress |= pressed && e.value("sdk", "") == "load" && e["format"] == "rewarded";
  }
  std::vector<std::string> expected = kImpostorLossEvents;
  expected.push_back("product video_ads_available rewarded/free_money/not_available");
  EXPECT_THAT(seen, ElementsAreArray(expected));
  EXPECT_TRUE(loadAfterPress) << "a load is requested";
  const auto firstAfter = std::find_if(cancels.begin(), cancels.end(),
                                       [](const std::string& c) { return c.ends_with(" after"); });
  EXPECT_NE(firstAfter, cancels.begin()) << "loads failed before the press";
  EXPECT_NE(firstAfter, cancels.end()) << "and the load the press asked for failed too";
  for (auto it = cancels.begin(); it != cancels.end(); ++it)
    EXPECT_EQ(*it, it < firstAfter ? "product video_ads_started rewarded/x3_reward/cancel before"
                                   : "product video_ads_started rewarded/free_money/cancel after");
  RunResult wallet = Run("--headless --script '" + WriteScript("print prefs CASH_AMOUNT\nquit\n") + "'");
  // The lost round's earnings, never collected, are paid at this launch; the offer paid nothing.
  EXPECT_THAT(wallet.lines(), ElementsAre("prefs CASH_AMOUNT = 25")) << "only the round's earnings";
}

TEST_F(AdRunTest, OfflineTheLoseScreenOffersOnlyContinueWhichPaysTheEarnings) {
  RunResult r = Play(std::string(kImpostorLoss) + R"(print @Watch.active
print @Collect.active
print @Free Money.active
press Continue
wait 2
print prefs CASH_AMOUNT
quit
)",
                     "--offline");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.lines(), ElementsAre("DEFEAT: 25", "@Watch.active = false", "@Collect.active = false",
                                     "@Free Money.active = false", "prefs CASH_AMOUNT = 25"));
}

TEST_F(AdRunTest, TheServiceSettingsOfTheCommandLineAreCheckedAndApplied) {
  RunResult missing = Play("wait 0.5\nquit\n", "--backend missing");
  EXPECT_EQ(missing.code, 0) << "the game runs on without the backend";
  EXPECT_THAT(missing.err, ::testing::HasSubstr("Could not resolve all backend dependencies: missing"));
  // The settings' own checks are the local service's tests; here, that a bad one stops the run.
  for (const char* bad : {"--ads fill=2", "--backend broken"}) {
    SCOPED_TRACE(bad);
    RunResult r = Play("quit\n", bad);
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace lk
