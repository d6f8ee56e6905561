// The desktop's ad service on its own: its settings from the command line, loads that
// find an ad as often as the fill rate says, display failures, and the screens a player
// taps, with every notification in the order a mediation SDK gives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdMediation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace lk {
namespace {

using ::testing::ElementsAre;

TEST(LocalAdMediationTest, SettingsAreReadFromTheCommandLineAndBadOnesNamed) {
  AdsConfig c;
  // An empty return value means success; otherwise the text is the message.
  EXPECT_EQ(ParseAdsConfig("fill=0.8,fail=0.1,delay=2,length=3,refresh=45", c), "");
  EXPECT_DOUBLE_EQ(c.fill, 0.8);
  EXPECT_DOUBLE_EQ(c.fail, 0.1);
  EXPECT_FLOAT_EQ(c.delay, 2.0f);
  EXPECT_FLOAT_EQ(c.length, 3.0f);
  EXPECT_FLOAT_EQ(c.refresh, 45.0f);
  EXPECT_EQ(ParseAdsConfig("", c), "") << "nothing given keeps everything";
  struct Bad {
    const char* text;
    const char* message;
  };
  // Besides plain range errors, these cover trailing characters (0.5x), a word that number parsers
  // accept (nan), 1e39, which is beyond the range of a float, and 86400.5, just above the limit of
  // one day.
  for (const Bad& b :
       {Bad{"fill=1.5", "fill must be between 0 and 1"}, Bad{"fail=-0.1", "fail must be between"},
        Bad{"delay=-1", "delay must not be negative"}, Bad{"refresh=0", "refresh must be above 0"},
        Bad{"colour=1", "unknown setting \"colour\""}, Bad{"fill", "is not KEY=NUMBER"},
        Bad{"fill=0.5x", "is not KEY=NUMBER"}, Bad{"fill=nan", "is not KEY=NUMBER"},
        Bad{"length=3e9", "length must be at most 86400 seconds"},
        Bad{"delay=1e39", "delay must be at most 86400 seconds"},
        Bad{"refresh=86400.5", "refresh must be at most 86400 seconds"}}) {
    SCOPED_TRACE(b.text);
    AdsConfig before;
    // No line in the table sets 0.25, so a value stored before its check failed, such as 1.5 or
    // 0.5, would show.
    before.fill = 0.25;
    AdsConfig kept = before;
    EXPECT_THAT(ParseAdsConfig(b.text, kept), ::testing::HasSubstr(b.message));
    EXPECT_DOUBLE_EQ(kept.fill, 0.25) << "a bad line changes nothing";
  }
}

// Records every notification as text in heard, in order of arrival. The tests advance time only
// through Pump.
class LocalAdsTest : public ::testing::Test {
 protected:
  void Use(AdsConfig config) {
    ads = std::make_unique<LocalAdMediation>(config);
    // The inner loop relies on the notifications being numbered without gaps from 0 and on
    // Collapsed being the last; one added after it would not be heard.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
      for (int n = 0; n <= static_cast<int>(AdNotification::Collapsed); ++n)
        ads->Subscribe(f, static_cast<AdNotification>(n), [this, f, n](const AdInfo& info) {
          // The callback outlives the loops, so f and n are captured by value.
          heard.push_back(std::string(AdFormatName(f)) + " " + std::to_string(n) +
                          (info.error.empty() ? "" : " " + info.error));
        });
    ads->Initialize();
    Pump();
  }
  // The world and the ad service advance by the same 1/60 second, so 60 frames make one second for
  // both.
  void Pump(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.Step(1.0f / 60.0f);
      ads->Pump(world, 1.0f / 60.0f);
    }
  }
  // An ASSERT here ends only this helper, not the test that called it; the failure is still
  // recorded.
  void Press(const std::string& path) {
    GameObject* go = world.Find(path);
    ASSERT_NE(go, nullptr) << path;
    ASSERT_TRUE(go->GetComponent<Button>()->Press());
  }
  // Must build the same text as the callback in Use, including the space before an error and none
  // when there is no error.
  static std::string N(const char* format, AdNotification n, const std::string& error = "") {
    return std::string(format) + " " + std::to_string(static_cast<int>(n)) +
           (error.empty() ? "" : " " + error);
  }
  World world;
  std::unique_ptr<LocalAdMediation> ads;
  std::vector<std::string> heard;
};

