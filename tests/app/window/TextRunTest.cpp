// Texts drawn frame after frame keep their laid-out runs: the interface renderer on the
// window's GL context, with its own texture cache, so a test can count what it laid out.
#include <gtest/gtest.h>

#include <functional>

#include "app/window/Fonts.h"
#include "app/window/GpuCache.h"
#include "app/window/UiRenderer.h"
#include "tests/app/window/WindowFixture.h"

namespace lk::test {
namespace {

class TextRun : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    std::string error;
    if (!fonts_.Open(error)) GTEST_SKIP() << "no interface font: " << error;
    ASSERT_TRUE(ui_.Init(&cache_, &fonts_, error)) << error;
    GameObject& canvas = AddCanvas();
    score_ = &AddWidget(canvas, "Score", {10, 20}, {160, 40}).AddComponent<Text>();
    score_->text = "Score 12";
    score_->fontSize = 22;
    score_->color = Color::White();
    timer_ = &AddWidget(canvas, "Timer", {10, 200}, {160, 40}).AddComponent<Text>();
    timer_->text = "2:28";
    timer_->fontSize = 22;
    timer_->color = Color::White();
  }
  void TearDown() override {
    ui_.Release();
    cache_.Clear();
    fonts_.Close();
    WindowTest::TearDown();
  }

  // One interface frame over black, read back.
  RgbImage Draw() {
    cache_.BeginFrame();
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    ui_.Render(world, {kWidth, kHeight});
    return ReadFramebuffer({kWidth, kHeight});
  }

  // Pixels in rows [y0, y1) whose channel `c` is bright.
  static int Lit(const RgbImage& image, int y0, int y1, int c = 1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kWidth; ++x) n += image.At(x, y)[c] > 200;
    return n;
  }

  GpuCache cache_;
  Fonts fonts_;
  UiRenderer ui_;
  Text* score_ = nullptr;
  Text* timer_ = nullptr;
};

TEST_F(TextRun, AnUnchangedTextIsDrawnFromItsRunAndAChangedOneIsLaidOutAgain) {
  const RgbImage first = Draw();
  EXPECT_EQ(ui_.textsLaidOut(), 2);
  const RgbImage again = Draw();
  EXPECT_EQ(ui_.textsLaidOut(), 0);
  EXPECT_EQ(ui_.textsDrawn(), 2);
  EXPECT_EQ(again.rgb, first.rgb);

  struct Case {
    const char* name;
    std::function<void(Text&)> change;
  };
  const Case cases[] = {
      {"words", [](Text& t) { t.text = "Score 13"; }},
      {"size", [](Text& t) { t.fontSize = 20; }},
      {"style", [](Text& t) { t.bold = true; }},
      {"colour", [](Text& t) { t.color = Color(1, 0.5f, 0); }},
      {"outline colour", [](Text& t) { t.outlineColor = Color(0, 0, 1); }},
      {"outline width", [](Text& t) { t.outlineWidth = 0.0f; }},
      {"font", [](Text& t) { t.font = "title"; }},
      {"rect",
       [](Text& t) {
         t.GetComponent<RectTransform>()->SetAnchoredPosition({12, -20});
       }},
      {"rect size",
       [](Text& t) {
         t.GetComponent<RectTransform>()->SetSizeDelta({120, 40});
       }},
      {"turn", [](Text& t) { t.transform().SetLocalRotation(glm::angleAxis(0.3f, Vec3(0, 0, 1))); }},
  };
  for (const Case& c : cases) {
    c.change(*score_);
    Draw();
    EXPECT_EQ(ui_.textsLaidOut(), 1) << c.name << ": only the changed text";
    Draw();
    EXPECT_EQ(ui_.textsLaidOut(), 0) << c.name << ": and once";
  }
}

TEST_F(TextRun, AKeptRunDrawsWhatTheTextIsNow) {
  Draw();
  // Moved down by 100 pixels: the letters leave the old rows and show in the new ones.
  score_->GetComponent<RectTransform>()->SetAnchoredPosition({10, -120});
  RgbImage image = Draw();
  EXPECT_EQ(Lit(image, 20, 60), 0);
  EXPECT_GT(Lit(image, 120, 160), 20);
  // Red letters: bright red, no bright green, where the white ones were.
  score_->color = Color(1, 0, 0);
  image = Draw();
  EXPECT_GT(Lit(image, 120, 160, 0), 20);
  EXPECT_EQ(Lit(image, 120, 160, 1), 0);
  // The other text kept its run and its place all along.
  EXPECT_GT(Lit(image, 200, 240), 20);
}

TEST_F(TextRun, TexturesFreedUnderARunAreMadeAgainNotDrawnFromThePointer) {
  const RgbImage before = Draw();
  cache_.Clear();  // as when the context goes; the runs still hold the old pointers
  const RgbImage after = Draw();
  EXPECT_EQ(ui_.textsLaidOut(), 2);
  EXPECT_EQ(after.rgb, before.rgb);
  // A text off screen long enough for its textures to go is laid out again when it returns.
  timer_->gameObject().SetActive(false);
  for (uint64_t i = 0; i <= GpuCache::kKeepFrames + 1; ++i) Draw();
  timer_->gameObject().SetActive(true);
  EXPECT_EQ(Draw().rgb, before.rgb);
  EXPECT_EQ(ui_.textsLaidOut(), 1);
}

}  // namespace
}  // namespace lk::test
