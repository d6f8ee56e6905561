// The development log's limits: quoted outside values are cut, and one launch writes at
// most its cap to the file and standard error, with a line saying what was left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "support/TempFolder.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

TEST(LogTest, QuotedValuesAreCutWithTheirLengthAndShowNoControlCharacters) {
  struct Case {
    std::string text;
    size_t max;
    std::string quoted;
  };
  const Case cases[] = {
      {"3-1", 80, "\"3-1\""},
      {"", 80, "\"\""},
      {std::string(80, 'x'), 80, "\"" + std::string(80, 'x') + "\""},
      {std::string(40000, 'x'), 80, "\"" + std::string(80, 'x') + "...\" (40000 bytes)"},
      {"a\nb\r\x1b"
       "c",
       80, "\"a?b??c\""},
      // A cut never splits a character: "é" is two bytes.
      {"ab\xc3\xa9z", 3, "\"ab...\" (5 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(Log::Quote(c.text, c.max), c.quoted);
  }
}

class LogCapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ResetLaunchCap();
    // Standard error is capped too; keep the test's own output quiet.
    Log::SetEchoLevel(LogLevel::Error, false);
    ASSERT_TRUE(Log::OpenFile(path_));
  }
  void TearDown() override {
    Log::OpenFile("");
    Log::ResetLaunchCap();
    Log::SetEchoLevel(LogLevel::Warning, true);
  }
  std::string Contents() const {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  support::TempFolder temp_{"lookout-log-cap"};
  std::string path_ = temp_.File("log.txt");
};

TEST_F(LogCapTest, LinesPastTheCapAreDroppedAndCountedAndSinksStillSeeThem) {
  Log::SetLaunchCap(1000, 1000);
  LogCapture capture;
  for (int i = 0; i < 5000; ++i) Log::Warningf("line {:04}", i);  // 10 bytes each, with its newline
  Log::OpenFile("");
  const std::string text = Contents();
  EXPECT_LT(text.size(), 1200u);
  EXPECT_NE(text.find("line 0099\n"), std::string::npos);
  EXPECT_EQ(text.find("line 0100"), std::string::npos);
  EXPECT_NE(text.find("log: this launch has written 100 lines (1000 bytes); later lines are dropped\n"),
            std::string::npos);
  EXPECT_NE(text.find("log: 4900 more lines (49000 bytes) dropped this launch\n"), std::string::npos);
  EXPECT_EQ(capture.lines().size(), 5000u);
}

TEST_F(LogCapTest, TheLineCapHoldsForShortLinesAndALongLineIsCut) {
  Log::SetLaunchCap(1u << 20, 3);
  Log::Info(std::string(100000, 'y'));
  for (int i = 0; i < 10; ++i) Log::Info("z");
  Log::OpenFile("");
  std::istringstream in(Contents());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(Log::kMaxLineBytes, 'y') + "... (100000 bytes)");
  EXPECT_EQ(lines[1], "z");
  EXPECT_EQ(lines[3], "log: this launch has written 3 lines (2023 bytes); later lines are dropped");
  EXPECT_EQ(lines[4], "log: 8 more lines (16 bytes) dropped this launch");
}

}  // namespace
}  // namespace lk
