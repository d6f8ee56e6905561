// A window round on the real clock, played with SDL mouse and key events as a player's
// hardware sends them, leaves a replay in the data folder (the oldest beyond twenty go); the
// binary plays it back headless to the same event lines and end.
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Automation.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/SaveKeys.h"
#include "support/TempFolder.h"
#include "tests/app/window/MouseEvent.h"

namespace lk {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The centre of an interface object in SDL window coordinates (from the top left).
glm::ivec2 WindowPoint(World& world, const std::string& name) {
  GameObject* go = Automation::FindObject(world, name);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!go || !window) return {-1, -1};
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  const Vec2 c = go->GetComponent<RectTransform>()->ScreenRect(dw, dh).center();
  return {static_cast<int>(c.x * static_cast<float>(w) / static_cast<float>(dw)),
          static_cast<int>((static_cast<float>(dh) - c.y) * static_cast<float>(h) / static_cast<float>(dh))};
}

void Push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

void Key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  Push(e);
}

TEST(ReplayWindow, ARoundPlayedWithTheMouseAndKeysReplaysHeadlessToTheSameEventsAndEnd) {
  const support::TempFolder folder("lookout_replay_window");
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "replays");
  // Twenty older replays: the new one makes the oldest go.
  for (int i = 10; i < 30; ++i)
    std::ofstream(dir / "replays" / ("replay-20000101-0000" + std::to_string(i) + "-000.json")) << "{}";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("LANGUAGE", "", 1);
  const std::string prefs = (dir / "prefs.db").string(), events = (dir / "window.jsonl").string();
  {
    // Both teaching cards seen, so the round starts at the click and the player walks.
    std::unique_ptr<PreferencesStore> store = PreferencesStore::Open(prefs);
    store->SetInt(keys::kTaughtSurvivor, 1);
    store->SetInt(keys::kTaughtImpostor, 1);
  }

  // Frames of a first round: the survivor button clicked, the joystick dragged, W held, and
  // the window closed.
  glm::ivec2 start{-1, -1};
  SetAppFrameHook([&](World& world, long long frame) {
    if (frame == 3) {
      start = WindowPoint(world, "Survivor");
      Push(test::MouseEvent(SDL_MOUSEBUTTONDOWN, start.x, start.y));
      Push(test::MouseEvent(SDL_MOUSEBUTTONUP, start.x, start.y));
    }
    if (frame == 10) Push(test::MouseEvent(SDL_MOUSEBUTTONDOWN, 270, 700));
    if (frame > 10 && frame < 40)
      Push(test::MouseEvent(SDL_MOUSEMOTION, 270 + static_cast<int>(frame - 10) * 2, 690));
    if (frame == 40) Push(test::MouseEvent(SDL_MOUSEBUTTONUP, 330, 690));
    if (frame == 45) Key(SDL_KEYDOWN, SDL_SCANCODE_W);
    if (frame == 60 || frame == 62) {
      // The window loses the focus for a moment; the game pauses.
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
      e.window.event = frame == 60 ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
      Push(e);
    }
    if (frame == 80) Key(SDL_KEYUP, SDL_SCANCODE_W);
    if (frame == 90) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      Push(quit);
    }
  });
  std::vector<std::string> args = {"lookout", "--prefs", prefs, "--events", events};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  ASSERT_EQ(RunApp(static_cast<int>(argv.size()), argv.data()), 0);
  SetAppFrameHook(nullptr);

  std::vector<fs::path> replays;
  for (const auto& e : fs::directory_iterator(dir / "replays")) replays.push_back(e.path());
  std::sort(replays.begin(), replays.end());
  if (Slurp(replays.back()) == "{}") GTEST_SKIP() << "no window here";
  ASSERT_EQ(replays.size(), 20u);
  EXPECT_EQ(replays.front().filename(), "replay-20000101-000011-000.json") << "the oldest went first";
  const fs::path replay = replays.back();
  const nlohmann::json doc = nlohmann::json::parse(Slurp(replay));
  // Real frame times were kept, the click was recorded as a tap on the button, and the
  // player walked (the end compares where the player stands).
  EXPECT_GT(doc["steps"].size(), 1u) << "the clock's varying steps";
  ASSERT_TRUE(doc["end"]["player"].is_array());
  EXPECT_NE(doc["end"]["player"][0].get<double>(), 0.0);
  EXPECT_THAT(doc["input"].dump(), HasSubstr("Role Buttons/Survivor\"]"));
  EXPECT_THAT(doc["input"].dump(), HasSubstr("\"key\",\"W\",true]"));
  EXPECT_THAT(doc["input"].dump(), HasSubstr("\"focus\",1,false]"));
  const std::string played = Slurp(events);
  ASSERT_THAT(played, HasSubstr("level_start"));

  const fs::path again = dir / "replay.jsonl", out = dir / "out.txt", err = dir / "err.txt";
  const std::string cmd = "cd '" LOOKOUT_SOURCE_DIR
                          "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" LOOKOUT_BINARY
                          "' --headless --prefs '" +
                          prefs + "' --events '" + again.string() + "' --replay '" + replay.string() +
                          "' >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(err);
  EXPECT_THAT(Slurp(out), HasSubstr("the same end as recorded"));
  EXPECT_EQ(Slurp(again), played);

  // A tap that reaches another control than the recorded one stops the replay there.
  nlohmann::json moved = doc;
  for (nlohmann::json& in : moved["input"])
    if (in[1] == "tap") in[4] = "Canvas/Elsewhere";
  std::ofstream(dir / "moved.json") << moved.dump();
  const std::string movedCmd = "cd '" LOOKOUT_SOURCE_DIR "' && '" LOOKOUT_BINARY "' --headless --prefs '" +
                               prefs + "' --replay '" + (dir / "moved.json").string() + "' >/dev/null 2>'" +
                               err.string() + "'";
  const int movedStatus = std::system(movedCmd.c_str());
  EXPECT_EQ(WIFEXITED(movedStatus) ? WEXITSTATUS(movedStatus) : -1, 1);
  EXPECT_THAT(Slurp(err),
              HasSubstr("reaches \"Canvas/Start Screen/Role Buttons/Survivor\", where the recorded one "
                        "reached \"Canvas/Elsewhere\""));
}

}  // namespace
}  // namespace lk
