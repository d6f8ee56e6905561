// Whole-number arguments from outside text: read as atoi reads them, but clamped to an
// int with a warning instead of converted past it.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/CheckedNumbers.h"
#include "engine/core/Log.h"

namespace lk {
namespace {

TEST(CheckedNumbersTest, IntArgumentsReadLikeAtoiAndClampWithAWarning) {
  constexpr int kTop = std::numeric_limits<int>::max(), kBottom = std::numeric_limits<int>::min();
  struct Case {
    const char* text;
    int value;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"1", 1, ""},
      {" -1", -1, ""},
      {"+7 hats", 7, ""},
      {"2147483647", kTop, ""},
      {"-2147483648", kBottom, ""},
      {"2147483648", kTop, "Step: \"2147483648\" is beyond an int; read as 2147483647"},
      {"-99999999999999999999999", kBottom,
       "Step: \"-99999999999999999999999\" is beyond an int; read as -2147483648"},
      {"", 0, "Step: \"\" is not a whole number; read as 0"},
      {"right", 0, "Step: \"right\" is not a whole number; read as 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    EXPECT_EQ(IntArgument(c.text, "Step"), c.value);
    if (*c.warning)
      EXPECT_TRUE(log.Contains(c.warning));
    else
      EXPECT_TRUE(log.lines().empty());
  }
}

}  // namespace
}  // namespace lk
