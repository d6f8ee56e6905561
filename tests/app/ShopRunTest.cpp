// The shop through the binary, as a player uses it: taps only, and a second launch on
// the same store.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PreferencesStore.h"
#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

class ShopRunTest : public test::LookoutRunTest {
 protected:
  test::RunResult Play(const std::string& script) {
    test::RunResult r = Run("--headless --seed 3 --script '" + WriteScript(script) + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return r;
  }
  static bool Has(const test::RunResult& r, const std::string& line) {
    for (const std::string& l : r.lines())
      if (l == line) return true;
    return false;
  }
};

TEST_F(ShopRunTest, AHatBoughtWithTapsIsStillWornAtTheNextLaunch) {
  {
    auto store = PreferencesStore::Open(prefs_);
    ASSERT_TRUE(store->SetInt("CASH_AMOUNT", 700));
  }
  const std::string printKeys =
      "print prefs CASH_AMOUNT\nprint prefs HATS_9\nprint prefs HAT_INDEX\nprint count Untagged\n";
  test::RunResult first = Play(
      "frames 2\npress Shop\nframes 1\npress Hats Tab\nframes 1\npress Hat Item 4\nframes 1\n"
      "print Cosmetic@Hat Item 4.price\npress Buy\nframes 1\n"
      // 400 left: hat 9 costs 600, so the tap only shows the notice.
      "print Cosmetic@Hat Item 9.price\npress Hat Item 9\nframes 1\n" +
      printKeys + "press Buy\nframes 1\n" + printKeys + "press Close\nframes 1\nquit\n");
  ASSERT_TRUE(Has(first, "Cosmetic@Hat Item 4.price = 300")) << first.out;
  ASSERT_TRUE(Has(first, "Cosmetic@Hat Item 9.price = 600")) << first.out;
  EXPECT_TRUE(Has(first, "prefs CASH_AMOUNT = 400")) << first.out;
  EXPECT_TRUE(Has(first, "prefs HAT_INDEX = 4")) << first.out;
  EXPECT_TRUE(Has(first, "prefs HATS_9 = (absent)")) << first.out;
  // The same keys before and after the tap; one object more, the notice.
  std::vector<std::string> before, after, counts;
  for (const std::string& l : first.lines()) {
    if (l.rfind("prefs ", 0) == 0) (before.size() < 3 ? before : after).push_back(l);
    if (l.rfind("count Untagged = ", 0) == 0) counts.push_back(l.substr(17));
  }
  ASSERT_EQ(after.size(), 3u) << first.out;
  EXPECT_EQ(before, after);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(std::stoi(counts[1]), std::stoi(counts[0]) + 1) << first.out;

  test::RunResult second = Play("frames 2\nprint @Player/Hats/Hat 4.active\nprint prefs CASH_AMOUNT\nquit\n");
  EXPECT_TRUE(Has(second, "@Player/Hats/Hat 4.active = true")) << second.out;
  EXPECT_TRUE(Has(second, "prefs CASH_AMOUNT = 400")) << second.out;
}

}  // namespace
}  // namespace lk
