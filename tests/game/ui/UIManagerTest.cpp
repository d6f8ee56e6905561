// The round's screen on the shipped game scene: start screen, clock, end screens and
// their earnings, and the cash counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/InputField.h"
#include "game/match/ButtonGenerator.h"
#include "game/progression/SaveKeys.h"
#include "game/ui/Reward.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using test::GameSceneTest;

constexpr const char* kRewards = "Canvas/Rewards Panel";

class UIManagerTest : public GameSceneTest {
 protected:
  void SetUp() override { LoadGame(); }
};

TEST_F(UIManagerTest, StartScreenShowsTheStoredLevelNameAndTheSkinsHintAtTheFourthSessionOnly) {
  struct Case {
    std::optional<int> winCount;
    std::optional<int> sessions;
    const char* level;
    bool hint;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "关卡1", false},  // first launch
      {0, 3, "关卡1", false},                        // a stored 0 is a missing key
      {5, 4, "关卡5", true},
      {5, 5, "关卡5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level + std::string(c.hint ? " with hint" : ""));
    SetPrefs(nullptr);
    if (c.winCount) Prefs().SetInt(keys::kWinCount, *c.winCount);
    if (c.sessions) Prefs().SetInt(keys::kSessionsCount, *c.sessions);
    NewScene();
    LoadGame();
    EXPECT_EQ(TextOf("Canvas/Start Screen/LevelText"), c.level);
    EXPECT_EQ(Shown("Canvas/Start Screen/Skins Finger"), c.hint);
    EXPECT_EQ(Ui().nameInputField->text(), "") << "no stored name: the field keeps its scene text";
  }
  Prefs().SetString(keys::kPlayerName, "Mei");
  NewScene();
  LoadGame();
  EXPECT_EQ(Ui().nameInputField->text(), "Mei");
  Ui().nameInputField->SetTextAndSubmit("小明");
  EXPECT_EQ(Prefs().GetString(keys::kPlayerName), "小明");
}

