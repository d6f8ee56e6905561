// The shipped interface on every screen shape a player may hold: phones from 9:16 to
// 9:21, a tablet, landscape desktops. On each, every screen of the game (start, shop
// tabs, the round's HUD, pause, the end screens, the prompts) with the ad banner up:
//   - every visible control and text lies on screen;
//   - no control lies under the banner;
//   - no two visible controls or texts overlap, but for the pairs listed below.
// Texts are measured as drawn: the real font's bitmap placed in the rect the way the
// interface renderer places it, so a generous rect around a short word is no overlap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/window/Fonts.h"
#include "app/window/UiRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/progression/SaveKeys.h"
#include "game/services/AdMediationManager.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

struct Shape {
  const char* name;
  int width, height;
};
const Shape kShapes[] = {
    {"phone 9:16 small", 540, 960},     {"phone 9:16", 1080, 1920}, {"phone 9:19.5", 1080, 2340},
    {"phone 9:21", 1080, 2520},         {"tablet 3:4", 1536, 2048}, {"desktop 16:9", 1280, 720},
    {"desktop 16:9 large", 1920, 1080},
};

// Pairs that may overlap, by object path prefix: a control and what is drawn on it on
// purpose.
const std::pair<const char*, const char*> kAllowedOverlaps[] = {
    // The level number sits on its own dark backing, the round's counters on the top bar.
    {"Canvas/Start Screen/Level Backing", "Canvas/Start Screen/LevelText"},
    {"Canvas/In Game Panel/Bar", "Canvas/In Game Panel/"},
};

// Markers that follow the 3D scene on screen, placed by their own rules (the pointer to a
// generator, the "YOU" under the player, the way out at the edge): not part of a layout.
const char* const kFollowers[] = {"Canvas/In Game Panel/Arrow", "Canvas/Player Label",
                                  "Canvas/Teleporter Cue"};

struct Element {
  std::string path;
  Rect rect;
  bool control;
};

bool Intersect(const Rect& a, const Rect& b) {
  constexpr float kSlack = 1.0f;  // rounding: rects that share an edge do not overlap
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}

bool Allowed(const std::string& a, const std::string& b) {
  for (const auto& [x, y] : kAllowedOverlaps) {
    const bool ab = a.rfind(x, 0) == 0 && b.rfind(y, 0) == 0;
    const bool ba = b.rfind(x, 0) == 0 && a.rfind(y, 0) == 0;
    if (ab || ba) return true;
  }
  return false;
}

class ScreenShapesTest : public test::GameSceneTest {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    fontsOpen_ = fonts_.Open(error);
    fontError_ = error;
  }
  static void TearDownTestSuite() { fonts_.Close(); }

  void Press(const std::string& name) {
    for (GameObject* go : world->AllObjects()) {
      if (go->name() != name || !go->activeInHierarchy()) continue;
      if (Button* b = go->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
        b->Press();
        return;
      }
    }
    ADD_FAILURE() << "no shown button " << name;
  }

  // The drawn extent of a text in its rect, as the interface renderer places it.
  Rect TextExtent(Text& text, const Rect& rect) {
    const UiRenderer::TextRaster r = UiRenderer::RasterOf(text, rect);
    const TextBitmap bitmap = fonts_.Render(text.text, r.pixelSize, r.style, r.wrap, r.align);
    const Vec2 size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
    const Vec2 at = UiRenderer::PlaceText(rect, size, r.pivot);
    // The inked part of the bitmap (a wrapped line's bitmap is as wide as the wrap).
    int x0 = bitmap.width, x1 = -1, y0 = bitmap.height, y1 = -1;
    for (int y = 0; y < bitmap.height; ++y)
      for (int x = 0; x < bitmap.width; ++x)
        if (bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3] > 32) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 < 0) return {at.x, at.y, 0, 0};
    // Bitmap rows run top down; screen y runs up.
    return {at.x + x0, at.y + (bitmap.height - 1 - y1), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
  }

  // What a player sees now: the controls (buttons, input fields) and texts not drawn
  // on a control, in drawing order; whatever lies under a panel that covers the whole
  // screen (a modal: pause, prompts, the shop's backing does not) is left out.
  std::vector<Element> Visible(int w, int h) {
    UISystem& ui = *UISystem::Of(*world);
    ui.LayoutAll();
    std::vector<Element> out;
    std::vector<GameObject*> objects;
    for (Canvas* canvas : ui.canvases()) {
      objects.clear();
      UISystem::CollectObjects(*canvas, objects);
      for (GameObject* go : objects) {
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;
        const Rect rect = rt->ScreenRect(w, h);
        auto* image = go->GetComponent<Image>();
        // (the game's canvas keeps the banner's strip clear, so a modal starts above it)
        if (image && image->raycastTarget && image->isActiveAndEnabled() && image->color.a > 0 &&
            rect.x <= 1 && rect.y <= h * 0.15f && rect.width >= w - 2 && rect.height >= h * 0.8f)
          out.clear();  // a modal: what was drawn before is behind it
        bool onControl = false;
        for (Transform* t = go->transform().parent(); t && !onControl; t = t->parent())
          onControl = t->gameObject().GetComponent<Button>() || t->gameObject().GetComponent<InputField>();
        if (onControl) continue;
        const std::string path = schema_detail::PathOf(go);
        bool follower = false;
        for (const char* f : kFollowers) follower = follower || path.rfind(f, 0) == 0;
        if (follower) continue;
        const bool control =
            (go->GetComponent<Button>() && go->GetComponent<Button>()->isActiveAndEnabled()) ||
            go->GetComponent<InputField>();
        auto* text = go->GetComponent<Text>();
        const bool shownText =
            text && text->isActiveAndEnabled() && !text->text.empty() && text->color.a > 0.05f;
        // A box: a backing or picture smaller than a panel (the level's box, the wallet's pill).
        const bool box = image && image->isActiveAndEnabled() && image->color.a > 0.05f &&
                         rect.width * rect.height < 0.4f * static_cast<float>(w) * static_cast<float>(h);
        if (control)
          out.push_back({path, rect, true});
        else if (shownText)
          out.push_back({path, TextExtent(*text, rect), false});
        else if (box)
          out.push_back({path, rect, false});
      }
    }
    return out;
  }

  void Check(const Shape& shape, const std::string& screen) {
    SCOPED_TRACE(std::string(shape.name) + ", " + screen);
    const int w = shape.width, h = shape.height;
    GameObject* banner = world->Find("Ad Banner Canvas/Ad Banner", true);
    ASSERT_TRUE(banner && banner->activeInHierarchy()) << "the banner is up";
    const Rect bannerRect = banner->GetComponent<RectTransform>()->ScreenRect(w, h);
    const std::vector<Element> shown = Visible(w, h);
    for (size_t i = 0; i < shown.size(); ++i) {
      const Element& a = shown[i];
      const Rect& r = a.rect;
      EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= w + 1 && r.y + r.height <= h + 1)
          << a.path << " is off screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      if (a.path.rfind("Ad Banner", 0) == 0) continue;
      if (a.control) {
        EXPECT_FALSE(Intersect(r, bannerRect)) << a.path << " lies under the banner";
      }
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Element& b = shown[j];
        if (b.path.rfind("Ad Banner", 0) == 0 || Allowed(a.path, b.path)) continue;
        // What is drawn inside a box (the wallet's coin and amount) is part of it.
        if (b.path.rfind(a.path + "/", 0) == 0 || a.path.rfind(b.path + "/", 0) == 0) continue;
        EXPECT_FALSE(Intersect(r, b.rect)) << a.path << " overlaps " << b.path;
      }
    }
  }

  static inline Fonts fonts_;
  static inline bool fontsOpen_ = false;
  static inline std::string fontError_;
};

