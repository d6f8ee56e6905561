// Money in flight on the shipped game scene's canvas: a coin pays its amount once, on
// arrival; a floating number rises, fades and goes.
#include <gtest/gtest.h>

#include "engine/platform/PreferencesStore.h"
#include "game/progression/ProfileManager.h"
#include "game/progression/SaveKeys.h"
#include "game/services/AdvertisementManager.h"
#include "game/ui/Cash.h"
#include "game/ui/FloatingNumber.h"
#include "game/ui/Reward.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using test::GameSceneTest;

class CashTest : public GameSceneTest {
 protected:
  void SetUp() override { LoadGame(); }
  static Cash& Flight() { return *Cash::instance.get(); }
  static int Stored() { return Prefs().GetInt(keys::kCashAmount); }
  // Frames until the coin has landed, at most five seconds' worth.
  int Land() {
    int frames = 0;
    while (Flight().flying() && frames < 300) {
      Frames(1);
      ++frames;
    }
    EXPECT_FALSE(Flight().flying());
    return frames;
  }
};

TEST_F(CashTest, EarningsFlyIntoTheWalletOnceAndTriplingPaysThreeTimesOnTop) {
  Player().isSurvivor = true;
  Referee().buttonCounter = 1;
  Ui().ShowWin();  // 25 + 25
  ASSERT_EQ(Reward::instance->totalAmount, 50);
  Frames(30);
  EXPECT_EQ(Stored(), 0) << "nothing is paid before the player collects";
  Reward::instance->OnRewardShown();
  GameObject& coin = Object("Canvas/Cash/Cash Icon");
  EXPECT_TRUE(coin.activeSelf());
  EXPECT_EQ(TextOf("Canvas/Cash/Cash Icon/Amount"), "50");
  Frames(1);
  EXPECT_EQ(Stored(), 0) << "paid on arrival, not at the start";
  EXPECT_GT(Land(), 5);
  EXPECT_FALSE(coin.activeSelf());
  EXPECT_EQ(Stored(), 50);
  EXPECT_EQ(Ui().newCashAmount, 50);
  Reward::instance->OnRewardShown();  // a second collect
  Frames(240);
  EXPECT_EQ(Stored(), 50) << "the landed coin keeps sitting at its target without paying again";

  Ui().DoubleRewards();
  EXPECT_EQ(TextOf("Canvas/Cash/Cash Icon/Amount"), "150");
  Land();
  EXPECT_EQ(Stored(), 200);
  EXPECT_EQ(Ui().totalRewards, 150);
}

TEST_F(CashTest, ANewFlightReplacesOneStillInTheAirAndPaysItAtOnce) {
  Transform* from = Flight().rewardTarget.get();
  Transform* to = Flight().reward.get();
  Flight().SpawnCash(from, to, 30);
  Frames(2);
  Flight().SpawnCash(from, to, 360);
  EXPECT_EQ(Flight().cash->position(), from->position()) << "the coin jumps back to the start";
  EXPECT_EQ(Stored(), 30) << "the replaced flight is paid when it is replaced";
  Land();
  Frames(60);
  EXPECT_EQ(Stored(), 390);
}

// The free-money offer and collecting the round's earnings, each started while the other's
// coin still flies: both sums reach the wallet once, and the earnings are no longer owed.
TEST_F(CashTest, FreeMoneyAndCollectingInEitherOrderBothPayOnce) {
  for (bool freeMoneyFirst : {true, false}) {
    SCOPED_TRACE(freeMoneyFirst ? "free money, then collect" : "collect, then free money");
    SetPrefs(nullptr);
    LoadGame();
    ASSERT_NE(AdvertisementManager::Instance.get(), nullptr);
    Player().isImpostor = true;
    Referee().killCounter = 2;
    Ui().ShowWin();  // 25 + 2 x 10
    ASSERT_EQ(Prefs().GetInt(keys::kPendingEarnings), 45);
    auto freeMoney = [] {
      AdvertisementManager::Instance->advertisementType = AdvertisementType::FreeMoney;
      AdvertisementManager::Instance->PayOffer();
    };
    if (freeMoneyFirst)
      freeMoney();
    else
      Reward::instance->OnRewardShown();
    Frames(2);
    ASSERT_TRUE(Flight().flying());
    if (freeMoneyFirst)
      Reward::instance->OnRewardShown();
    else
      freeMoney();
    Land();
    Frames(60);
    EXPECT_EQ(Stored(), 145);
    EXPECT_EQ(Ui().newCashAmount, 145);
    EXPECT_EQ(Prefs().GetInt(keys::kPendingEarnings), 0);
    LoadGame();
    Frames(2);
    EXPECT_EQ(Stored(), 145) << "nothing is left owed to pay again";
  }
}

// Earnings the player never collected (the game went on the end screen) are paid when the
// wallet next loads, once; tripled by the offer, the tripled sum is what is owed.
TEST_F(CashTest, UncollectedEarningsArePaidAtTheNextLoadOnce) {
  Player().isSurvivor = true;
  Referee().buttonCounter = 2;
  Ui().ShowLose();  // 25 + 2 x 25
  Frames(10);
  EXPECT_EQ(Stored(), 0);
  NewScene();
  EXPECT_EQ(Stored(), 0) << "no coin flew, so leaving the scene pays nothing by itself";
  LoadGame();
  EXPECT_EQ(Stored(), 75);
  EXPECT_EQ(ProfileManager::instance->cash, 75);
  EXPECT_EQ(Prefs().GetInt(keys::kPendingEarnings), 0);
  LoadGame();
  EXPECT_EQ(Stored(), 75);

  Player().isSurvivor = true;
  Ui().ShowLose();  // 25
  Ui().DoubleRewards();
  EXPECT_EQ(Prefs().GetInt(keys::kPendingEarnings), 75);
  Land();
  EXPECT_EQ(Prefs().GetInt(keys::kPendingEarnings), 0) << "cleared by the payment";
  EXPECT_EQ(Stored(), 150);
}

TEST_F(CashTest, ACoinInTheAirWhenItsSceneGoesIsPaidThenAndOnlyThen) {
  Flight().SpawnCash(Flight().rewardTarget.get(), Flight().reward.get(), 70);
  Frames(2);
  ASSERT_TRUE(Flight().flying());
  NewScene();
  EXPECT_EQ(Stored(), 70);
  LoadGame();
  Frames(60);
  EXPECT_EQ(Stored(), 70);
  EXPECT_EQ(ProfileManager::instance->cash, 70);
}

TEST_F(CashTest, FloatingNumberRisesStaysASecondThenFadesOutAndGoes) {
  GameObject& number = Object("Canvas/Rewards Panel/Floating Reward");
  Ref<GameObject> alive = &number;
  Object("Canvas/Rewards Panel").SetActive(true);
  const float startY = number.transform().position().y;
  Frames(60);  // one second
  EXPECT_NEAR(number.transform().position().y - startY, 100.0f, 2.0f);
  EXPECT_EQ(number.GetComponent<Text>()->color.a, 1.0f);
  Frames(18);  // 1.3 s
  EXPECT_TRUE(alive.valid());
  EXPECT_LT(number.GetComponent<Text>()->color.a, 0.2f);
  Frames(4);  // 1.37 s
  EXPECT_FALSE(alive.valid());
}

}  // namespace
}  // namespace lk
