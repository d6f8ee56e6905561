#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/ui/LayoutCheck.h"
#include "tests/engine/ui/UiTestScene.h"

namespace lk {
namespace {

using test::UiScene;

TEST(Canvas, ScalesWithTheScreen) {
  struct Case {
    int w, h;
    float match, factor;
  };
  const Case cases[] = {
      {540, 960, 0.0f, 1.0f},  {1080, 1920, 0.5f, 2.0f},           {1080, 960, 0.0f, 2.0f},
      {1080, 960, 1.0f, 1.0f}, {1080, 960, 0.5f, std::sqrt(2.0f)}, {270, 1920, 0.5f, 1.0f},
  };
  World w;
  auto& c = w.CreateObject("Canvas").AddComponent<Canvas>();
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
    c.matchWidthOrHeight = k.match;
    EXPECT_NEAR(c.ScaleFactor(k.w, k.h), k.factor, 1e-5f);
    EXPECT_NEAR(c.Size(k.w, k.h).x, static_cast<float>(k.w) / k.factor, 1e-3f);
  }
  c.scaleWithScreenSize = false;
  EXPECT_EQ(c.ScaleFactor(1080, 1920), 1.0f);
}

TEST_F(UiScene, RectsFollowAnchorsPivotAndSizeAtAnyScreenSize) {
  // A panel stretched over the screen with a 20-unit margin, a button at its
  // bottom-left corner and a label centred in the button.
  RectTransform& panel = Widget("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  RectTransform& button = Widget("Button", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, &panel.gameObject());
  RectTransform& label =
      Widget("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 5}, {-20, 0}, &button.gameObject());
  struct Case {
    int w, h;
    Rect panel, button, label;
  };
  const Case cases[] = {
      {540, 960, {20, 20, 500, 920}, {30, 30, 100, 50}, {40, 35, 80, 50}},
      {1080, 1920, {40, 40, 1000, 1840}, {60, 60, 200, 100}, {80, 70, 160, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(panel.ScreenRect(c.w, c.h), c.panel);
    EXPECT_EQ(button.ScreenRect(c.w, c.h), c.button);
    EXPECT_EQ(label.ScreenRect(c.w, c.h), c.label);
  }
  // The transforms are in pixels and follow a resized screen once the frame lays out.
  EXPECT_EQ(button.transform().position(), Vec3(30, 30, 0));
  {
    ScreenSizeScope big(1080, 1920);
    w.Step(0.01f);
    EXPECT_EQ(button.transform().position(), Vec3(60, 60, 0));
    EXPECT_EQ(canvasObject.transform().position(), Vec3(540, 960, 0));
    EXPECT_EQ(button.anchoredPosition(), Vec2(10, 10));
    // What the renderer draws: the same rect through the transforms, in pixels.
    Vec3 corners[4];
    button.GetWorldCorners(corners);
    EXPECT_EQ(corners[0], Vec3(60, 60, 0));
    EXPECT_EQ(corners[2], Vec3(260, 160, 0));
  }
  w.Step(0.01f);
  EXPECT_EQ(button.transform().position(), Vec3(30, 30, 0));
}

TEST_F(UiScene, TheLastOfTransformAndAnchoredPositionWrittenWins) {
  RectTransform& icon = Box("Icon", {0, 0}, {40, 40});
  EXPECT_EQ(icon.transform().position(), Vec3(270, 480, 0));
  // Game code places widgets by their transform, in pixels...
  icon.transform().SetPosition({100, 200, 5});
  EXPECT_EQ(icon.anchoredPosition(), Vec2(-170, -280));
  EXPECT_EQ(icon.ScreenRect(), (Rect{80, 180, 40, 40}));
  w.Step(0.01f);
  EXPECT_EQ(icon.transform().position(), Vec3(100, 200, 5));  // the layout pass keeps it
  // ...and layout code by anchoredPosition, which moves the transform at once.
  icon.SetAnchoredPosition({10, 0});
  EXPECT_EQ(icon.transform().position(), Vec3(280, 480, 5));
  // A scaled parent scales the rect around its pivot.
  RectTransform& group = Box("Group", {0, 0}, {200, 200});
  group.transform().SetLocalScale({2, 2, 1});
  RectTransform& child = Box("Child", {10, 0}, {20, 20}, &group.gameObject());
  EXPECT_EQ(child.ScreenRect(), (Rect{270, 460, 40, 40}));
  EXPECT_TRUE(child.Contains({270, 460}));
  EXPECT_FALSE(child.Contains({310, 470}));  // the right edge belongs to the neighbour
}

TEST_F(UiScene, ACopyPlacedByItsTransformStaysWhereItWasPut) {
  RectTransform& number = Box("FloatingNumber", {0, 0}, {80, 30});
  GameObject* copy =
      w.Instantiate(number.gameObject(), Vec3(50, 60, 0), Quat(1, 0, 0, 0), &canvasObject.transform());
  w.Step(0.01f);
  EXPECT_EQ(copy->transform().position(), Vec3(50, 60, 0));
  EXPECT_EQ(copy->GetComponent<RectTransform>()->ScreenRect(), (Rect{10, 45, 80, 30}));
}

TEST(Layout, SceneDataWithoutAnAnchoredPositionPlacesTheRectAtItsAnchors) {
  // A bar along the top of the screen, pivoted at its top edge, with a stretched fill
  // inset by 10 and a corner badge; only the badge names its anchored position. The
  // stamp gives its transform instead, which then places it.
  const char* scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                    "pivot": [0.5, 1], "sizeDelta": [0, 100]}],
     "children": [
       {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                        "sizeDelta": [-20, -20]}]},
       {"name": "Badge", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                         "pivot": [1, 0], "sizeDelta": [30, 30], "anchoredPosition": [0, 0]}]},
       {"name": "Stamp", "transform": {"position": [-100, -30, 0]},
        "components": [{"type": "RectTransform", "sizeDelta": [20, 20]}]}]}]}]})";
  ScreenSizeScope screen(540, 960);
  World w;
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadSceneJson(w, Json::parse(scene), "layout-test", error)) << error;
  struct Case {
    const char* path;
    Rect rect;
  };
  const Case cases[] = {
      {"Canvas/Bar", {0, 860, 540, 100}},
      {"Canvas/Bar/Fill", {10, 870, 520, 80}},
      {"Canvas/Bar/Badge", {510, 860, 30, 30}},
      {"Canvas/Bar/Stamp", {160, 920, 20, 20}},
  };
  // As loaded, and after a frame's layout pass.
  for (int frame = 0; frame < 2; ++frame, w.Step(0.01f))
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.path << " frame " << frame);
      GameObject* go = w.Find(c.path);
      ASSERT_TRUE(go);
      EXPECT_EQ(go->GetComponent<RectTransform>()->ScreenRect(), c.rect);
    }
  EXPECT_EQ(w.Find("Canvas/Bar/Fill")->GetComponent<RectTransform>()->anchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(w.Find("Canvas/Bar/Stamp")->GetComponent<RectTransform>()->anchoredPosition(), Vec2(-100, 20));
}

