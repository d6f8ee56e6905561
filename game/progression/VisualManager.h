#pragma once
// Puts body colours on the characters: the player's stored colour at scene start, the
// next colour of the list on each agent as it starts, and the menu's steppers for the
// player's colour and hat, and the random hat unlock.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Controls;
class Material;
class ParticleSystem;
class SkinnedMeshRenderer;

class VisualManager final : public Component {
  LK_COMPONENT(VisualManager)
 public:
  static constexpr int kRandomHatPrice = 500;

  static InstanceSlot<VisualManager> instance;

  // A colour index is an index into this list.
  std::vector<std::shared_ptr<Material>> characterMaterials;
  Ref<SkinnedMeshRenderer> playerCharacter;
  Ref<Controls> playerControl;
  // Hat
  Ref<ParticleSystem> hatParticles;
  Ref<Controls> player;
  int counter = 0;
  int cycleCounterColor = 0;
  int cycleCounterHat = 0;

  // The next colour of the list onto an agent's body and vision.
  void RandomizeCharacterColor(Transform* character);
  // +1 or -1, wrapping at both ends; stores the colour.
  void CycleColors(int value);
  // Steps through the hats won so far; stores the hat put on.
  void CycleHat(int value);
  // A random locked hat for kRandomHatPrice.
  void UnlockHat();

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void Start() override;

 private:
  // The colour at `index` on the player's body, or nothing when there is none there.
  bool DressPlayer(int index);
};

}  // namespace lk
