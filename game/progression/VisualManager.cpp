#include "game/progression/VisualManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/CheckedNumbers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/agents/FieldOfView.h"
#include "game/player/Controls.h"
#include "game/progression/ProfileManager.h"
#include "game/progression/SaveKeys.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(VisualManager)

InstanceSlot<VisualManager> VisualManager::instance;

void VisualManager::Describe(Schema& s) {
  s.Setting("characterMaterials", &VisualManager::characterMaterials);
  s.State("playerCharacter", &VisualManager::playerCharacter);
  s.State("playerControl", &VisualManager::playerControl);
  s.Setting("hatParticles", &VisualManager::hatParticles);
  s.State("player", &VisualManager::player);
  s.State("counter", &VisualManager::counter);
  s.State("cycleCounterColor", &VisualManager::cycleCounterColor);
  s.State("cycleCounterHat", &VisualManager::cycleCounterHat);
  s.Operation("CycleColors",
              [](VisualManager& v, const std::string& a) { v.CycleColors(IntArgument(a, "CycleColors")); });
  s.Operation("CycleHat",
              [](VisualManager& v, const std::string& a) { v.CycleHat(IntArgument(a, "CycleHat")); });
  s.Operation("UnlockHat", &VisualManager::UnlockHat);
}

void VisualManager::Start() {
  GameObject* tagged = world().FindWithTag("Player");
  player = tagged ? tagged->GetComponent<Controls>() : nullptr;
  playerControl = player.get();
  cycleCounterColor = Prefs().GetInt(keys::kColorIndex);
  // The hat steppers move through the hats won so far, so they start from the stored
  // hat's place among them (the first place when it is not one of them).
  cycleCounterHat = 0;
  if (ProfileManager* wallet = ProfileManager::instance.get()) {
    const std::vector<int>& won = wallet->unlockedHats;
    auto at = std::find(won.begin(), won.end(), Prefs().GetInt(keys::kHatIndex));
    if (at != won.end()) cycleCounterHat = static_cast<int>(at - won.begin());
  }
  Transform* first = tagged ? tagged->transform().GetChild(0) : nullptr;
  playerCharacter = first ? first->gameObject().GetComponent<SkinnedMeshRenderer>() : nullptr;
  DressPlayer(cycleCounterColor);
  if (ProfileManager* wallet = ProfileManager::instance.get()) wallet->UpdateLockedHats();
}

bool VisualManager::DressPlayer(int index) {
  SkinnedMeshRenderer* body = playerCharacter.get();
  if (!body) return false;
  if (index < 0 || static_cast<size_t>(index) >= characterMaterials.size()) {
    Log::Warningf("Colour {} is not among the {} colours; the body keeps its own", index,
                  characterMaterials.size());
    return false;
  }
  body->SetSharedMaterial(characterMaterials[static_cast<size_t>(index)]);
  if (Controls* c = playerControl.get()) c->SetDummyMaterial();
  return true;
}

// More agents than colours start the list over rather than reading past its end, so
// two agents may share a colour.
void VisualManager::RandomizeCharacterColor(Transform* character) {
  if (!character || characterMaterials.empty()) return;
  const std::shared_ptr<Material>& m =
      characterMaterials[static_cast<size_t>(counter) % characterMaterials.size()];
  if (FieldOfView* vision = character->gameObject().GetComponent<FieldOfView>()) vision->startMat = m;
  SetBodyMaterial(character->gameObject(), m);
  ++counter;
}

namespace {
// One step from `at` through `count` places: past the last starts over at the first, and
// before the first goes to the last. Summed wide, since `at` may be a stored value.
int Stepped(int at, int step, size_t count) {
  const long long next = static_cast<long long>(at) + step;
  if (next >= static_cast<long long>(count)) return 0;
  if (next < 0) return static_cast<int>(count) - 1;
  return static_cast<int>(next);
}
}  // namespace

void VisualManager::CycleColors(int value) {
  if (characterMaterials.empty()) return;
  cycleCounterColor = Stepped(cycleCounterColor, value, characterMaterials.size());
  if (DressPlayer(cycleCounterColor)) Prefs().SetInt(keys::kColorIndex, cycleCounterColor);
}

void VisualManager::CycleHat(int value) {
  ProfileManager* wallet = ProfileManager::instance.get();
  if (!wallet || wallet->unlockedHats.empty()) return;
  cycleCounterHat = Stepped(cycleCounterHat, value, wallet->unlockedHats.size());
  if (!playerCharacter.get()) return;
  if (Controls* c = player.get()) c->ApplyHat(wallet->unlockedHats[static_cast<size_t>(cycleCounterHat)]);
}

void VisualManager::UnlockHat() {
  ProfileManager* wallet = ProfileManager::instance.get();
  UIManager* ui = UIManager::instance.get();
  if (!wallet || !ui || wallet->lockedHats.empty() || ui->newCashAmount < kRandomHatPrice) return;
  if (ParticleSystem* fx = hatParticles.get()) fx->Play();
  const int index =
      wallet->lockedHats[static_cast<size_t>(Rng().Range(0, static_cast<int>(wallet->lockedHats.size())))];
  Log::Infof("Random Hat: {}", index);
  // Paid, unlocked and worn in one write: a kill half-way leaves the store as it was.
  const int shownBefore = ui->newCashAmount;
  const std::vector<int> unlockedBefore = wallet->unlockedHats;
  const bool unlocked = Prefs().WriteTogether([&] {
    if (!wallet->AddCash(-kRandomHatPrice)) return false;
    wallet->unlockedHats.push_back(index);
    wallet->UpdateUnlockedHats();
    if (Controls* c = player.get()) c->ApplyHat(index);
    return true;
  });
  if (!unlocked) {
    ui->newCashAmount = shownBefore;
    wallet->unlockedHats = unlockedBefore;
  }
  wallet->UpdateLockedHats();
}

}  // namespace lk
