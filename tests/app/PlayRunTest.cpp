// The script's `play`: bots that play the shipped scene's round out through the
// joystick alone, end with one parseable line, play the same twice for a seed and
// refuse to play a side the player is not on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "app/Automation.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "tests/app/LookoutRun.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

using ::testing::HasSubstr;

// The lines that start with "play:".
std::vector<std::string> PlayLines(const test::RunResult& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines())
    if (l.rfind("play:", 0) == 0) out.push_back(l);
  return out;
}

class PlayRunTest : public test::LookoutRunTest {
 protected:
  // A round of the shipped scene on level 1, from a fresh store (a won round raises the
  // stored level, and the next level plays differently), with the clock cut to `seconds`
  // once the side is picked (the pick sets the side's round length).
  test::RunResult Play(int seed, const std::string& side, const std::string& strategy, int seconds = 20) {
    FreshStore();
    return Run("--headless --seed " + std::to_string(seed) + " --script '" +
               WriteScript("frames 1\npress " + side + "\nset UIManager.timer " + std::to_string(seconds) +
                           "\nplay " + strategy + "\nquit\n") +
               "'");
  }
};

TEST_F(PlayRunTest, IdleEndsTheRoundOnEitherSideWithOneWellFormedLine) {
  const std::regex form(
      "play: side=(survivor|impostor) strategy=idle result=(win|lose|gameover) how=([a-z]+) "
      "time=[0-9]+\\.[0-9]{2} "
      "generators=(-|[0-9]+\\.[0-9]{2}(,[0-9]+\\.[0-9]{2})*) kills=[0-9]+ caught=[0-9]+");
  // What each end screen may be put down to, per side.
  const struct {
    const char* side;
    const char* word;
    const char* win;
    const char* lose;
    const char* gameover;
  } sides[] = {
      {"Survivor", "survivor", "teleporter|caught", "clock", "killed"},
      {"Impostor", "impostor", "kills|clock", "generators", "caged"},
  };
  for (const auto& s : sides) {
    for (int seed : {1, 2}) {
      SCOPED_TRACE(std::string(s.side) + " seed " + std::to_string(seed));
      test::RunResult r = Play(seed, s.side, "idle");
      ASSERT_EQ(r.code, 0) << r.err;
      std::vector<std::string> lines = PlayLines(r);
      ASSERT_EQ(lines.size(), 1u) << r.out;
      std::smatch m;
      ASSERT_TRUE(std::regex_match(lines[0], m, form)) << lines[0];
      EXPECT_EQ(m[1], s.word);
      const std::string allowed = m[2] == "win" ? s.win : m[2] == "lose" ? s.lose : s.gameover;
      EXPECT_TRUE(std::regex_match(m[3].str(), std::regex(allowed))) << lines[0];
    }
  }
}

TEST_F(PlayRunTest, TheSameSeedPlaysTheSameRound) {
  // One seed a side: the arm64 check plays sixteen more seeded rounds on two processors.
  const struct {
    const char* side;
    const char* strategy;
    int seed;
  } rounds[] = {{"Survivor", "survivor", 3}, {"Impostor", "impostor", 8}};
  for (const auto& round : rounds) {
    SCOPED_TRACE(std::string(round.side) + " seed " + std::to_string(round.seed));
    test::RunResult first = Play(round.seed, round.side, round.strategy);
    test::RunResult second = Play(round.seed, round.side, round.strategy);
    ASSERT_EQ(first.code, 0) << first.err;
    std::vector<std::string> a = PlayLines(first), b = PlayLines(second);
    ASSERT_EQ(a.size(), 1u) << first.out;
    EXPECT_THAT(a[0], HasSubstr("strategy=bot"));
    EXPECT_EQ(a, b);
  }
}

TEST_F(PlayRunTest, PlayRefusesWhatItCannotPlay) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"play hunter\n", "script.txt:1: expected: play survivor|impostor|idle"},
      {"play\n", "script.txt:1: expected: play survivor|impostor|idle"},
      {"frames 1\nplay idle\n",
       "script.txt:2: play idle: no side picked yet: press Survivor or press Impostor"},
      {"frames 1\npress Impostor\nplay survivor\n", "script.txt:3: play survivor: the player is an impostor"},
      {"frames 1\npress Survivor\nplay impostor\n", "script.txt:3: play impostor: the player is a survivor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    test::RunResult r = Run("--headless --seed 1 --script '" + WriteScript(c.script) + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_TRUE(PlayLines(r).empty()) << r.out;
  }
  // A first launch: the pick brings the survivor's card up, holding the round.
  ForgetTeaching();
  test::RunResult r =
      Run("--headless --seed 1 --script '" + WriteScript("frames 1\npress Survivor\nplay idle\n") + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("script.txt:3: play idle: a teaching card holds the round: press it first"));
}

// In one process, so every frame can be watched: the player moves only as far as its
// own character mover took it, apart from the game's own jump back to the prop spot
// when an impostor leaves its disguise.
using PlayInProcessTest = test::GameSceneTest;

TEST_F(PlayInProcessTest, BotsMoveThePlayerOnlyThroughTheMover) {
  for (const std::string side : {"Survivor", "Impostor"}) {
    SCOPED_TRACE(side);
    NewScene();
    Rng().Seed(4);
    LoadGame();
    automation::Script script;
    std::string error;
    ASSERT_TRUE(automation::ParseScript("press " + side + "\nset UIManager.timer 20\nplay " +
                                            (side == "Survivor" ? "survivor" : "impostor") + "\n",
                                        "play.txt", script, error))
        << error;
    Automation run(std::move(script));
    std::ostringstream out;
    run.out = &out;
    int frames = 0, moving = 0;
    // The first call picks the side (the game may place the player for the round);
    // from then on everything between two frames' ends is checked, the bot's turn included.
    Automation::Status status = run.BeforeFrame(*world);
    while (status == Automation::Status::Running && frames < 60 * 30) {
      // A killed player is gone until the round's end is told: those frames step unwatched.
      Controls* me = Ui().player.get();
      const bool watched = me && me->gameObject().activeInHierarchy();
      const Vec3 before = watched ? me->transform().position() : Vec3(0.0f);
      GameObject* prop = watched ? me->spawnedProp.get() : nullptr;
      const Vec3 propAt = prop ? prop->transform().position() : Vec3(0.0f);
      if (frames > 0) status = run.BeforeFrame(*world);
      if (status != Automation::Status::Running) break;
      world->Step(1.0f / 60.0f);
      run.AfterFrame(*world);
      ++frames;
      Controls* after = Ui().player.get();
      if (!watched || !after || !after->gameObject().activeInHierarchy()) continue;
      const Vec3 now = after->transform().position();
      const Vec3 moved = after->controller->velocity() * (1.0f / 60.0f);
      if (Magnitude(moved) > 0) ++moving;
      if (prop && !after->spawnedProp.get()) {
        EXPECT_NEAR(now.x, propAt.x, 1e-4f) << "frame " << frames;
        EXPECT_NEAR(now.z, propAt.z, 1e-4f) << "frame " << frames;
      } else {
        EXPECT_LT(Distance(now, before + moved), 1e-4f) << "frame " << frames;
      }
    }
    if (status == Automation::Status::Running) status = run.BeforeFrame(*world);
    ASSERT_EQ(status, Automation::Status::Finished) << run.failure();
    EXPECT_GT(moving, 10) << "the bot walked";
    EXPECT_THAT(out.str(), HasSubstr("play: side="));
    EXPECT_FALSE(Input::Of(*world)->axisOverride().has_value()) << "the joystick is released at the end";
  }
}

}  // namespace
}  // namespace lk