TEST_F(ScreenShapesTest, EveryScreenFitsEveryShapeWithTheBannerUp) {
  if (!fontsOpen_) GTEST_SKIP() << "no interface font: " << fontError_;
  struct Screen {
    const char* name;
    std::function<void()> reach;
    int sessions = 1;
  };
  // Ends the round, then lets the end screen stand `settle` frames after it comes up (a
  // second in, the floating reward is on its way up).
  auto endRound = [this](bool survivor, const std::function<void()>& decide, int settle = 240) {
    Press(survivor ? "Survivor" : "Impostor");
    Frames(10);
    decide();
    for (int i = 0; i < 600 && !Shown("Canvas/Rewards Panel") && !Shown("Canvas/Game Over Panel"); ++i)
      Frames(1);
    Frames(settle);
  };
  const Screen screens[] = {
      {"start screen", [] {}},
      {"start screen with the skins hint", [] {}, 4},
      {"shop colours", [this] { Press("Shop"); }},
      {"shop hats",
       [this] {
         Press("Shop");
         Frames(2);
         Press("Hats Tab");
       }},
      {"shop weapons",
       [this] {
         Press("Shop");
         Frames(2);
         Press("Weapons Tab");
       }},
      {"shop pets with an item to buy",
       [this] {
         Press("Shop");
         Frames(2);
         Press("Pets Tab");
         Frames(2);
         Press("Pet Item 3");
       }},
      {"round", [this] { Press("Survivor"); }},
      {"paused",
       [this] {
         Press("Survivor");
         Frames(5);
         Press("Pause");
       }},
      {"survivors win", [&] { endRound(true, [] { Referee().impostorCaughtCounter = 2; }); }},
      {"survivors win, the reward rising",
       [&] {
         endRound(
             true, [] { Referee().impostorCaughtCounter = 2; }, 30);
       }},
      {"survivors win, the reward fading",
       [&] {
         endRound(
             true, [] { Referee().impostorCaughtCounter = 2; }, 50);
       }},
      {"defeat with the triple offer",
       [&] {
         endRound(false, [this] {
           for (ButtonGenerator* g : world->FindObjectsOfType<ButtonGenerator>()) g->isPressed = true;
         });
       }},
      {"game over", [&] { endRound(false, [] { Player().Caught(); }); }},
      {"rate prompt", [] {}, 5},
      {"rate prompt, second part", [this] { Press("Go To Rating"); }, 5},
  };
  for (const Shape& shape : kShapes) {
    ScreenSizeScope size(shape.width, shape.height);
    for (const Screen& s : screens) {
      SetPrefs(nullptr);
      Prefs().SetInt(keys::kSessionsCount, s.sessions);
      NewScene();
      LoadGame();
      Frames(90);                                  // the start screen's entrance settles
      AdMediationManager::Instance->ShowBanner();  // as it does ten seconds in
      Frames(1);
      s.reach();
      Frames(30);
      Check(shape, s.name);
    }
  }
}

}  // namespace
}  // namespace lk
