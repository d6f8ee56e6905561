// scripts/components.json is what `lookout --describe` prints; the components' defaults the
// generator scripts compare with and docs/COMPONENTS.md are written from it (and checked
// against it by scripts/check_generated), so this keeps them all at the classes' values.
#include <set>
#include <sstream>

#include "tests/app/LookoutRun.h"

namespace lk::test {
namespace {

class Describe : public LookoutRunTest {};

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.insert(l);
  return lines;
}

TEST_F(Describe, CommittedOutputMatchesTheBinary) {
  const RunResult r = Run("--describe");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  const std::string committed = Slurp(std::string(LOOKOUT_SOURCE_DIR) + "/scripts/components.json");
  if (r.out == committed) return;
  // One field to a line: name the lines each side has and the other lacks.
  const std::set<std::string> now = Lines(r.out), before = Lines(committed);
  std::string report;
  for (const std::string& line : before)
    if (!now.count(line)) report += "\n  committed: " + line;
  for (const std::string& line : now)
    if (!before.count(line)) report += "\n  binary:    " + line;
  ADD_FAILURE() << "scripts/components.json is not what `lookout --describe` prints (run scripts/describe "
                   "after building, and commit what it rewrites):"
                << (report.empty() ? "\n  the same lines in another order" : report);
}

}  // namespace
}  // namespace lk::test
