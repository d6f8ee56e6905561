// The teaching cards in the shipped game scene: a side's card comes up the first time that
// side is picked and holds the round until a tap, is kept as seen across launches, and the
// start screen's "?" shows both again. Every new control keeps to the screen and clear of
// the banner strip, in portrait and in landscape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/progression/SaveKeys.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/TeachingCard.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

constexpr const char* kCards = "Canvas/Teaching Cards";
constexpr const char* kRoles = "Canvas/Start Screen/Role Buttons/";

class TeachingCardTest : public test::GameSceneTest {
 protected:
  TeachingCardTest() { markTaught = false; }
  void SetUp() override { LoadGame(); }

  static std::string Card(const std::string& side) { return std::string(kCards) + "/" + side + " Card"; }
  bool Press(const std::string& path) { return Object(path).GetComponent<Button>()->Press(); }
  // A finger's tap at that point of the screen, in pixels from the bottom left.
  void Tap(Vec2 at) {
    ASSERT_TRUE(UISystem::Of(*world)->HandleTap(at)) << "nothing takes a tap at " << at.x << ", " << at.y;
  }
  static TeachingCard& Cards() { return *TeachingCard::instance.get(); }
  void Relaunch() {
    NewScene();
    LoadGame();
  }
};

TEST_F(TeachingCardTest, ASidesCardHoldsItsFirstRoundUntilATapAndNeverComesBack) {
  for (const std::string side : {"Survivor", "Impostor"}) {
    SCOPED_TRACE(side);
    const std::string other = side == "Survivor" ? "Impostor" : "Survivor";
    const char* key = side == "Survivor" ? keys::kTaughtSurvivor : keys::kTaughtImpostor;
    SetPrefs(nullptr);
    Relaunch();
    ASSERT_TRUE(Press(kRoles + side));
    SendAgentsWalking();
    Frames(2);
    ASSERT_TRUE(Shown(Card(side)));
    EXPECT_FALSE(Shown(Card(other)));
    EXPECT_EQ(TextOf(Card(side) + "/Box/Title"), side == "Survivor" ? "SURVIVOR" : "IMPOSTOR");
    EXPECT_TRUE(Round().hasRoundStarted) << "the round is set up underneath";

    // Held: neither the clock, nor the agents, nor a pushed stick moves anything.
    Input::Of(*world)->SetAxisOverride(Vec2(0.0f, 1.0f));
    const float clock = Ui().timer;
    const std::vector<Vec3> agents = AgentPositions();
    const Vec3 player = Player().transform().position();
    Frames(60);
    EXPECT_EQ(world->time().timeScale, 0.0f);
    EXPECT_EQ(Ui().timer, clock);
    EXPECT_EQ(AgentPositions(), agents);
    EXPECT_EQ(Player().transform().position(), player);
    EXPECT_FALSE(Prefs().HasKey(key)) << "seen only once tapped away";

    // A tap on the card's own text goes through to it, like one beside the box.
    const Rect box = Object(Card(side) + "/Box/Lose").GetComponent<RectTransform>()->ScreenRect();
    Tap(box.center());
    Frames(30);
    EXPECT_FALSE(Shown(Card(side)));
    EXPECT_EQ(Prefs().GetInt(key), 1);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_LT(Ui().timer, clock);
    EXPECT_NE(Player().transform().position(), player);
    Input::Of(*world)->SetAxisOverride(std::nullopt);

    // The next launch on the same store goes straight into the round; the other side
    // has not been taught yet.
    Relaunch();
    ASSERT_TRUE(Press(kRoles + side));
    Frames(2);
    EXPECT_FALSE(Shown(Card(side)));
    EXPECT_EQ(world->time().timeScale, 1.0f);
    Relaunch();
    ASSERT_TRUE(Press(kRoles + other));
    Frames(2);
    EXPECT_TRUE(Shown(Card(other)));
  }
}

