// The script's `role` command through the binary: an agent named before the draw of the
// shipped game scene gets that role whatever the seed, and the rest is drawn as usual.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/app/LookoutRun.h"

namespace lk {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

class RoleRunTest : public test::LookoutRunTest {
 protected:
  // Runs the script lines `before`, then plays `side`; the agents that are impostors after the draw.
  std::set<std::string> Impostors(int seed, const std::string& side, const std::string& before = "") {
    test::RunResult r = Run("--headless --seed " + std::to_string(seed) + " --script '" +
                            WriteScript(before + "frames 1\npress " + side +
                                        "\nframes 1\nprint Controls@#AI.isImpostor\nquit\n") +
                            "'");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string prefix = "Controls@", impostor = ".isImpostor = true";
    std::set<std::string> out;
    int agents = 0;
    for (const std::string& line : r.lines()) {
      if (line.rfind(prefix, 0) != 0) continue;
      ++agents;
      if (line.ends_with(impostor))
        out.insert(line.substr(prefix.size(), line.size() - prefix.size() - impostor.size()));
    }
    EXPECT_EQ(agents, 8) << r.out;
    return out;
  }
};

TEST_F(RoleRunTest, NamedAgentsKeepTheirRoleAndTheRestIsDrawn) {
  for (int seed : {1, 5, 42}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::set<std::string> drawn = Impostors(seed, "Survivor");
    ASSERT_EQ(drawn.size(), 2u);
    // One agent this seed leaves a survivor and one it makes an impostor, swapped by name.
    std::string chosen;
    for (int i = 1; i <= 8 && chosen.empty(); ++i)
      if (!drawn.count("AI " + std::to_string(i))) chosen = "AI " + std::to_string(i);
    const std::string spared = *drawn.begin();
    const std::string roles = "role " + chosen + " impostor\nrole " + spared + " survivor\n";

    std::set<std::string> against = Impostors(seed, "Survivor", roles);
    EXPECT_EQ(against.size(), 2u) << "a survivor still faces two impostors";
    EXPECT_TRUE(against.count(chosen));
    EXPECT_FALSE(against.count(spared));
    EXPECT_THAT(Impostors(seed, "Impostor", roles), UnorderedElementsAre(chosen))
        << "the impostor's one partner";
  }
}

TEST_F(RoleRunTest, RoleRefusesWhatTheDrawWouldIgnore) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"role AI 3 traitor\n", "script.txt:1: expected: role OBJECT impostor|survivor"},
      {"role Nobody impostor\n", "script.txt:1: role: no object named \"Nobody\""},
      {"role Player impostor\n", "script.txt:1: role Player: only agents"},
      {"frames 1\npress Survivor\nrole AI 3 impostor\n",
       "script.txt:3: role AI 3: the roles were already drawn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    test::RunResult r = Run("--headless --seed 1 --script '" + WriteScript(c.script) + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace lk
