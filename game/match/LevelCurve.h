#pragma once
// Shapes the freshly loaded game scene into the level the player has reached: picks the
// preset of the stored level number ("WIN_COUNT", 1 plus the rounds won) from `levels`
// and applies it while the scene's objects are created and before any of them starts,
// so every component starts from the level's layout and settings. Past the last preset
// the curve loops over the presets from `loopFrom` (a level number) to the last. When the
// round starts it applies the preset's changes for the side the player picked.
//
// It sits on the scene's first object, so its creation callback runs before every other,
// and it hears the round start before the agents do.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class LevelPreset;

class LevelCurve final : public Component {
  LK_COMPONENT(LevelCurve)
 public:
  static InstanceSlot<LevelCurve> instance;

  std::vector<std::shared_ptr<LevelPreset>> levels;
  int loopFrom = 1;

  // What the scene load chose: the level number, the preset's name and its theme's
  // (empty when none).
  int level = 0;
  std::string preset;
  std::string theme;

  // The preset index for a level number from 1 (numbers below 1 read as 1); -1 when
  // there are no presets.
  static int PresetIndex(int levelNumber, int presetCount, int loopFrom);

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  void OnGameStarted();
  std::shared_ptr<LevelPreset> chosen_;
};

}  // namespace lk
