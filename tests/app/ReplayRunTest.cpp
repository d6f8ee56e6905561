// Replays through the binary: a scripted round recorded with --record plays back headless to
// the same event lines and end without touching the player's store, and damaged replays or
// replays of another build are refused before anything runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using nlohmann::json;
using test::RunResult;
using ::testing::HasSubstr;

// Run changes to the source tree before it starts the binary, so files are passed by their place
// in the test's folder; a bare name would land among the sources.
class ReplayRunTest : public test::LookoutRunTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The temporary stream closes at the end of its statement, so the file is complete before its
  // path is handed to a run.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return Path(name);
  }
};

// The first half compares a recorded round with its replay; the second half alters the recorded
// end, one field at a time, and expects the replay to notice.
TEST_F(ReplayRunTest, ARecordedScriptedRoundPlaysBackToTheSameEventsAndEndAndLeavesTheStoreAlone) {
  // The script's presses and writes, its joystick and its bot all go into the replay; the
  // round ends on the clock.
  const RunResult rec = Run("--headless --seed 5 --events '" + Path("rec.jsonl") + "' --record '" +
                            Path("round.json") + "' --script '" +
                            WriteScript("frames 1\npress Survivor\nset UIManager.timer 3\naxis 1 0.5\n"
                                        "wait 1\naxis off\nplay idle\nframes 30\nquit\n") +
                            "'");
  ASSERT_EQ(rec.code, 0) << rec.err;
  // One second on the joystick and then an idle bot leave the 3 second timer to run out, which is
  // a survivor's loss by the clock.
  ASSERT_THAT(rec.out, HasSubstr("result=lose how=clock"));
  const std::string recorded = Slurp(Path("rec.jsonl"));
  // Guards the comparison further down: two empty event files would also be equal.
  ASSERT_THAT(recorded, HasSubstr("level_start"));
  // Taken after the recording has paid its earnings and before the replay starts, so any write by
  // the replay would show as a difference.
  const std::string store = Slurp(prefs_);

  // No seed, script or scene is passed, since the replay file carries what the round needs.
  const RunResult play =
      Run("--headless --events '" + Path("play.jsonl") + "' --replay '" + Path("round.json") + "'");
  ASSERT_EQ(play.code, 0) << play.err;
  EXPECT_THAT(play.out, HasSubstr("the same end as recorded"));
  EXPECT_EQ(Slurp(Path("play.jsonl")), recorded);
  // The replay kept its store in memory: the round's earnings were not paid a second time.
  EXPECT_TRUE(Slurp(prefs_) == store);

  // A replay whose recorded end is not what the run reaches says what differs.
  const json doc = json::parse(Slurp(Path("round.json")));
  // Makes sure the end holds a position as a list, so that the player case below changes its value
  // and not its shape.
  ASSERT_TRUE(doc["end"]["player"].is_array());
  const struct {
    const char* field;
    json value;
    const char* mention;
  } ends[] = {
      {"prefs", json{{"CASH_AMOUNT", 123456}}, "CASH_AMOUNT=123456"},
      {"eventLines", 1, "where the recording had 1"},
      {"player", json::array({0.5, 0, 0.5}), "where the recording ended at (0.5, 0, 0.5)"},
  };
  // Steps and input stay as recorded, so the round plays out in full and differs only when its end
  // is compared. Each pass starts from a new copy of doc, so one change never hides another.
  for (const auto& e : ends) {
    SCOPED_TRACE(e.field);
    json changed = doc;
    changed["end"][e.field] = e.value;
    const RunResult off = Run("--headless --replay '" + Write("off.json", changed.dump()) + "'");
    // Code 1 means the replay ran and ended differently; a replay refused before it runs gives 2,
    // as the next test checks.
    EXPECT_EQ(off.code, 1);
    EXPECT_THAT(off.err, HasSubstr("differs from the recording"));
    EXPECT_THAT(off.err, HasSubstr(e.mention));
  }
}

