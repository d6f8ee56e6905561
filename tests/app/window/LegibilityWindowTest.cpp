// Legibility measured on the frames the player sees: the shipped scene in the real
// window at the canvas's reference size, on the start screen, in a round and on each
// end screen. Every text on screen must stand at least 4.5:1 (contrast ratio) against
// what lies right round its letters (its outline or its backing), and a vision cone at
// least 3:1 against the floor under it. Contrast is luminance only, so what passes here
// stays apart in a greyscale picture too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/window/Screenshot.h"
#include "engine/render/Contrast.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/agents/FieldOfView.h"
#include "support/TempFolder.h"
#include "tests/app/window/GameSceneWindowFixture.h"

namespace lk {
namespace {

constexpr float kTextContrast = 4.5f;
constexpr float kConeContrast = 3.0f;

float Median(std::vector<float> v) {
  if (v.empty()) return 0.0f;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

Color PixelColor(const RgbImage& image, int x, int y) {
  const glm::u8vec3 p = image.At(x, y);
  return {static_cast<float>(p.x) / 255.0f, static_cast<float>(p.y) / 255.0f,
          static_cast<float>(p.z) / 255.0f};
}

std::vector<float> LuminanceOf(const RgbImage& image) {
  std::vector<float> out(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      out[static_cast<size_t>(y * image.width + x)] = RelativeLuminance(PixelColor(image, x, y));
  return out;
}

bool Near(glm::u8vec3 got, glm::ivec3 want) {
  const glm::ivec3 d = glm::abs(glm::ivec3(got) - want);
  return d.x <= 8 && d.y <= 8 && d.z <= 8;
}

struct Measured {
  float contrast = 0.0f;
  int pixels = 0;  // letter pixels the median is taken over
};

// A path of names from the scene's roots, as scene data writes references.
std::string PathOf(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* t = go.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

class Legibility : public test::GameSceneWindowTest {
 public:
  // What the table's screens drive the game through.
  using GameSceneWindowTest::Play;
  using GameSceneWindowTest::SendAgentsWalking;
  World& Game() { return *world; }
  void Press(const std::string& path) { ASSERT_TRUE(Object(path).GetComponent<Button>()->Press()) << path; }

 protected:
  glm::ivec2 WindowSize() const override { return {540, 960}; }

  // How well one text reads in the frame as it stands, `shown` being that frame.
  //
  // Its letters are found by drawing the same frame twice more with the text alone
  // recoloured, magenta and then green, outline off: pixels that differ between the two
  // are the letters' footprint (any coverage at all), and pixels that are fully magenta
  // and then fully green are the letters' solid fill. For each fill pixel, what lies
  // round it is the pixels within 2 px that are outside the footprint: the outline when
  // there is one, else the backing or the scene. The fill pixel's contrast is taken
  // against the median luminance of those, and the text's figure is the median over
  // every fill pixel that has any (the letters' insides have none). Medians keep a stray
  // pixel of a neighbouring widget, or the corner where two strokes meet, from deciding.
  Measured MeasureText(Text& text, const RgbImage& shown, const std::vector<float>& lum) {
    const Color color = text.color;
    const float width = text.outlineWidth;
    text.outlineWidth = 0.0f;
    text.color = Color(1, 0, 1, 1);
    const RgbImage magenta = window.Capture(*world);
    text.color = Color(0, 1, 0, 1);
    const RgbImage green = window.Capture(*world);
    text.color = color;
    text.outlineWidth = width;

    const int w = shown.width, h = shown.height;
    std::vector<char> footprint(lum.size(), 0), fill(lum.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y * w + x);
        footprint[i] = magenta.At(x, y) != green.At(x, y);
        fill[i] = Near(magenta.At(x, y), {255, 0, 255}) && Near(green.At(x, y), {0, 255, 0});
      }
    std::vector<float> contrasts, around;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!fill[static_cast<size_t>(y * w + x)]) continue;
        around.clear();
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (dx * dx + dy * dy > 4 || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t j = static_cast<size_t>(ny * w + nx);
            if (!footprint[j]) around.push_back(lum[j]);
          }
        if (!around.empty())
          contrasts.push_back(ContrastRatio(lum[static_cast<size_t>(y * w + x)], Median(around)));
      }
    return {Median(contrasts), static_cast<int>(contrasts.size())};
  }

  // Median contrast, pixel by pixel, between the frame with the cones drawn and without
  // them, over the pixels the cones change: each cone pixel against the floor it covers.
  Measured MeasureCones(const std::vector<MeshRenderer*>& cones, const RgbImage& shown,
                        const std::vector<float>& lum) {
    for (MeshRenderer* r : cones) r->SetEnabled(false);
    const RgbImage bare = window.Capture(*world);
    for (MeshRenderer* r : cones) r->SetEnabled(true);
    std::vector<float> contrasts;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x)
        if (shown.At(x, y) != bare.At(x, y))
          contrasts.push_back(ContrastRatio(lum[static_cast<size_t>(y * shown.width + x)],
                                            RelativeLuminance(PixelColor(bare, x, y))));
    return {Median(contrasts), static_cast<int>(contrasts.size())};
  }

