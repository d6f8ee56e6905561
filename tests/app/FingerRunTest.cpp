// A new player's first minutes through the binary, pressing only what a finger could
// tap (every `press` goes through the interface's hit test): the shop once the banner
// is up, a lost round's triple offer. Each run starts from an empty store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using ::testing::ElementsAre;

class FingerRunTest : public test::LookoutRunTest {
 protected:
  // The videos are cut to three seconds: what they pay is the subject, not their length.
  test::RunResult Play(const std::string& script, const std::string& size = "540x960") {
    test::RunResult r =
        Run("--headless --seed 7 --ads length=3 --size " + size + " --script '" + WriteScript(script) + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return r;
  }
};

// Twelve seconds in the banner is up; free money twice pays for a colour, which the
// buy button (above the banner's strip) buys and puts on.
TEST_F(FingerRunTest, TheShopWithTheBannerUpBuysWithFreeMoney) {
  const std::string ad = "press Shop Free Money\nwait 5\npress Close Ad\nwait 6\n";
  for (const char* size : {"540x960", "1080x2340", "1280x720"}) {
    SCOPED_TRACE(size);
    std::filesystem::remove(prefs_);
    test::RunResult r = Play("wait 12\nexpect @Ad Banner.active == true\npress Shop\n" + ad + ad +
                                 "print prefs CASH_AMOUNT\npress Color Item 4\npress Buy\nframes 2\n"
                                 "print prefs CASH_AMOUNT\nprint prefs COLOR_INDEX\nquit\n",
                             size);
    EXPECT_THAT(r.lines(),
                ElementsAre("prefs CASH_AMOUNT = 200", "prefs CASH_AMOUNT = 50", "prefs COLOR_INDEX = 4"));
  }
}

// A survivor who stands still loses on the clock (cut to ten seconds: the loss is the
// subject, not the round); the triple offer's ad pays three times the round's 25, the
// Reward row says so and the offer is gone.
TEST_F(FingerRunTest, ALossTriplesThroughTheAdAndTheOfferGoes) {
  test::RunResult r = Play(
      "frames 1\npress Survivor\nset UIManager.timer 10\nplay idle\nexpect @Lose Animation Panel.active == "
      "true\n"
      "print Text@RewardTotalText.text\npress Watch\nwait 5\npress Close Ad\nframes 2\n"
      "print Text@RewardTotalText.text\nprint @Watch.active\npress Collect\nwait 5\nprint prefs "
      "CASH_AMOUNT\nquit\n");
  EXPECT_THAT(r.lines(), ElementsAre(::testing::HasSubstr("result=lose how=clock"),
                                     "Text@RewardTotalText.text = 25", "Text@RewardTotalText.text = 75",
                                     "@Watch.active = false", "prefs CASH_AMOUNT = 75"));
}

}  // namespace
}  // namespace lk