TEST_F(UIManagerTest, ClockReadsMinutesAndTwoDigitSeconds) {
  const std::pair<float, const char*> cases[] = {{75.3f, "1:15"},  {9.2f, "0:09"}, {600.0f, "10:00"},
                                                 {59.99f, "0:59"}, {0.9f, "0:00"}, {-0.3f, "0:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(UIManager::DisplayTime(seconds), text) << seconds;
}

// The clock stops half a second early: at exactly 0.5 the round ends in that frame.
TEST_F(UIManagerTest, ClockRunningOutLosesForASurvivorHalfASecondEarly) {
  Player().isSurvivor = true;
  Ui().SetTimer();
  EXPECT_EQ(Ui().timer, Ui().time);
  Ui().timer = 0.51f;
  Frames(1);
  EXPECT_FALSE(Round().hasGameEnded);
  EXPECT_EQ(TextOf("Canvas/In Game Panel/TimerText"), "0:00");
  Frames(1);
  EXPECT_TRUE(Round().hasGameEnded);
  EXPECT_EQ(Ui().timer, 0.0f);
  EXPECT_FALSE(Ui().timerRunning);
  EXPECT_FALSE(Shown("Canvas/In Game Panel/TimerText"));
  EXPECT_EQ(TextOf("Canvas/Rewards Panel/TeamWinText"), "YOU LOSE");

  NewScene();
  LoadGame();
  Player().isSurvivor = true;
  Ui().SetTimer();
  Ui().timer = 0.5f;
  Frames(1);
  EXPECT_TRUE(Round().hasGameEnded);
  EXPECT_TRUE(Shown("Canvas/Rewards Panel/Lose Animation Panel"));
}

// Earnings: 25, then 25 per generator and per own-cone catch for a survivor, 10 per
// kill for an impostor; at most 120; a loss pays like a win.
TEST_F(UIManagerTest, EndScreensPayByTheEarningsTable) {
  struct Case {
    const char* name;
    bool survivor;
    bool win;
    int buttons, caught, kills;
    int total;
    const char* banner;
    const char* objective;  // the tally text the objective count goes to
  };
  const std::string g = std::string(kRewards) + "/Generator Counter Obj/Generators/GeneratorCounter";
  const std::string k = std::string(kRewards) + "/Kill Counter Obj/Kills/KilledCounter";
  const Case cases[] = {
      {"survivor, 4 on and 1 caught: 150 capped", true, true, 4, 1, 0, 120, "Survivor Animation Panel",
       g.c_str()},
      {"survivor, nothing done", true, true, 0, 0, 0, 25, "Survivor Animation Panel", g.c_str()},
      {"survivor loses with 2 on", true, false, 2, 0, 0, 75, "Lose Animation Panel", g.c_str()},
      {"impostor, 9 kills", false, true, 0, 1, 9, 115, "Impostor Animation Panel", k.c_str()},
      {"impostor, 10 kills: 125 capped", false, true, 0, 0, 10, 120, "Impostor Animation Panel", k.c_str()},
      {"impostor loses with 2 kills", false, false, 4, 2, 2, 45, "Lose Animation Panel", k.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene();
    LoadGame();
    (c.survivor ? Player().isSurvivor : Player().isImpostor) = true;
    Referee().SetRolesForAI();
    Referee().buttonCounter = c.buttons;
    Referee().userCaughtImpostor = c.caught;
    Referee().killCounter = c.kills;
    c.win ? Ui().ShowWin() : Ui().ShowLose();
    EXPECT_EQ(Ui().totalRewards, c.total);
    EXPECT_EQ(Reward::instance->totalAmount, c.total);
    EXPECT_EQ(TextOf(std::string(kRewards) + "/Reward Row/RewardTotalText"), std::to_string(c.total));
    EXPECT_EQ(TextOf(std::string(kRewards) + "/Floating Reward"), "+$" + std::to_string(c.total));
    EXPECT_EQ(TextOf(std::string(kRewards) + "/TeamWinText"), c.win ? "" : "YOU LOSE");
    EXPECT_TRUE(Shown(kRewards));
    EXPECT_TRUE(Shown(std::string(kRewards) + "/" + c.banner));
    EXPECT_TRUE(Shown(std::string(kRewards) + (c.survivor ? "/Generator Counter Obj" : "/Kill Counter Obj")));
    EXPECT_EQ(TextOf(c.objective), std::to_string(c.survivor ? c.buttons : c.kills));
    // An impostor's caught tally is 0 whatever the cones caught.
    EXPECT_EQ(TextOf(std::string(kRewards) + "/Generator Counter Obj/Caught/CaughtCounter"),
              std::to_string(c.survivor ? c.caught : 0));
    EXPECT_FALSE(Shown("Canvas/In Game Panel"));
    // End animations: the player's own; among the agents the other side loses a win,
    // and on a loss the player's side loses while the other side wins.
    auto fired = [](Controls& who) {
      std::string out;
      for (const char* t : {"win", "lose"})
        if (who.anim->IsTriggerSet(t)) out += t;
      return out;
    };
    EXPECT_EQ(fired(Player()), c.win ? "win" : "lose");
    for (GameObject* agent : world->FindGameObjectsWithTag("AI")) {
      Controls& a = *agent->GetComponent<Controls>();
      const bool ownSide = a.isSurvivor == c.survivor;
      EXPECT_EQ(fired(a), c.win ? (ownSide ? "" : "lose") : (ownSide ? "lose" : "win")) << agent->name();
    }
    EXPECT_FALSE(Object("Canvas/Joystick").GetComponent<FloatingJoystick>()->enabled())
        << "the end stops the player's input";
  }
}

TEST_F(UIManagerTest, OnlyTheFirstEndOfARoundIsShownAndOnlyAWinRaisesTheLevelAfterTheRoundEnded) {
  Player().isSurvivor = true;
  std::vector<std::pair<int, bool>> seenAtWin;  // winCount and whether "WIN_COUNT" was written
  Round().OnWinGame.Add(
      Callback(this, [&] { seenAtWin.emplace_back(Ui().winCount, Prefs().HasKey(keys::kWinCount)); }));
  Ui().ShowLose();
  Ui().ShowWin();
  Ui().ShowGameOverPanel();
  EXPECT_TRUE(seenAtWin.empty());
  EXPECT_TRUE(Shown("Canvas/Rewards Panel/Lose Animation Panel"));
  EXPECT_FALSE(Shown("Canvas/Rewards Panel/Survivor Animation Panel"));
  EXPECT_FALSE(Shown("Canvas/Game Over Panel"));
  EXPECT_FALSE(Prefs().HasKey(keys::kWinCount));
  EXPECT_EQ(Prefs().GetInt(keys::kSessionsCount), 2);

  NewScene();
  LoadGame();
  Player().isSurvivor = true;
  Round().OnWinGame.Add(
      Callback(this, [&] { seenAtWin.emplace_back(Ui().winCount, Prefs().HasKey(keys::kWinCount)); }));
  Ui().ShowWin();
  Ui().ShowWin();
  EXPECT_EQ(seenAtWin, (std::vector<std::pair<int, bool>>{{1, false}})) << "the round ends on level 1";
  EXPECT_EQ(Ui().winCount, 2);
  EXPECT_EQ(Prefs().GetInt(keys::kWinCount), 2);
  EXPECT_EQ(Prefs().GetInt(keys::kSessionsCount), 3);
  NewScene();
  LoadGame();
  EXPECT_EQ(TextOf("Canvas/Start Screen/LevelText"), "关卡2");
}

// Who decides the round and which screen it ends on, through the callers themselves:
// the referee's checks in its frame, the player's capture and the player's death.
TEST_F(UIManagerTest, EachWayARoundEndsShowsItsOwnScreen) {
  struct Case {
    const char* name;
    bool survivor;
    std::function<void(World&)> decide;
    const char* shown;  // the banner or panel that must be on screen
    bool levelUp;
    bool playerKilled = false;
    const char* gameOverLine = nullptr;  // the line under the game-over banner
  };
  const Case cases[] = {
      {"a survivor's side caught both impostors", true, [](World&) { Referee().impostorCaughtCounter = 2; },
       "Canvas/Rewards Panel/Survivor Animation Panel", true},
      {"every generator on against an impostor", false,
       [](World& w) {
         for (ButtonGenerator* g : w.FindObjectsOfType<ButtonGenerator>()) g->isPressed = true;
       },
       "Canvas/Rewards Panel/Lose Animation Panel", false},
      {"an impostor left with one agent", false,
       [](World& w) {
         std::vector<GameObject*> agents = w.FindGameObjectsWithTag("AI");
         for (size_t i = 1; i < agents.size(); ++i) w.Destroy(agents[i]);
       },
       "Canvas/Rewards Panel/Impostor Animation Panel", true},
      {"the impostor player caught", false, [](World&) { Player().Caught(); }, "Canvas/Game Over Panel",
       false, false, "You were caught"},
      {"the survivor player killed", true,
       [](World& w) {
         for (GameObject* agent : w.FindGameObjectsWithTag("AI")) {
           Controls& killer = *agent->GetComponent<Controls>();
           if (!killer.isImpostor) continue;
           killer.closestGuy = &Player().gameObject();
           killer.Slash();
           return;
         }
       },
       "Canvas/Game Over Panel", false, true, "You were killed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPrefs(nullptr);
    NewScene();
    LoadGame();
    (c.survivor ? Player().isSurvivor : Player().isImpostor) = true;
    Referee().SetRolesForAI();
    c.decide(*world);
    Frames(2);
    EXPECT_TRUE(Round().hasGameEnded);
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_EQ(Prefs().GetInt(keys::kWinCount), c.levelUp ? 2 : 0);
    if (c.gameOverLine) {
      EXPECT_EQ(TextOf("Canvas/Game Over Panel/Subtitle"), c.gameOverLine);
    }
    // Every end but a death stops the player's input; a killed player is gone.
    if (!c.playerKilled)
      EXPECT_FALSE(Object("Canvas/Joystick").GetComponent<FloatingJoystick>()->enabled());
    else
      EXPECT_EQ(world->FindWithTag("Player"), nullptr);
  }
}

TEST_F(UIManagerTest, GameOverPaysNothing) {
  Player().isImpostor = true;
  Referee().killCounter = 3;
  Ui().ShowGameOverPanel();
  EXPECT_EQ(TextOf("Canvas/Game Over Panel/Subtitle"), "You were killed") << "an uncaged player died";
  EXPECT_TRUE(Round().hasGameEnded);
  EXPECT_TRUE(Shown("Canvas/Game Over Panel"));
  EXPECT_FALSE(Shown(kRewards));
  EXPECT_EQ(Ui().totalRewards, 0);
  EXPECT_EQ(Reward::instance->totalAmount, 0);
  EXPECT_FALSE(Prefs().HasKey(keys::kWinCount));
  EXPECT_FALSE(Ui().timerRunning);
}

TEST_F(UIManagerTest, CountersShowTheRefereesTalliesOverAFixedFour) {
  Referee().survivorCounter = -1;  // a survivor player's kills count below zero
  Referee().buttonCounter = 3;
  Ui().UpdateCounter();
  EXPECT_EQ(TextOf("Canvas/In Game Panel/SurvivorCountText"), "生存:    -1");
  EXPECT_EQ(TextOf("Canvas/In Game Panel/ButtonCountText"), "发电机启动:      3/4");
}

// Each frame the shown balance moves cashLerpTime x dt towards the true one, cut to
// a whole number: a fall drops by at least one; a rise smaller than one a frame still
// adds up, so the counter gets there.
TEST_F(UIManagerTest, ShownBalanceRollsDownByAtLeastOneAndUpEvenBySmallSteps) {
  ProfileManager& wallet = *ProfileManager::instance.get();
  wallet.AddCash(100);
  Ui().cashLerpTime = 6000.0f;
  Frames(1);
  ASSERT_EQ(wallet.cash, 100);
  Ui().cashLerpTime = 30.0f;  // half a unit per frame at 60 a second
  wallet.AddCash(-50);
  std::vector<int> shown;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    shown.push_back(wallet.cash);
  }
  for (size_t i = 0; i < 50; ++i) EXPECT_EQ(shown[i], 99 - static_cast<int>(i));
  EXPECT_EQ(shown.back(), 50);
  EXPECT_EQ(TextOf("Canvas/Rewards Panel/Money/RewardsMoneyText"), "50");
  wallet.AddCash(20);
  EXPECT_EQ(Ui().newCashAmount, 70);
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 70);
  Frames(20);
  EXPECT_EQ(wallet.cash, 60) << "half a unit a frame";
  Frames(30);
  EXPECT_EQ(wallet.cash, 70);
  EXPECT_EQ(TextOf("Canvas/Menu Money/Amount"), "70");
}

// The scene's roll speed at common frame rates: a rise keeps its pace in units per second
// and lands on the balance without passing it; a fall gets there too. At 60 a second the
// rise is the one it always was, a unit a frame.
TEST_F(UIManagerTest, ShownBalanceReachesTheBalanceAtAnyFrameRate) {
  for (const int fps : {30, 60, 120, 144, 240}) {
    SCOPED_TRACE(fps);
    SetPrefs(nullptr);
    NewScene();
    LoadGame();
    const float dt = 1.0f / static_cast<float>(fps);
    ProfileManager& wallet = *ProfileManager::instance.get();
    ASSERT_EQ(Ui().cashLerpTime, 60.0f);
    wallet.AddCash(100);
    std::vector<int> shown;
    for (int i = 0; i < 2 * fps; ++i) {
      Frames(1, dt);
      shown.push_back(wallet.cash);
    }
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LE(shown.back(), 100);
    EXPECT_NEAR(shown[fps - 1], 60, 1) << "after one second";
    EXPECT_EQ(shown.back(), 100);
    if (fps == 60) {
      for (int i = 0; i < 100; ++i) EXPECT_EQ(shown[i], i + 1);
    }
    wallet.AddCash(-40);
    Frames(2 * fps, dt);
    EXPECT_EQ(wallet.cash, 60);
    wallet.AddCash(1);
    Frames(fps, dt);
    EXPECT_EQ(wallet.cash, 61) << "no fraction left over from the fall";
  }
}

}  // namespace
}  // namespace lk
