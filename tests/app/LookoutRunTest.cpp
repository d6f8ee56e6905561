// The lookout binary from the outside: command line, headless runs, scripts, exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;

using test::LookoutRunTest;
using test::RunResult;

// Expectations that hold print nothing, so stdout carries just the 13 prints that come before
// quit, in script order. The print after quit must leave no line, which shows quit drops the rest
// of the script. Count Wall goes from 1 to 2 once Wall 2 is activated, so a switched-off wall is
// not counted.
TEST_F(LookoutRunTest, ScriptPrintsValuesAsAskedAndQuitExitsZero) {
  RunResult r = RunScript(R"(# values of every kind
frames 2
print @Player.position
print @Main Camera.euler
print @Wall 2.active
print count Wall
print BoxCollider@Wall 1.size
print CharacterController@Player.radius
print BoxCollider.isTrigger
print prefs CASH_AMOUNT
set prefs CASH_AMOUNT 25
print prefs CASH_AMOUNT
set prefs RATE 0.05
print prefs RATE
set prefs NAME Ann Lee
print prefs NAME
set @Player.position 3 0 -2      # a character mover is placed, not swept
print @Player.position
set CharacterController.radius 0.25
expect CharacterController@Player.radius == 0.25
set @Wall 2.active true
expect count Wall == 2
expect @Player.position == [3, 0, -2]
press Survivor                   # its button hides the door
print @Door.active
quit
print count Wall
)");
  // A failed expect inside the script also ends the run with code 1, so this check covers the
  // script's own expects. The stderr text names the line that failed.
  EXPECT_EQ(r.code, 0) << r.err;
  // ElementsAre wants these lines in this order and no others. Vectors print with four decimals,
  // single numbers as short as they go (0.4, 0.05), and a key not yet written prints as (absent)
  // and not as 0.
  EXPECT_THAT(r.lines(),
              ElementsAre("@Player.position = (1.0000, 0.0000, 2.5000)",
                          "@Main Camera.euler = (60.0000, 0.0000, 0.0000)", "@Wall 2.active = false",
                          "count Wall = 1", "BoxCollider@Wall 1.size = (1.0000, 1.0000, 1.0000)",
                          "CharacterController@Player.radius = 0.4", "BoxCollider.isTrigger = false",
                          "prefs CASH_AMOUNT = (absent)", "prefs CASH_AMOUNT = 25", "prefs RATE = 0.05",
                          "prefs NAME = Ann Lee", "@Player.position = (3.0000, 0.0000, -2.0000)",
                          "@Door.active = false"));
}

// Two kinds of failure share one table: lines that parse but fail when reached, and lines that do
// not parse. Both exit with 1, so stdout is what tells them apart.
TEST_F(LookoutRunTest, ScriptStopsWithExitOneNamingTheLine) {
  struct Case {
    const char* script;
    std::string message;
    bool printsFirst;  // lines before the bad one ran
  };
  const Case cases[] = {
      {"print count Wall\nexpect count Wall == 3\nprint count Wall\n",
       "script.txt:2: expect failed: count Wall is 1, expected == 3", true},
      {"print count Wall\nprint NoSuchManager.value\n", "script.txt:2: no live NoSuchManager", true},
      {"print count Wall\nprint BoxCollider@Wall 1.sise\n", "script.txt:2: BoxCollider has no field \"sise\"",
       true},
      {"print count Wall\nset @Nobody.position 1 2 3\n", "script.txt:2: no object named \"Nobody\"", true},
      {"print count Wall\npress Survivors\n", "script.txt:2: press: no object named \"Survivors\"", true},
      {"print count Wall\nset @Survivor.active false\npress Survivor\n",
       "script.txt:3: press Survivor: no active", true},
      // A malformed line is found before anything runs.
      {"print count Wall\n\n  jump 3\n", "script.txt:3: unknown command \"jump\"", false},
      {"print count Wall\nwait soon\n", "script.txt:2: expected: wait SECONDS", false},
      {"print count Wall\nexpect count Wall 3\n", "script.txt:2: expected: expect EXPRESSION OP VALUE",
       false},
      {"print count Wall\nprint Player\n", "script.txt:2: expected Type.member", false},
  };
  // Each pass overwrites the same script.txt, which is why every message can begin with that name.
  // The store is shared between passes, so a case that wrote a preference would leave it for the
  // next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RunResult r = RunScript(c.script);
    EXPECT_EQ(r.code, 1);
    // A substring match, because the folder in front of script.txt is different for each test.
    EXPECT_THAT(r.err, HasSubstr(c.message));
    if (c.printsFirst)
      EXPECT_THAT(r.lines(), ElementsAre("count Wall = 1"));
    else
      EXPECT_THAT(r.lines(), IsEmpty());
  }
}

