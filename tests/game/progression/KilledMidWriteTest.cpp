// Keys that belong together reach the store together: a shop purchase (paid, owned,
// worn), the random hat (paid, unlocked, worn) and a round's end (level, round count,
// pending earnings). The shipped scene plays each in a child process that is killed right
// after its first write to the store, then after its second, and so on until one gets
// through; after every kill the keys are all as they were or all as they became.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "game/progression/SaveKeys.h"
#include "support/TempFolder.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

int writesLeft = 0;
void KillAtTheLastWrite(std::string_view) {
  if (--writesLeft == 0) kill(getpid(), SIGKILL);
}

class KilledMidWriteTest : public test::GameSceneTest {
 protected:
  std::string path() const { return temp_.File("prefs.db"); }

  // The values of `keys` in the store ("" when absent).
  std::vector<std::string> Read(const std::vector<std::string>& keys) const {
    auto store = PreferencesStore::Open(path());
    std::vector<std::string> out;
    for (const std::string& k : keys) {
      if (!store->HasKey(k))
        out.push_back("");
      else if (store->GetInt(k, 0) == store->GetInt(k, 1))
        out.push_back(std::to_string(store->GetInt(k)));
      else
        out.push_back(store->GetString(k));
    }
    return out;
  }
  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += "[" + x + "]";
    return s;
  }

  // A child on a store with 1000 in the wallet loads the scene and, unless `act` is
  // null, acts, killed at its `killAt`-th write from then on (0: never). True when killed.
  bool RunChild(const std::function<void()>& act, int killAt) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path() + suffix);
    {
      auto store = PreferencesStore::Open(path());
      support::MarkTaught(*store);
      store->SetInt(keys::kCashAmount, 1000);
    }
    pid_t child = fork();
    if (child == 0) {
      SetPrefs(PreferencesStore::Open(path()));
      LoadGame();
      Frames(30);
      if (act) {
        writesLeft = killAt;
        if (killAt > 0) PreferencesStore::SetWriteHook(&KillAtTheLastWrite);
        act();
        PreferencesStore::SetWriteHook(nullptr);
      }
      SetPrefs(nullptr);
      _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return false;
  }

  // Kills `act` at each of its writes in turn: after each kill every key is as before
  // or every key changed; once `act` gets through, every key changed. The kills.
  int KillAtEveryWrite(const std::function<void()>& act, const std::vector<std::string>& keys) {
    RunChild(nullptr, 0);
    const std::vector<std::string> before = Read(keys);
    int kills = 0;
    for (int n = 1; n < 200; ++n) {
      SCOPED_TRACE("killed at write " + std::to_string(n));
      const bool killed = RunChild(act, n);
      const std::vector<std::string> now = Read(keys);
      size_t changed = 0;
      for (size_t i = 0; i < keys.size(); ++i) changed += now[i] != before[i];
      if (!killed) {
        EXPECT_EQ(changed, keys.size()) << "done: " << Join(before) << " -> " << Join(now);
        return kills;
      }
      ++kills;
      EXPECT_TRUE(changed == 0 || changed == keys.size()) << "split: " << Join(before) << " -> " << Join(now);
    }
    ADD_FAILURE() << "never got through";
    return kills;
  }

  void Press(const std::string& path) { Object(path).GetComponent<Button>()->Press(); }

  support::TempFolder temp_{"lookout-killed-mid-write"};
};

TEST_F(KilledMidWriteTest, APurchaseTheRandomHatAndARoundsEndAreNeverSplit) {
  const std::string shop = "Canvas/Shop Panel/Backing/";
  const struct {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> keys;
  } cases[] = {
      {"pet 0 bought for 400",
       [&] {
         Press("Canvas/Start Screen/Shop");
         Frames(1);
         Press(shop + "Pets Tab");
         Frames(1);
         Press(shop + "Pets Panel/Pet Item 0");
         Frames(1);
         Press(shop + "Buy");
       },
       {keys::kCashAmount, keys::OwnershipKey(3, 0), keys::kPetIndex}},
      {"the random hat for 500",
       [&] { Press("Canvas/Start Screen/Random Hat"); },
       {keys::kCashAmount, keys::kUnlockedHats, keys::kHatIndex}},
      {"a survivors' win",
       [&] {
         Press("Canvas/Start Screen/Role Buttons/Survivor");
         Frames(5);
         Referee().impostorCaughtCounter = 2;
         Frames(60);
       },
       {keys::kWinCount, keys::kSessionsCount, keys::kPendingEarnings}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GE(KillAtEveryWrite(c.act, c.keys), 1) << "at least the one write the keys share";
  }
}

}  // namespace
}  // namespace lk
