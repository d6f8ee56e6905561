// The interface lays out only what changed: on the shipped canvas, after every frame of
// a visit to the start screen, the shop, a round, the pause panel and an end screen (the
// buttons tapped as a finger taps them), every rect stands bit for bit where a full
// layout pass puts it, at several screen sizes and across a resize mid-round.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/LayoutCheck.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

const std::string kShop = "Canvas/Shop Panel/Backing/";

class LayoutOnDemandTest : public test::GameSceneTest {
 protected:
  UISystem& Layout() { return *UISystem::Of(*world); }

  void Step(int n) {
    for (int i = 0; i < n && !failed_; ++i) {
      world->Step(1.0f / 60.0f);
      ++frame_;
      failed_ = !check_.MatchesFullPass(*world, "frame " + std::to_string(frame_));
    }
  }

  // A finger's tap on the middle of the button, then the frames that follow.
  void Tap(const std::string& path, int frames = 3) {
    auto* rt = Object(path).GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr) << path;
    Input::Of(*world)->QueueTap(rt->ScreenRect().center());
    Step(frames);
  }

  test::LayoutCheck check_;
  int frame_ = 0;
  bool failed_ = false;
};

TEST_F(LayoutOnDemandTest, EveryFrameOfAVisitLaysOutAsAFullPass) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{540, 960}, {1080, 1920}, {2048, 1536}, {1920, 1080}};
  for (size_t k = 0; k < std::size(sizes) && !failed_; ++k) {
    ScreenSizeScope screen(sizes[k].w, sizes[k].h);
    SCOPED_TRACE(testing::Message() << sizes[k].w << "x" << sizes[k].h);
    NewScene();
    LoadGame();
    frame_ = 0;
    failed_ = !check_.MatchesFullPass(*world, "loaded");
    Step(10);

    Tap("Canvas/Start Screen/Shop");
    ASSERT_TRUE(Shown("Canvas/Shop Panel"));
    Tap(kShop + "Hats Tab");
    Tap(kShop + "Hats Panel/Hat Item 2");
    Tap(kShop + "Close");
    ASSERT_FALSE(Shown("Canvas/Shop Panel"));

    Tap("Canvas/Start Screen/Role Buttons/Survivor");
    ASSERT_TRUE(Round().hasRoundStarted);
    SendAgentsWalking();
    Input::Of(*world)->SetAxisOverride(Vec2(0.3f, 1.0f));
    const uint64_t before = Layout().fullLayouts();
    Step(60);
    // Labels, counters and the clock change all through a round, and none of it needs
    // every rect laid out again.
    EXPECT_LE(Layout().fullLayouts() - before, 2u);
    {
      const Size& next = sizes[(k + 1) % std::size(sizes)];
      ScreenSizeScope resized(next.w, next.h);
      Step(10);
    }
    Step(2);

    Tap("Canvas/Pause Menu/Pause", 10);
    ASSERT_TRUE(Shown("Canvas/Pause Panel"));
    Tap("Canvas/Pause Panel/Resume", 10);
    ASSERT_FALSE(Shown("Canvas/Pause Panel"));
    Input::Of(*world)->SetAxisOverride(std::nullopt);

    Ui().timer = 0.51f;  // the clock runs out: the survivor's end screen
    Step(60);
    EXPECT_TRUE(Round().hasGameEnded);
    EXPECT_TRUE(Shown("Canvas/Rewards Panel/Lose Animation Panel") || Shown("Canvas/Game Over Panel"));
  }
}

}  // namespace
}  // namespace lk