// The last number of goto is the distance that counts as arrival, and what stands before it is the
// object's name, spaces included: "Far Away 1" means within 1 unit of "Far Away".
TEST_F(LookoutRunTest, GotoArrivesOrGivesUpNamingTheLine) {
  // Generator1 is 0.2 units from the player: already there.
  RunResult near = RunScript("goto Generator1 0.5\nprint count Wall\n");
  EXPECT_EQ(near.code, 0) << near.err;
  // With a reach of 0.5 and a gap of 0.2, goto is done without any walking and the script moves on
  // to its print.
  EXPECT_THAT(near.lines(), ElementsAre("count Wall = 1"));

  // Nothing in this scene walks the player, so the far object is never reached.
  RunResult far = RunScript("frames 1\ngoto Far Away 1\nprint count Wall\n");
  EXPECT_EQ(far.code, 1);
  EXPECT_THAT(far.err, HasSubstr("script.txt:2: goto Far Away: gave up after 60 s"));
  EXPECT_THAT(far.lines(), IsEmpty());
}

// SetUp makes the store once per test, not once per run, so both runs here open the same prefs_
// file.
TEST_F(LookoutRunTest, PreferenceWrittenInOneRunIsReadInTheNext) {
  // The quotes keep the # from starting a comment and are not stored themselves, as the second
  // run's print shows. The assert stops the test here, since the reads below mean nothing if the
  // writes failed.
  ASSERT_EQ(RunScript("set prefs BEST 7\nset prefs MOTTO \"keep # watching\"\nquit\n").code, 0);
  RunResult r = RunScript("print prefs BEST\nprint prefs MOTTO\nexpect prefs BEST == 7\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.lines(), ElementsAre("prefs BEST = 7", "prefs MOTTO = keep # watching"));
}

TEST_F(LookoutRunTest, BadSceneFilesExitNonZeroWithFileObjectAndField) {
  // The fixture is readable JSON with one misspelt field, so the message can give the object's
  // path and the component; the cut file further down can only give a position.
  RunResult bad = Run("--headless --frames 1 --scene '" + Fixture("bad_field.json") + "'");
  EXPECT_NE(bad.code, 0);
  EXPECT_THAT(bad.err,
              HasSubstr("bad_field.json: object \"Arena/Wall 3\", component BoxCollider, field \"sise\": "
                        "unknown field"));

  fs::path truncated = dir_ / "truncated.json";
  std::ofstream(truncated) << "{\"objects\": [{\"name\": \"Arena\", ";
  RunResult cut = Run("--headless --frames 1 --scene '" + truncated.string() + "'");
  EXPECT_NE(cut.code, 0);
  EXPECT_THAT(cut.err, HasSubstr(truncated.string() + ":1:"));
  EXPECT_THAT(cut.err, HasSubstr("truncated"));

  // This is a bare scene name and not a path, so the message quotes the name and has no file
  // position.
  RunResult missing = Run("--headless --frames 1 --scene no_such_scene");
  EXPECT_NE(missing.code, 0);
  EXPECT_THAT(missing.err, HasSubstr("no scene \"no_such_scene\""));
}

TEST_F(LookoutRunTest, RunLengthComesFromLimitsScriptOrDemo) {
  // A script that ends without quit runs on to the limit; the limit can also cut a wait short.
  RunResult limited = RunScript("print count Wall\n", "--frames 5");
  // Running into the limit is a normal end, so the code is 0 even though no quit was reached.
  EXPECT_EQ(limited.code, 0) << limited.err;
  // Half a second at 30 frames a second is 15 frames, far short of the 100 seconds waited for. The
  // print is never reached, yet the code stays 0, and stderr names the line the script was still
  // on.
  RunResult cut = RunScript("wait 100\nprint count Wall\n", "--seconds 0.5 --fps 30");
  EXPECT_EQ(cut.code, 0) << cut.err;
  EXPECT_THAT(cut.lines(), IsEmpty());
  EXPECT_THAT(cut.err, HasSubstr("script.txt:1:"));

  // Neither script nor limits: a short demo.
  RunResult demo = Run("--headless --seed 3 --scene '" + Fixture("arena.json") + "'");
  EXPECT_EQ(demo.code, 0) << demo.err;
  EXPECT_THAT(demo.out, HasSubstr("Headless demo ended after 600 frames"));

  // Headless has no frames to capture: a warning, and the run goes on.
  RunResult shot = RunScript("screenshot out.png\nprint count Wall\n");
  // The skipped screenshot must not count as a script failure: the code stays 0 and the print on
  // the next line still runs.
  EXPECT_EQ(shot.code, 0) << shot.err;
  EXPECT_THAT(shot.err, HasSubstr("screenshot out.png skipped"));
  EXPECT_THAT(shot.lines(), ElementsAre("count Wall = 1"));
}

// The demo ./scripts/run plays without a display: a round through the real buttons,
// told in a player's words whichever way the agents' play ends it.
// On a first launch (a store with nothing in it), as scripts/run plays it on a new
// player's machine: the survivor's teaching card must not hold the demo's round.
TEST_F(LookoutRunTest, DemoRoundTellsHowItWent) {
  // SetUp has already written a store with both cards seen, so it has to be removed before the
  // run.
  ForgetTeaching();
  RunResult r = Run("--headless --seed 4 --region US --script assets/scripts/demo.txt");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  // The patterns leave the counts and the outcome open, so a change in how the agents play does
  // not break the test. Each must match its whole line, so "5 of 4" generators would fail.
  EXPECT_THAT(r.lines(),
              ElementsAre("You tap SURVIVOR on the start screen and play a survivor.",
                          MatchesRegex("Generators switched on: [0-4] of 4"),
                          MatchesRegex("Impostors caught: [0-2] of 2 \\([0-2] by you\\)"),
                          MatchesRegex("Outcome: (SURVIVORS WIN!|DEFEAT)"), MatchesRegex("Earnings: [0-9]+"),
                          MatchesRegex("Wallet: [0-9]+, next level: [0-9]+")));
  // The script's print writes "expression = value", so " = " anywhere in the output would mean a
  // raw print got into the demo.
  EXPECT_THAT(r.out, Not(HasSubstr(" = "))) << "no internal Name.field = value lines";
}

TEST_F(LookoutRunTest, BadCommandLineValuesAreRefused) {
  // Each entry spoils one option: a zero rate, an unknown platform, an unknown language, a missing
  // folder, a missing script.
  for (const std::string& args :
       {std::string("--headless --fps 0"), std::string("--headless --platform amiga"),
        std::string("--headless --language english --frames 1"),
        std::string("--headless --assets /no/such/dir"),
        std::string("--headless --script /no/such/script.txt")}) {
    SCOPED_TRACE(args);
    RunResult r = Run(args);
    // Neither the code nor the wording is pinned, just that the run fails and says something on
    // stderr.
    EXPECT_NE(r.code, 0);
    EXPECT_THAT(r.err, Not(IsEmpty()));
  }
}

}  // namespace
}  // namespace lk
