/*
 * Exercises the helpers other tests lean on: temporary folders on the real disk, and the press of
 * a role button that starts a round. The folder checks look at the disk after the owning objects
 * are destroyed, since removal happens at scope end. The button test takes one world from nothing
 * loaded, through the start screen, to a running round, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "game/match/EventsManager.h"
#include "support/ShippedGame.h"
#include "support/TempFolder.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

TEST(TempFolder, EachIsItsOwnAndGoesWithAllItHoldsUnlessKept) {
  // Declared outside the block so the paths outlive the folder objects.
  fs::path gone, kept;
  {
    const support::TempFolder a("lookout-temp"), b("lookout-temp");
    ASSERT_NE(a.path(), b.path()) << "two folders of one prefix never share";
    ASSERT_TRUE(fs::is_directory(a.path()));
    fs::create_directories(a / "nested" / "deeper");
    std::ofstream(a / "nested" / "deeper" / "file.txt") << "x";
    std::ofstream(a.File("top.txt")) << "y";

    a.Empty();
    EXPECT_TRUE(fs::is_directory(a.path())) << "emptying keeps the folder";
    EXPECT_TRUE(fs::is_empty(a.path()));
    // Refilled after emptying, so the destructor faces a folder with contents.
    std::ofstream(a / "again.txt") << "z";
    gone = a.path();

    support::TempFolder c("lookout-temp-kept");
    c.Keep();
    kept = c.path();
  }
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(fs::is_directory(kept));
  // Keep() left this folder on disk, so the test must remove it.
  fs::remove_all(kept);
}

TEST(TempFolder, AFolderThatCannotBeMadeThrowsAndNamesWhere) {
  const support::TempFolder parent("lookout-temp");
  // Neither "no" nor "such" exists under parent.
  const fs::path missing = parent / "no" / "such";
  try {
    support::TempFolder child("x", missing);
    ADD_FAILURE() << "made " << child.path();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

using ShippedGame = test::GameSceneTest;

TEST_F(ShippedGame, ARoleButtonStartsTheRoundOnceAndSaysWhyItCannot) {
  // Reused by every call; each expected text differs from the one before, so a stale message
  // cannot pass.
  std::string error;
  EXPECT_FALSE(support::PressRoleButton(*world, "Survivor", error)) << "nothing loaded yet";
  EXPECT_NE(error.find("has no button Canvas/Start Screen/Role Buttons/Survivor"), std::string::npos)
      << error;

  LoadGame();
  EXPECT_FALSE(support::PressRoleButton(*world, "Spectator", error));
  EXPECT_NE(error.find("Role Buttons/Spectator"), std::string::npos) << error;

  ASSERT_TRUE(support::StartRound(*world, /*impostor=*/true, error)) << error;
  Frames(2);
  EXPECT_TRUE(Round().hasRoundStarted);
  EXPECT_TRUE(Player().isImpostor);
  EXPECT_FALSE(support::PressRoleButton(*world, "Survivor", error)) << "the start screen is gone";
  EXPECT_NE(error.find("is not shown"), std::string::npos) << error;
}

}  // namespace
}  // namespace lk
