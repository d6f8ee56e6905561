/*
 * Checks how EventsManager starts and ends a round, and how it keeps its session count and
 * first-launch key in the preferences. Tests make the manager in a bare scene and call its round
 * methods directly, running frames only where startup or elapsed time matters. They compare its
 * fields with the stored values, because the two must change together.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/AssetDatabase.h"
#include "game/match/EventsManager.h"
#include "game/progression/SaveKeys.h"
#include "tests/game/GameFixture.h"

namespace lk {
namespace {

using EventsManagerTest = test::GameTest;

TEST_F(EventsManagerTest, StoredSessionsCountIsReadWithZeroTakenAsOne) {
  struct Case {
    std::optional<int> stored;
    int expected;
  };
  for (Case c : {Case{std::nullopt, 1}, Case{0, 1}, Case{1, 1}, Case{5, 5}}) {
    SetPrefs(nullptr);
    // The key has to be stored before the manager is made, as the count is checked without running
    // a frame. A missing key and a stored 0 must both give 1.
    if (c.stored) Prefs().SetInt(keys::kSessionsCount, *c.stored);
    NewScene();
    auto& em = Make<EventsManager>("EventsManager");
    EXPECT_EQ(em.sessionsCount, c.expected) << "stored " << c.stored.value_or(-1);
  }
}

TEST_F(EventsManagerTest, FirstLaunchShowsTheHintAndWritesTheKeyOnce) {
  AssetDatabase::Instance().SetRoot(std::string(LOOKOUT_SOURCE_DIR) + "/assets");
  // The preferences are not reset between passes, so the key written in the first makes the second
  // an ordinary launch.
  for (bool firstLaunch : {true, false}) {
    NewScene();
    auto& buttons = Make<Animator>("Role Buttons");
    buttons.controller = AssetDatabase::Instance().Get<AnimatorController>("role_buttons");
    auto& em = Make<EventsManager>("EventsManager");
    em.buttonSelectionAnim = &buttons;
    // Making the manager does not write the key; the first frame does. The animator must therefore
    // be assigned before that frame.
    EXPECT_EQ(Prefs().HasKey(keys::kFirstTime), !firstLaunch);
    Frames(1);
    EXPECT_EQ(Prefs().GetInt(keys::kFirstTime), 1);
    EXPECT_EQ(buttons.GetBool("isFirstTime"), firstLaunch);
    EXPECT_EQ(em.sessionsCount, 1);
  }
}

TEST_F(EventsManagerTest, FirstEndRunsTheSequenceAndASecondOnlyRaisesItsEvent) {
  auto& em = Make<EventsManager>("EventsManager");
  Frames(1);
  int wins = 0, ends = 0;
  int owner = 0;
  em.OnWinGame.Add(Callback(&owner, [&] {
    ++wins;
    EXPECT_FALSE(em.hasGameEnded);  // subscribers run before the guard is set
  }));
  em.OnGameEnd.Add(Callback(&owner, [&] { ++ends; }));
  em.StartGame();
  Frames(30);
  em.Win();
  EXPECT_TRUE(em.hasGameEnded);
  EXPECT_FALSE(em.hasRoundStarted);
  EXPECT_EQ(em.sessionsCount, 2);
  EXPECT_EQ(Prefs().GetInt(keys::kSessionsCount), 2);
  // Win has already ended the round, so neither call may run the end sequence again: OnGameEnd
  // stays at one call and the session count at 2, in memory and in the store.
  em.GameOver();
  em.Lose();
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(em.sessionsCount, 2);
  EXPECT_EQ(Prefs().GetInt(keys::kSessionsCount), 2);
}

TEST_F(EventsManagerTest, LevelTimerRunsOnlyDuringTheRound) {
  auto& em = Make<EventsManager>("EventsManager");
  Frames(10, 0.1f);
  EXPECT_FLOAT_EQ(em.levelTimer, 0.0f);
  em.StartGame();
  Frames(10, 0.1f);
  EXPECT_NEAR(em.levelTimer, 1.0f, 1e-4f);
  em.Lose();
  // Ten more frames of 0.1 s would bring the timer to 2.0 if it still ran; it must stop at 1.0
  // without being reset.
  Frames(10, 0.1f);
  EXPECT_NEAR(em.levelTimer, 1.0f, 1e-4f);
}

TEST_F(EventsManagerTest, EndBeforeAnyStartAlsoEndsTheRound) {
  auto& em = Make<EventsManager>("EventsManager");
  // Without StartGame or a single frame, the end must still set the guard and store the count,
  // raised from 1 to 2.
  em.GameOver();
  EXPECT_TRUE(em.hasGameEnded);
  EXPECT_EQ(Prefs().GetInt(keys::kSessionsCount), 2);
}

}  // namespace
}  // namespace lk