TEST_F(TeachingCardTest, TheHelpButtonShowsBothCardsOneAfterTheOtherWithoutStoppingTime) {
  MarkTaught();
  Relaunch();
  const float before = world->time().timeScale;
  ASSERT_TRUE(Press("Canvas/Start Screen/Help"));
  Frames(1);
  EXPECT_TRUE(Shown(Card("Survivor")));
  EXPECT_EQ(world->time().timeScale, before);
  // Beside the box, on the backdrop: still the card.
  Tap(Vec2(Screen::width() * 0.5f, Screen::height() - 40.0f));
  Frames(1);
  EXPECT_FALSE(Shown(Card("Survivor")));
  EXPECT_TRUE(Shown(Card("Impostor")));
  ASSERT_TRUE(Press(Card("Impostor")));
  Frames(1);
  EXPECT_FALSE(Shown(Card("Impostor")));
  EXPECT_EQ(Cards().showing(), TeachingCard::Side::None);
  EXPECT_TRUE(Shown("Canvas/Start Screen")) << "back where it was";
  ASSERT_TRUE(Press(kRoles + std::string("Survivor")));
  Frames(1);
  EXPECT_FALSE(Shown(Card("Survivor"))) << "already taught";
}

TEST_F(TeachingCardTest, APauseOrARestartOverACardNeverLeavesTheGameFrozenOrRunning) {
  ASSERT_TRUE(Press(kRoles + std::string("Survivor")));
  Frames(1);
  ASSERT_TRUE(Cards().holding());
  PauseMenu& menu = *PauseMenu::instance.get();
  menu.Pause();
  ASSERT_TRUE(Shown("Canvas/Pause Panel"));
  Press(Card("Survivor"));  // no finger reaches it through the panel; a script could
  Frames(1);
  EXPECT_TRUE(Shown(Card("Survivor"))) << "the card stays under the pause";
  menu.Resume();
  Frames(1);
  EXPECT_EQ(world->time().timeScale, 0.0f) << "resuming gives the card its hold back";
  ASSERT_TRUE(Press(Card("Survivor")));
  EXPECT_EQ(world->time().timeScale, 1.0f);

  // A restart while a card holds the round starts the next scene running.
  SetPrefs(nullptr);
  Relaunch();
  ASSERT_TRUE(Press(kRoles + std::string("Impostor")));
  Frames(1);
  ASSERT_TRUE(Cards().holding());
  Ui().RestartGame();
  Frames(2);
  EXPECT_EQ(world->time().timeScale, 1.0f);
  EXPECT_TRUE(Shown("Canvas/Start Screen"));
}

// Every rect of the cards, the "?" and the round's "YOU" label, laid out on a portrait and
// a landscape screen: inside the screen, and none in the banner's strip at the bottom.
TEST_F(TeachingCardTest, NewControlsStayOnScreenAndOffTheBannerStrip) {
  const struct { int width, height; } screens[] = {{540, 960}, {1280, 720}};
  for (const auto& size : screens) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    ScreenSizeScope screen(size.width, size.height);
    Relaunch();
    ASSERT_TRUE(Press("Canvas/Start Screen/Help"));
    Frames(1);
    const Canvas& canvas = *Object("Canvas").GetComponent<Canvas>();
    const float unit = canvas.scaleFactor();
    const float strip = canvas.safeAreaBottom;  // the banner's, in reference units
    ASSERT_GE(strip, 76.0f);
    auto expectInside = [&](GameObject& go) {
      for (RectTransform* rt : go.GetComponentsInChildren<RectTransform>(false)) {
        const Rect r = rt->ScreenRect();
        const std::string name = rt->gameObject().name();
        EXPECT_GE(r.x, -0.5f) << name;
        EXPECT_LE(r.x + r.width, size.width + 0.5f) << name;
        EXPECT_LE(r.y + r.height, size.height + 0.5f) << name;
        EXPECT_GE(r.y, strip * unit - 0.5f) << name;
      }
    };
    expectInside(Object("Canvas/Start Screen/Help"));
    expectInside(Object(Card("Survivor")));
    ASSERT_TRUE(Press(Card("Survivor")));
    Frames(1);
    expectInside(Object(Card("Impostor")));
    ASSERT_TRUE(Press(Card("Impostor")));

    MarkTaught();
    ASSERT_TRUE(Press(kRoles + std::string("Survivor")));
    Frames(30);
    ASSERT_TRUE(Shown("Canvas/Player Label/You"));
    expectInside(Object("Canvas/Player Label/You"));
  }
}

}  // namespace
}  // namespace lk