TEST_F(ReplayRunTest, OtherVersionsAndDamagedReplaysAreRefusedNamingWhatIsWrong) {
  // Records a short valid replay that has both steps and input, because the cases below edit or
  // build on those lists. If this run fails there is nothing to damage, hence the assert.
  ASSERT_EQ(RunScript("frames 2\naxis 0 1\nframes 2\nset prefs REPLAY_PROBE 3\nquit\n",
                      "--record '" + Path("good.json") + "'")
                .code,
            0);
  // The raw text is kept beside the parsed form because the truncated case needs half a file,
  // which a JSON value cannot express.
  const std::string good = Slurp(Path("good.json"));
  const json base = json::parse(good);
  ASSERT_EQ(base["version"], BuildVersion());
  // Applies one change to a fresh copy of the good replay and returns its text, so each case is
  // wrong in one place and the refusal can be tied to it.
  auto with = [&](const std::function<void(json&)>& change) {
    json doc = base;
    change(doc);
    return doc.dump();
  };
  struct Case {
    std::string text;
    std::string mention;
  };
  const Case cases[] = {
      {with([](json& d) { d["version"] = "0.0.1+other"; }),
       std::string("recorded by build version 0.0.1+other, but this is version ") + BuildVersion()},
      {good.substr(0, good.size() / 2), "truncated"},
      {"", "truncated"},
      {"[1, 2]", "not a replay"},
      {with([](json& d) { d["replay"] = 2; }), "format 2 is not the format this build reads"},
      {with([](json& d) { d["seed"] = "seven"; }), "field \"seed\": expected a whole number"},
      {with([](json& d) { d["seed"] = -1; }), "field \"seed\": expected a whole number"},
      {with([](json& d) { d["fps"] = 0; }), "field \"fps\""},
      {with([](json& d) { d.erase("steps"); }), "field \"steps\": missing"},
      {with([](json& d) { d["steps"] = json::object(); }), "field \"steps\": expected a list"},
      {with([](json& d) { d["steps"][0][0] = 5; }), "a step is from 0 to 1 second"},
      {with([](json& d) {
         // Frame 0 at the front keeps the list in frame order, so the number in place of a key
         // name is the only thing wrong.
         d["input"].insert(d["input"].begin(), json{0, "key", 5, true});
       }),
       "expected a key name"},
      {with([](json& d) {
         d["input"].insert(d["input"].begin(), json{0, "jump"});
       }),
       "unknown input \"jump\""},
      {with([](json& d) {
         // Frame 1073741824 goes at the back, where the order still holds, so it is the size of
         // the frame number that gets refused.
         d["input"].push_back({1u << 30, "axis off"});
       }),
       "expected at most"},
      {with([](json& d) {
         // The recorded joystick change comes after two frames, so an entry for frame 3 placed
         // ahead of it breaks the ascending order.
         d["input"].insert(d["input"].begin(), json{3, "axis off"});
       }),
       "out of frame order"},
      {with([](json& d) { d["prefs"]["CASH_AMOUNT"] = json::array(); }), "field \"prefs.CASH_AMOUNT\""},
      {with([](json& d) { d["device"]["offline"] = "no"; }),
       "device field \"offline\": expected true or false"},
      {with([](json& d) { d["end"]["frames"] = 1; }), "the steps hold"},
      {with([](json& d) { d["scene"] = "nowhere"; }), "the scene \"nowhere\" it was recorded in is not"},
  };
  for (const Case& c : cases) {
    // Traces the expected words and not the text, which for most cases is a whole replay.
    SCOPED_TRACE(c.mention);
    const RunResult r = Run("--headless --replay '" + Write("bad.json", c.text) + "'");
    // Code 2 stands for every refusal here, whether the file is cut short, from another build or
    // holds a bad field, so the mention is what tells the cases apart.
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.mention));
  }
  // The replay itself is valid; RunScript adds a --script of its own, and that pairing is what
  // must be refused.
  const RunResult both = RunScript("quit\n", "--replay '" + Path("good.json") + "'");
  EXPECT_EQ(both.code, 2);
  EXPECT_THAT(both.err, HasSubstr("takes no --script"));
}

}  // namespace
}  // namespace lk
