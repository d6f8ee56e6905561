// What must stand out from the floor stands out in every arena theme, on the frames the
// player sees at 540 x 960: the vision cones, the characters, the generators and the
// teleporter. Each is measured as the median contrast ratio, pixel by pixel, between the
// frame with it drawn and the same frame without it, over the pixels it changes. The
// ratio is of luminance only, so what passes here stays apart in greyscale too.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/window/Screenshot.h"
#include "engine/render/Contrast.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "game/agents/FieldOfView.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/LevelCurve.h"
#include "game/match/Teleporter.h"
#include "support/TempFolder.h"
#include "tests/app/window/GameSceneWindowFixture.h"

namespace lk {
namespace {

constexpr float kConeContrast = 3.0f;
// A character's whole figure (body, hat, weapon) and an objective's model against the
// floor round it: lower than a cone's, as their shading and colour part them too, and
// above what the plain mint arena gave the generators (about 1.35).
constexpr float kFigureContrast = 1.4f;

struct ThemeCase {
  const char* theme;
  int level;  // the first level that wears it
  bool survivor;
};

void PrintTo(const ThemeCase& c, std::ostream* os) {
  *os << c.theme << (c.survivor ? " survivor" : " impostor");
}

class ThemeLegibility : public test::GameSceneWindowTest, public ::testing::WithParamInterface<ThemeCase> {
 protected:
  glm::ivec2 WindowSize() const override { return {540, 960}; }

  static float Median(std::vector<float> v) {
    if (v.empty()) return 0.0f;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
  }
  static float LuminanceAt(const RgbImage& image, int x, int y) {
    const glm::u8vec3 p = image.At(x, y);
    return RelativeLuminance({p.x / 255.0f, p.y / 255.0f, p.z / 255.0f});
  }

  // Median contrast of the pixels `renderers` change against what lies under them.
  std::pair<float, int> Measure(const std::vector<Renderer*>& renderers, const RgbImage& shown) {
    for (Renderer* r : renderers) r->SetEnabled(false);
    const RgbImage bare = window.Capture(*world);
    for (Renderer* r : renderers) r->SetEnabled(true);
    std::vector<float> contrasts;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x)
        if (shown.At(x, y) != bare.At(x, y))
          contrasts.push_back(ContrastRatio(LuminanceAt(shown, x, y), LuminanceAt(bare, x, y)));
    return {Median(contrasts), static_cast<int>(contrasts.size())};
  }

  // Every drawn renderer on or under `go`, its vision cone left out.
  static void Drawn(GameObject& go, std::vector<Renderer*>& out, const Renderer* except = nullptr) {
    for (Renderer* r : go.GetComponentsInChildren<Renderer>())
      if (r != except && r->isActiveAndEnabled()) out.push_back(r);
  }
  static Renderer* ConeOf(GameObject& character) {
    FieldOfView* fov = character.GetComponent<FieldOfView>();
    if (!fov || !fov->viewMeshFilter) return nullptr;
    Renderer* r = fov->viewMeshFilter->gameObject().GetComponent<Renderer>();
    return r && r->isActiveAndEnabled() ? r : nullptr;
  }

  void Expect(const std::string& what, std::pair<float, int> m, float least, const RgbImage& shown) {
    EXPECT_GT(m.second, 50) << what << " shows on screen";
    EXPECT_GE(m.first, least) << what << " over " << m.second << " pixels";
    if (m.first < least && !saved_) {
      saved_ = true;
      support::TempFolder kept(std::string("lookout-theme-") + GetParam().theme);
      kept.Keep();
      const std::string path = kept.File("frame.png");
      std::string error;
      if (WritePng(shown, path, error)) std::cerr << "The frame measured: " << path << "\n";
    }
  }

 private:
  bool saved_ = false;
};

TEST_P(ThemeLegibility, ConesCharactersAndObjectivesStandOutFromTheFloor) {
  const ThemeCase& c = GetParam();
  Prefs().SetInt(keys::kWinCount, c.level);
  ASSERT_TRUE(world->LoadSceneNow("game"));
  Play(3);
  ASSERT_EQ(LevelCurve::instance->theme, c.theme);
  ASSERT_TRUE(PressRole(support::SideName(!c.survivor)));
  // The agents start facing walls; walking, their cones sweep the open floor.
  Play(1);
  SendAgentsWalking();
  Play(c.survivor ? 60 : 90);
  ASSERT_FALSE(Round().hasGameEnded);
  const RgbImage shown = window.Capture(*world);

  std::vector<Renderer*> cones;
  for (GameObject* go : world->FindGameObjectsWithTag(c.survivor ? "Player" : "AI"))
    if (Renderer* cone = ConeOf(*go)) cones.push_back(cone);
  ASSERT_FALSE(cones.empty());
  Expect(c.survivor ? "the player's cone" : "the agents' cones", Measure(cones, shown), kConeContrast, shown);

  if (c.survivor) {
    // The player's figure, and the objectives the survivor walks to.
    std::vector<Renderer*> player, generators, exit;
    Drawn(Object("Player"), player, ConeOf(Object("Player")));
    for (ButtonGenerator* g : world->FindObjectsOfType<ButtonGenerator>()) Drawn(g->gameObject(), generators);
    Drawn(Teleporter::instance->gameObject(), exit);
    Expect("the player", Measure(player, shown), kFigureContrast, shown);
    Expect("the generators", Measure(generators, shown), kFigureContrast, shown);
    Expect("the teleporter", Measure(exit, shown), kFigureContrast, shown);
  } else {
    std::vector<Renderer*> agents;
    for (GameObject* go : world->FindGameObjectsWithTag("AI")) Drawn(*go, agents, ConeOf(*go));
    Expect("the agents", Measure(agents, shown), kFigureContrast, shown);
  }
}

const ThemeCase kThemes[] = {{"yard", 1, true},       {"yard", 1, false},   {"warehouse", 4, true},
                             {"warehouse", 4, false}, {"snow", 7, true},    {"snow", 7, false},
                             {"desert", 10, true},    {"desert", 10, false}};

INSTANTIATE_TEST_SUITE_P(Themes, ThemeLegibility, ::testing::ValuesIn(kThemes),
                         [](const ::testing::TestParamInfo<ThemeCase>& theme) {
                           return std::string(theme.param.theme) +
                                  (theme.param.survivor ? "Survivor" : "Impostor");
                         });

}  // namespace
}  // namespace lk
