#include "game/match/LevelCurve.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "game/match/EventsManager.h"
#include "game/match/LevelPreset.h"
#include "game/player/Controls.h"
#include "game/progression/SaveKeys.h"

namespace lk {

LK_REGISTER_COMPONENT(LevelCurve)

InstanceSlot<LevelCurve> LevelCurve::instance;

void LevelCurve::Describe(Schema& s) {
  s.Setting("levels", &LevelCurve::levels);
  s.Setting("loopFrom", &LevelCurve::loopFrom);
  s.ReadOnly("level", &LevelCurve::level);
  s.ReadOnly("preset", &LevelCurve::preset);
  s.ReadOnly("theme", &LevelCurve::theme);
}

int LevelCurve::PresetIndex(int levelNumber, int presetCount, int loopFrom) {
  if (presetCount <= 0) return -1;
  int n = std::max(levelNumber, 1);
  if (n <= presetCount) return n - 1;
  int first = std::clamp(loopFrom, 1, presetCount) - 1;
  int span = presetCount - first;
  // Long-lived stores may hold any level number: stay in 64 bits until the remainder.
  return first + static_cast<int>((static_cast<long long>(n) - 1 - presetCount) % span);
}

void LevelCurve::Awake() {
  instance = this;
  // Read as the level text reads it: a missing or stored 0 is level 1.
  level = std::max(Prefs().GetInt(keys::kWinCount), 1);
  int index = PresetIndex(level, static_cast<int>(levels.size()), loopFrom);
  if (index < 0 || !levels[index]) return;
  chosen_ = levels[index];
  preset = chosen_->name;
  std::string error;
  if (!chosen_->ApplyTo(world(), error)) {
    // The round still plays, on the scene as it was built.
    Log::Error("Level " + std::to_string(level) + ": " + error);
    chosen_.reset();
    return;
  }
  // Drawn only: a theme that fails leaves the arena partly in its built look, and the
  // level's rules as they are.
  if (chosen_->ApplyThemeTo(world(), error))
    theme = chosen_->theme;
  else
    Log::Error("Level " + std::to_string(level) + ": " + error);
  Log::Info("Level " + std::to_string(level) + ": " + preset + " (" + chosen_->title + ")");
}

void LevelCurve::Start() {
  if (EventsManager* em = EventsManager::instance.get())
    em->OnGameStart.Add(Callback::Bind(this, &LevelCurve::OnGameStarted));
}

void LevelCurve::OnDisable() {
  if (EventsManager* em = EventsManager::instance.get())
    em->OnGameStart.Remove(Callback::Bind(this, &LevelCurve::OnGameStarted));
}

void LevelCurve::OnGameStarted() {
  GameObject* player = world().FindWithTag("Player");
  Controls* control = player ? player->GetComponent<Controls>() : nullptr;
  if (!chosen_ || !control || control->isSurvivor == control->isImpostor) return;
  std::string error;
  if (!chosen_->ApplySideTo(world(), control->isSurvivor, error))
    Log::Error("Level " + std::to_string(level) + ": " + error);
}

}  // namespace lk
