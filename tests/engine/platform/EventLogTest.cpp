/*
 * Exercises the process-wide event log through its file and through captures. Events written
 * between Open and Close are read back from disk as JSON lines, while an EventLogCapture collects
 * events in memory with no file involved. Because the log is shared state, the fixture closes it
 * after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/EventLog.h"
#include "support/TempFolder.h"

namespace lk {
namespace {
namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::vector<std::string> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PlatformEventLogTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the log is closed before temp_ goes away.
  void TearDown() override { EventLog::Close(); }
  support::TempFolder temp_{"lookout-events"};
  fs::path dir_ = temp_.path();
  // Nothing here creates the logs folder, so Open has to. The paths are built from temp_, which
  // must stay declared first.
  fs::path path_ = dir_ / "logs" / "events.jsonl";
};

TEST_F(PlatformEventLogTest, EachEventIsOneCompactLineInKeyOrderFlushedAtOnce) {
  ASSERT_TRUE(EventLog::Open(path_.string()));
  nlohmann::ordered_json first = {{"service", "analytics"}, {"name", "level_start"}, {"level", 3}};
  // Added out of alphabetical order, so a writer that sorted keys would put alpha before zeta and
  // fail.
  first["zeta"] = "z";
  first["alpha"] = 0.5;
  EventLog::Write(first);
  // Read before closing: a process that dies after this line must still leave it behind.
  EXPECT_THAT(
      ReadLines(path_),
      ElementsAre(R"({"service":"analytics","name":"level_start","level":3,"zeta":"z","alpha":0.5})"));

  // The byte 0xff is not valid UTF-8, on which a default nlohmann dump throws; the log must still
  // write the line.
  EventLog::Write({{"name", "player"}, {"text", "Grüße \"q\"\n"}, {"bad", std::string("a\xff")}});
  EventLog::Close();
  EventLog::Write({{"name", "after close"}});

  std::vector<std::string> lines = ReadLines(path_);
  ASSERT_EQ(lines.size(), 2u);
  nlohmann::ordered_json second = nlohmann::ordered_json::parse(lines[1]);
  std::vector<std::string> keys;
  for (const auto& [key, value] : second.items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("name", "text", "bad"));
  EXPECT_EQ(second["text"], "Grüße \"q\"\n");
  EXPECT_EQ(second["bad"], "a\xEF\xBF\xBD");  // the invalid byte becomes U+FFFD
}

TEST_F(PlatformEventLogTest, OpeningStartsANewLogAndAFailedOpenIsReported) {
  ASSERT_TRUE(EventLog::Open(path_.string()));
  EventLog::Write({{"name", "old run"}});
  ASSERT_TRUE(EventLog::Open(path_.string()));
  EventLog::Write({{"name", "new run"}});
  EXPECT_THAT(ReadLines(path_), ElementsAre(R"({"name":"new run"})"));

  LogCapture log;
  // A folder cannot be opened as a file. The failed call also leaves the earlier log closed.
  EXPECT_FALSE(EventLog::Open(dir_.string()));
  EXPECT_FALSE(EventLog::IsOpen());
  EXPECT_TRUE(log.Contains("Event log: cannot open " + dir_.string() + " for writing"));
}

TEST_F(PlatformEventLogTest, CapturesSeeEventsWithoutAFileAndStopWhenGone) {
  EventLogCapture outer;
  {
    EventLogCapture inner;
    EventLog::Write({{"service", "ads"}, {"name", "ad_show"}});
    EventLog::Write({{"service", "device"}, {"name", "vibrate"}, {"ms", 40}});
    EXPECT_EQ(inner.events().size(), 2u);
    ASSERT_EQ(inner.Named("vibrate").size(), 1u);
    EXPECT_EQ(inner.Named("vibrate")[0]["ms"], 40);
  }
  EventLog::Write({{"name", "later"}});
  EXPECT_EQ(outer.events().size(), 3u);
}

}  // namespace
}  // namespace lk
