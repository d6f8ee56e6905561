#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/Session.h"
#include "app/window/RenderScale.h"
#include "app/window/ScaledView.h"
#include "app/window/WindowSessionFrontend.h"
#include "tests/app/window/WindowFixture.h"

namespace lk::test {
namespace {

constexpr double kBudget = 1.0 / 60.0;

// Feeds `frames` frames whose time the clock gives for the scale each is drawn at, and
// returns the scale after each.
std::vector<float> Feed(RenderScaleGovernor& governor, int frames,
                        const std::function<double(float)>& clock) {
  std::vector<float> scales;
  for (int i = 0; i < frames; ++i) {
    governor.AddFrame(clock(governor.scale()));
    scales.push_back(governor.scale());
  }
  return scales;
}

// A GPU whose frame is a fixed part plus filled pixels, which go with the scale squared.
std::function<double(float)> Gpu(double fixedMs, double fillMs) {
  return [=](float s) { return (fixedMs + fillMs * static_cast<double>(s) * s) / 1000.0; };
}

TEST(RenderScaleGovernor, StepsDownUnderASlowClockUntilTheFrameFitsAndBackUpWhenItIsFastAgain) {
  RenderScaleGovernor governor;
  EXPECT_FLOAT_EQ(governor.scale(), 1.0f);
  // 26 ms at full size: 0.7 gives 16.3 ms, the first scale within the budget.
  std::vector<float> scales = Feed(governor, 600, Gpu(6.0, 20.0));
  EXPECT_NEAR(scales.back(), 0.7f, 1e-4f);
  EXPECT_LT(Gpu(6.0, 20.0)(scales.back()), kBudget);
  // The first frames settle, and each step waits for a full window of frames of its own.
  EXPECT_FLOAT_EQ(scales[20], 1.0f);
  const auto firstBelow = std::find_if(scales.begin(), scales.end(), [](float s) { return s < 1.0f; });
  EXPECT_EQ(firstBelow - scales.begin(), governor.limits().settle + governor.limits().window - 1);
  // Never below what holds the budget, and almost never above it while the load holds:
  // one window now and then trying the next step up, which a synced swap needs.
  EXPECT_TRUE(std::all_of(scales.begin() + 200, scales.end(), [](float s) { return s > 0.7f - 1e-4f; }));
  EXPECT_GT(
      std::count_if(scales.begin() + 200, scales.end(), [](float s) { return std::abs(s - 0.7f) < 1e-4f; }),
      360);

  // The load goes: 6.5 ms at full size, well under three quarters of the budget.
  scales = Feed(governor, 300, Gpu(4.0, 2.5));
  EXPECT_FLOAT_EQ(scales.back(), 1.0f);
}

TEST(RenderScaleGovernor, StaysWithinItsBoundsWhateverTheClockSays) {
  struct Case {
    const char* name;
    RenderScaleGovernor::Limits limits;
    double ms;  // every frame, at any scale
    float want;
  };
  RenderScaleGovernor::Limits narrow;
  narrow.minScale = 0.8f;
  narrow.maxScale = 0.9f;
  const Case cases[] = {
      {"hopelessly slow stops at the floor", {}, 80.0, 0.5f},
      {"fast never goes past full size", {}, 1.0, 1.0f},
      {"narrow, slow", narrow, 80.0, 0.8f},
      {"narrow, fast", narrow, 1.0, 0.9f},
  };
  for (const Case& c : cases) {
    RenderScaleGovernor governor(c.limits);
    // Slow at every scale; a step down that does not pay is taken back, so make the
    // slow clock pay a little at each step.
    const std::vector<float> scales =
        Feed(governor, 2000, [&](float s) { return c.ms * (0.5 + 0.5 * s) / 1000.0; });
    const auto [lo, hi] = std::minmax_element(scales.begin(), scales.end());
    EXPECT_GE(*lo, c.limits.minScale - 1e-4f) << c.name;
    EXPECT_LE(*hi, c.limits.maxScale + 1e-4f) << c.name;
    EXPECT_NEAR(scales.back(), c.want, 1e-4f) << c.name;
  }
}

TEST(RenderScaleGovernor, GoesBackToFullSizeWhereDrawingSmallerDoesNotPay) {
  // A software rasteriser: stretching the view over the window costs more than the
  // smaller view saves, or just as much.
  struct Case {
    const char* name;
    std::function<double(float)> clock;
    int windowsTried;  // at most, before it gives up
  };
  const Case cases[] = {
      {"slower below full size", [](float s) { return (s < 1.0f ? 26.0 : 22.0) / 1000.0; }, 1},
      {"no faster at any size", [](float) { return 22.0 / 1000.0; }, 6},
  };
  for (const Case& c : cases) {
    RenderScaleGovernor governor;
    const auto& limits = governor.limits();
    std::vector<float> scales = Feed(governor, 250, c.clock);
    EXPECT_FLOAT_EQ(scales.back(), 1.0f) << c.name;
    const long tries = std::count_if(scales.begin(), scales.end(), [](float s) { return s < 1.0f; });
    EXPECT_GT(tries, 0) << c.name << ": it did try a smaller view";
    EXPECT_LE(tries, c.windowsTried * (limits.window + limits.settle)) << c.name << ": and gave up";
    // It tries again after a while, each time waiting twice as long as before.
    scales = Feed(governor, 12000, c.clock);
    std::vector<int> starts;
    for (size_t i = 1; i < scales.size(); ++i)
      if (scales[i] < 1.0f && scales[i - 1] == 1.0f) starts.push_back(static_cast<int>(i));
    ASSERT_GE(starts.size(), 3u) << c.name;
    EXPECT_GT(starts[2] - starts[1], starts[1] - starts[0]) << c.name;
    EXPECT_GT(std::count(scales.begin(), scales.end(), 1.0f), static_cast<long>(scales.size() * 9 / 10))
        << c.name;
  }
}

TEST(RenderScaleGovernor, UnderASyncedSwapTriesAStepUpNowAndThenAndWaitsLongerAfterEachFailedTry) {
  // Vsync: a frame that makes it reads as the whole budget, one that misses as two.
  // At 0.7 and below the work fits, above it misses.
  RenderScaleGovernor governor;
  const auto clock = [](float s) { return (s <= 0.7001f ? 1.0 : 2.0) * kBudget; };
  const std::vector<float> scales = Feed(governor, 12000, clock);
  std::vector<int> tries;  // frames at which it went above 0.7 again
  for (size_t i = 1; i < scales.size(); ++i)
    if (scales[i] > 0.7001f && scales[i - 1] <= 0.7001f) tries.push_back(static_cast<int>(i));
  ASSERT_GE(tries.size(), 3u);
  EXPECT_GT(tries[2] - tries[1], tries[1] - tries[0]);
  // Most frames are drawn at the scale that holds.
  EXPECT_GT(std::count_if(scales.begin(), scales.end(), [](float s) { return std::abs(s - 0.7f) < 1e-4f; }),
            static_cast<long>(scales.size() * 9 / 10));
}

TEST(ScaledView, SizeForRoundsTheWindowDownToTheScaleAndNeverToNothing) {
  EXPECT_EQ(ScaledView::SizeFor({1080, 1920}, 1.0f), glm::ivec2(1080, 1920));
  EXPECT_EQ(ScaledView::SizeFor({1080, 1920}, 0.5f), glm::ivec2(540, 960));
  EXPECT_EQ(ScaledView::SizeFor({1080, 1920}, 0.7f), glm::ivec2(756, 1344));
  EXPECT_EQ(ScaledView::SizeFor({3, 1}, 0.1f), glm::ivec2(1, 1));
}

// Only a run the player plays chooses its scale from the clock; a run whose pictures
// someone looks at afterwards is drawn at full size unless the command line says otherwise.
TEST(WindowSessionFrontend, TheAutomaticScaleIsForLivePlayOnly) {
  struct Case {
    const char* name;
    std::function<void(AppOptions&)> set;
    bool replay;
    float want;
  };
  const Case cases[] = {
      {"played", [](AppOptions&) {}, false, kAutoRenderScale},
      {"scripted", [](AppOptions& o) { o.script = "s.txt"; }, false, 1.0f},
      {"timed by frames", [](AppOptions& o) { o.frames = 10; }, false, 1.0f},
      {"timed by seconds", [](AppOptions& o) { o.seconds = 1.0; }, false, 1.0f},
      {"writing a screenshot", [](AppOptions& o) { o.screenshot = "out.png"; }, false, 1.0f},
      {"a replay watched", [](AppOptions&) {}, true, 1.0f},
      {"played, forced", [](AppOptions& o) { o.renderScale = 0.6f; }, false, 0.6f},
      {"scripted, forced", [](AppOptions& o) { o.script = "s.txt", o.renderScale = 0.6f; }, false, 0.6f},
      {"scripted, asked to choose", [](AppOptions& o) { o.script = "s.txt", o.renderScale = 0.0f; }, false,
       kAutoRenderScale},
  };
  for (const Case& c : cases) {
    AppOptions o;
    c.set(o);
    Session session(o);
    if (c.replay) session.Play(Replay{}, "test");
    EXPECT_EQ(WindowSessionFrontend::OptionsFor(session).renderScale, c.want) << c.name;
  }
}

// The window at a forced scale: the 3D view drawn at half the pixels per axis and
// stretched with the linear filter, in the same place; the interface crisp at full size.
using RenderScaleWindow = WindowTest;

struct Row {
  std::vector<int> red;  // the red channel along one row
  // Pixels that are neither the background nor the cube's red.
  int Blended() const {
    return static_cast<int>(std::count_if(red.begin(), red.end(), [](int r) { return r > 8 && r < 247; }));
  }
  // The red's centre of mass along the row, in pixels.
  double Centre() const {
    double mass = 0.0, moment = 0.0;
    for (size_t x = 0; x < red.size(); ++x) {
      mass += red[x];
      moment += red[x] * (static_cast<double>(x) + 0.5);
    }
    return mass > 0.0 ? moment / mass : -1.0;
  }
};

TEST_F(RenderScaleWindow, AForcedScaleDrawsTheSceneSmallerAndTheInterfaceAtFullResolution) {
  AddCamera();
  // A cube whose edges do not fall on even pixels, so a half-size view must blend them.
  GameObject& cube = AddMesh("Cube", MeshBuilder::Cube(), Color(1.0f, 0.0f, 0.0f), ShaderKind::Unlit,
                             Vec3(0.13f, 0.0f, 0.0f));
  cube.transform().SetLocalScale(Vec3(1.37f));
  GameObject& canvas = AddCanvas();
  AddWidget(canvas, "Badge", {11, 21}, {37, 29}).AddComponent<Image>().color = Color(0, 0, 1);

  const auto rowOf = [](const RgbImage& image, int y) {
    Row row;
    for (int x = 0; x < image.width; ++x) row.red.push_back(image.At(x, y).x);
    return row;
  };
  // On both contexts the window can have: the desktop's and the one phones and the
  // browser give.
  for (const GlApi api : {GlApi::Core, GlApi::Es}) {
    SCOPED_TRACE(api == GlApi::Es ? "OpenGL ES" : "OpenGL core");
    window.Close();
    std::string error;
    ASSERT_TRUE(OpenTestWindow(window, world, kWidth, kHeight, error, api)) << error;

    const RgbImage full = Frame();
    ASSERT_FLOAT_EQ(window.renderScale(), 1.0f);
    window.SetRenderScale(0.5f);
    const RgbImage half = Frame();
    ASSERT_EQ(half.width, kWidth);
    ASSERT_EQ(half.height, kHeight);

    const Row a = rowOf(full, kHeight / 2), b = rowOf(half, kHeight / 2);
    ASSERT_GT(a.Centre(), 0.0) << "the cube is in view";
    EXPECT_EQ(a.Blended(), 0) << "at full size every pixel is the cube or the background";
    EXPECT_GE(b.Blended(), 2) << "at half size both edges of the cube are stretched texels";
    EXPECT_NEAR(b.Centre(), a.Centre(), 0.5) << "and the view is not shifted";
    EXPECT_TRUE(NearColor(half.At(kWidth / 2 + 4, kHeight / 2), {255, 0, 0}, 0));

    // The badge's edges are exact at either scale: inside its first and last pixel blue,
    // one pixel out the scene's black.
    for (const RgbImage* image : {&full, &half}) {
      EXPECT_TRUE(NearColor(image->At(11, 21), {0, 0, 255}, 0));
      EXPECT_TRUE(NearColor(image->At(47, 49), {0, 0, 255}, 0));
      EXPECT_TRUE(NearColor(image->At(10, 30), {0, 0, 0}, 0));
      EXPECT_TRUE(NearColor(image->At(48, 30), {0, 0, 0}, 0));
      EXPECT_TRUE(NearColor(image->At(30, 50), {0, 0, 0}, 0));
    }

    // Back at 1 the frame is the full-size one again, pixel for pixel.
    window.SetRenderScale(1.0f);
    EXPECT_EQ(Frame().rgb, full.rgb);
  }
}

}  // namespace
}  // namespace lk::test