TEST_F(LocalAdsTest, LoadsFindAnAdAsOftenAsTheFillRateSays) {
  AdsConfig half;
  half.fill = 0.5;
  half.delay = 0.0f;
  Use(half);
  int filled = 0;
  for (int i = 0; i < 400; ++i) {
    heard.clear();
    ads->Load(AdFormat::Interstitial, "unit");
    Pump();
    // Exactly one notification is due whether or not an ad was found. The Hidden notification of
    // the previous round has to arrive before the clear above, or it would be counted here.
    ASSERT_EQ(heard.size(), 1u);
    if (ads->IsReady(AdFormat::Interstitial, "unit")) {
      ++filled;
      ads->Show(AdFormat::Interstitial, "unit");
      Pump();
      Press("Ad Screen/Close Ad");
    }
  }
  // With 400 loads at a rate of 0.5 the mean is 200 and the standard deviation is 10, so these
  // bounds lie five deviations out and chance alone hardly ever crosses them.
  EXPECT_GT(filled, 150);
  EXPECT_LT(filled, 250);
}

TEST_F(LocalAdsTest, ARewardedVideoCountsDownToItsRewardAndReportsEachStep) {
  AdsConfig quick;
  quick.delay = 0.5f;
  quick.length = 1.0f;
  Use(quick);
  ads->Load(AdFormat::Rewarded, "r");
  // 20 frames are 0.33 seconds, short of the 0.5 second delay; the 15 that follow bring it to
  // 0.58.
  Pump(20);
  EXPECT_FALSE(ads->IsReady(AdFormat::Rewarded, "r")) << "still loading";
  Pump(15);
  ASSERT_TRUE(ads->IsReady(AdFormat::Rewarded, "r"));
  ads->Show(AdFormat::Rewarded, "r");
  Pump();
  Press("Ad Screen/Ad Content");
  // 70 frames are about 1.17 seconds, past the length of 1 second, so the reward is due before the
  // ad is closed.
  Pump(70);
  Press("Ad Screen/Close Ad");
  EXPECT_THAT(
      heard,
      ElementsAre(N("rewarded", AdNotification::Loaded), N("rewarded", AdNotification::Displayed),
                  N("rewarded", AdNotification::Clicked), N("rewarded", AdNotification::RewardReceived),
                  N("rewarded", AdNotification::Hidden)));
  EXPECT_FALSE(ads->IsReady(AdFormat::Rewarded, "r")) << "a shown ad is spent";
}

// A length no command line passes, set in code: the countdown still shows whole seconds.
TEST_F(LocalAdsTest, AnEndlessRewardedVideoCountsDownFromADay) {
  AdsConfig endless;
  endless.delay = 0.0f;
  // 3e9 is above the largest 32-bit signed integer, 2147483647, as well as the parser's limit of
  // 86400. The countdown is expected to stop at that limit.
  endless.length = 3e9f;
  Use(endless);
  ads->Load(AdFormat::Rewarded, "r");
  Pump(2);
  ads->Show(AdFormat::Rewarded, "r");
  Pump(2);
  GameObject* countdown = world.Find("Ad Screen/Ad Content/Ad Countdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward in 86400");
}

TEST_F(LocalAdsTest, ShowingWithoutAReadyAdOrWithTheFailureRateFailsToDisplay) {
  AdsConfig failing;
  failing.delay = 0.0f;
  failing.fail = 1.0;
  Use(failing);
  // Nothing was loaded, and the reason expected is "no ad ready" although every display is set to
  // fail: readiness is decided before the failure rate.
  ads->Show(AdFormat::Rewarded, "r");
  ads->Load(AdFormat::Interstitial, "i");
  Pump();
  ads->Show(AdFormat::Interstitial, "i");
  Pump();
  EXPECT_THAT(heard, ElementsAre(N("rewarded", AdNotification::DisplayFailed, "no ad ready"),
                                 N("interstitial", AdNotification::Loaded),
                                 N("interstitial", AdNotification::DisplayFailed, "display failed")));
  EXPECT_EQ(world.Find("Ad Screen"), nullptr);
}

}  // namespace
}  // namespace lk