// The layout lays out only what changed: after each kind of change the frame's layout
// stands where a full pass puts it. A panel stretched over the canvas holds a badge in
// its corner and, through an object without a rect, a stretched label; a second canvas
// holds a bar. Rects are moved to where anchor + (position - anchor) rounds elsewhere,
// so a rect laid out, or not, shows.
struct Board : UiScene {
  RectTransform& panel = Widget("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  RectTransform& badge = Widget("Badge", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 30}, &panel.gameObject());
  GameObject& group = w.CreateObject("Group", &panel.transform());
  RectTransform& label = Widget("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 5}, {-20, 0}, &group);
  GameObject& sideObject = w.CreateObject("Side Canvas");
  Canvas& side = sideObject.AddComponent<Canvas>();
  RectTransform& bar = Widget("Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-16, 40}, &sideObject);
  void TestBody() override {}
};

TEST(LayoutOnDemand, EachKindOfChangeLaysOutAsAFullPass) {
  struct Case {
    const char* change;
    std::function<void(Board&)> make;
    bool atFrameEnd = false;  // takes effect at the end of the frame (a deferred destroy)
  };
  const Case cases[] = {
      {"a rect moved by its transform",
       [](Board& b) {
         b.badge.transform().SetPosition({10.1f, 20.3f, 0});
       }},
      {"a rect moved and scaled by an animation",
       [](Board& b) {
         b.label.transform().SetLocalPosition({3.3f, 4.1f, 0});
         b.label.transform().SetLocalScale({2, 2, 1});
       }},
      {"a parent resized",
       [](Board& b) {
         b.panel.SetSizeDelta({-100, -60});
       }},
      {"a parent's pivot and anchors",
       [](Board& b) {
         b.panel.SetPivot({0, 0});
         b.panel.SetAnchorMax({0.5f, 1});
       }},
      {"an object in between moved under another rect",
       [](Board& b) { b.group.transform().SetParent(&b.badge.transform(), false); }},
      {"a rect moved to the other canvas",
       [](Board& b) { b.label.transform().SetParent(&b.sideObject.transform()); }},
      {"a canvas moved under a rect",
       [](Board& b) { b.sideObject.transform().SetParent(&b.panel.transform()); }},
      {"a canvas setting written",
       [](Board& b) {
         b.canvas.referenceResolution = {1080, 1920};
       }},
      {"the safe area", [](Board& b) { b.side.safeAreaBottom = 50; }},
      {"the screen resized", [](Board&) { Screen::SetSize(1920, 1080); }},
      {"the canvas's own transform moved",
       [](Board& b) {
         b.canvasObject.transform().SetPosition({0, 0, 0});
       }},
      {"a rect added in between",
       [](Board& b) {
         b.group.AddComponent<RectTransform>().SetSizeDelta({60, 20});
       }},
      {"a parent's rect destroyed", [](Board& b) { b.w.Destroy(&b.panel); }, true},
      {"a copy made under a rect",
       [](Board& b) {
         b.w.Instantiate(b.badge.gameObject(), Vec3(50, 60, 0), Quat(1, 0, 0, 0), &b.panel.transform());
       }},
      {"a canvas switched off while a rect moves",
       [](Board& b) {
         b.side.SetEnabled(false);
         b.bar.transform().SetPosition({1.1f, 2.7f, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Board b;
    test::LayoutCheck check;
    b.w.Step(1.0f / 60);
    c.make(b);
    b.w.Step(1.0f / 60);
    check.MatchesFullPass(b.w, "the frame after", !c.atFrameEnd);
    b.w.Step(1.0f / 60);
    check.MatchesFullPass(b.w, "a frame later");
  }
}

TEST_F(UiScene, AStillFrameLaysNothingOutAndAMovedRectOnlyItself) {
  RectTransform& panel = Widget("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  RectTransform& icon = Box("Icon", {0, 0}, {40, 40}, &panel.gameObject());
  for (int i = 0; i < 30; ++i) Box("Row", {0, static_cast<float>(i)}, {40, 10}, &panel.gameObject());
  w.Step(1.0f / 60);
  const uint64_t full = ui.fullLayouts(), moved = ui.movedLayouts();
  for (int i = 0; i < 3; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(ui.fullLayouts(), full);
  EXPECT_EQ(ui.movedLayouts(), moved);
  icon.transform().SetPosition({100, 200, 0});
  w.Step(1.0f / 60);
  EXPECT_EQ(ui.fullLayouts(), full);
  EXPECT_EQ(ui.movedLayouts(), moved + 1);
  EXPECT_EQ(icon.anchoredPosition(), Vec2(-170, -280));
  panel.SetSizeDelta({-20, -20});
  w.Step(1.0f / 60);
  EXPECT_EQ(ui.fullLayouts(), full + 1);
  // A rect outside every canvas is not the interface's to place: a transform put where
  // anchor + (position - anchor) rounds elsewhere stays exactly where it was put.
  RectTransform& loose = w.CreateObject("Loose").AddComponent<RectTransform>();
  w.Step(1.0f / 60);
  loose.transform().SetPosition({0.1f, 0.3f, 0});
  w.Step(1.0f / 60);
  EXPECT_EQ(loose.transform().position(), Vec3(0.1f, 0.3f, 0));
}

}  // namespace
}  // namespace lk