  // The drawn cones of the characters with that tag.
  std::vector<MeshRenderer*> ConesOf(const char* tag) {
    std::vector<MeshRenderer*> out;
    for (GameObject* go : world->FindGameObjectsWithTag(tag))
      if (FieldOfView* fov = go->GetComponent<FieldOfView>(); fov && fov->viewMeshFilter)
        if (auto* r = fov->viewMeshFilter->gameObject().GetComponent<MeshRenderer>();
            r && r->isActiveAndEnabled())
          out.push_back(r);
    return out;
  }
};

struct Screen {
  const char* name;
  std::function<void(Legibility&)> reach;  // brings the screen up from the scene's start
  std::vector<const char*> texts;          // texts that must be among those measured
  const char* cones = nullptr;             // tag of the characters whose cones show, if any
};

// A side picked and the round `frames` in.
void Round(Legibility& t, bool survivor, int frames = 60) {
  t.Press(std::string("Canvas/Start Screen/Role Buttons/") + (survivor ? "Survivor" : "Impostor"));
  t.Play(frames);
}

// A round decided by `decide`, and its end screen a second later (its texts rolled in).
std::function<void(Legibility&)> Ended(bool survivor, std::function<void(World&)> decide) {
  return [survivor, decide](Legibility& t) {
    Round(t, survivor);
    decide(t.Game());
    t.Play(60);
  };
}

const Screen kScreens[] = {
    {"StartScreen",
     [](Legibility& t) { t.Play(90); },
     {"Canvas/Start Screen/LevelText", "Canvas/Start Screen/Pick Role",
      "Canvas/Start Screen/Role Buttons/Survivor/Label", "Canvas/Start Screen/Role Buttons/Impostor/Label",
      "Canvas/Start Screen/Name Field/Placeholder", "Canvas/Start Screen/Hat Caption",
      "Canvas/Start Screen/Shop/Label", "Canvas/Menu Money/Amount"}},
    {"SurvivorRound",
     [](Legibility& t) { Round(t, true); },
     {"Canvas/In Game Panel/TimerText", "Canvas/In Game Panel/SurvivorCountText",
      "Canvas/In Game Panel/ButtonCountText", "Canvas/Finger Instruction Panel/Hint",
      "Canvas/Pause Menu/Pause/Label"},
     "Player"},
    {"ImpostorRound",
     [](Legibility& t) {
       // The agents start facing walls; walking, their cones sweep the open floor.
       Round(t, false, 1);
       t.SendAgentsWalking();
       t.Play(90);
     },
     {"Canvas/In Game Panel/TimerText"},
     "AI"},
    {"SurvivorsWin",
     Ended(true, [](World&) { InGameManager::instance->impostorCaughtCounter = 2; }),
     {"Canvas/Rewards Panel/Survivor Animation Panel", "Canvas/Rewards Panel/Reward Row/RewardTotalText",
      "Canvas/Rewards Panel/Collect/Label"}},
    {"ImpostorWins",
     Ended(false,
           [](World& w) {
             std::vector<GameObject*> agents = w.FindGameObjectsWithTag("AI");
             for (size_t i = 1; i < agents.size(); ++i) w.Destroy(agents[i]);
           }),
     {"Canvas/Rewards Panel/Impostor Animation Panel", "Canvas/Rewards Panel/Kill Counter Obj/Kills/Label"}},
    {"ImpostorDefeated",
     Ended(false,
           [](World& w) {
             for (ButtonGenerator* g : w.FindObjectsOfType<ButtonGenerator>()) g->isPressed = true;
           }),
     {"Canvas/Rewards Panel/Lose Animation Panel"}},
    {"GameOverKilled",
     Ended(true,
           [](World& w) {
             for (GameObject* agent : w.FindGameObjectsWithTag("AI")) {
               Controls& killer = *agent->GetComponent<Controls>();
               if (!killer.isImpostor) continue;
               killer.closestGuy = &UIManager::instance->player->gameObject();
               killer.Slash();
               return;
             }
           }),
     {"Canvas/Game Over Panel/Banner", "Canvas/Game Over Panel/Subtitle",
      "Canvas/Game Over Panel/Restart/Label"}},
};

void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

class LegibilityOf : public Legibility, public ::testing::WithParamInterface<Screen> {};

TEST_P(LegibilityOf, EveryTextAndConeStandsOutFromWhatIsBehindIt) {
  const Screen& screen = GetParam();
  screen.reach(*this);
  if (HasFatalFailure()) return;
  const RgbImage shown = window.Capture(*world);
  ASSERT_EQ(shown.width, 540);
  const std::vector<float> lum = LuminanceOf(shown);

  std::vector<std::string> measured;
  for (Text* text : world->FindObjectsOfType<Text>()) {
    if (text->text.empty() || text->color.a <= 0.0f) continue;
    const std::string path = PathOf(text->gameObject());
    const Measured m = MeasureText(*text, shown, lum);
    // A text another widget covers whole draws nothing to read; one that shows must read.
    if (m.pixels == 0) continue;
    measured.push_back(path);
    EXPECT_GE(m.contrast, kTextContrast)
        << path << " \"" << text->text << "\" over " << m.pixels << " pixels";
  }
  for (const char* path : screen.texts)
    EXPECT_NE(std::find(measured.begin(), measured.end(), path), measured.end())
        << path << " was not on screen";

  if (screen.cones) {
    const std::vector<MeshRenderer*> cones = ConesOf(screen.cones);
    ASSERT_FALSE(cones.empty()) << "no cone of a character tagged " << screen.cones << " shows";
    const Measured m = MeasureCones(cones, shown, lum);
    EXPECT_GT(m.pixels, 500) << "the cones cover the floor on screen";
    EXPECT_GE(m.contrast, kConeContrast) << "cones of " << screen.cones << " over " << m.pixels << " pixels";
  }
  if (HasFailure()) {
    support::TempFolder kept(std::string("lookout-legibility-") + screen.name);
    kept.Keep();
    const std::string path = kept.File("frame.png");
    std::string error;
    if (WritePng(shown, path, error)) std::cerr << "The frame measured: " << path << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LegibilityOf, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& screen) {
                           return std::string(screen.param.name);
                         });

}  // namespace
}  // namespace lk
