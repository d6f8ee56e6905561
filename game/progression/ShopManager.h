#pragma once
// The cosmetics shop. It dresses the player's own character: its hat, weapon and pet
// holders (one child per item, in item-index order, all hidden but the one worn) and
// its body renderer are the objects the character wears in play. Owned items are
// equipped and remembered at once; an unowned one is shown see-through until bought.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Constants.h"
#include "game/core/Singleton.h"

namespace lk {

class Button;
class Controls;
class Cosmetic;
class Material;
class ParticleSystem;
class SkinnedMeshRenderer;
class Template;

class ShopManager final : public Component {
  LK_COMPONENT(ShopManager)
 public:
  // The weapon every player owns from the first launch on.
  static constexpr int kStartingWeapon = 16;
  // Colours owned from the first launch on: 0 up to this, not included.
  static constexpr int kStartingColors = 4;

  static InstanceSlot<ShopManager> instance;

  // Placeholders
  Ref<Transform> hatPlaceholder;
  Ref<Transform> weaponPlaceholder;
  Ref<Transform> petsPlaceholder;
  Ref<SkinnedMeshRenderer> playerColor;
  Ref<Controls> playerControl;
  Ref<Transform> canvas;
  Ref<Transform> anchor;
  // Shop Panels
  Ref<GameObject> colorsPanel;
  Ref<GameObject> hatsPanel;
  Ref<GameObject> weaponsPanel;
  Ref<GameObject> petsPanel;
  std::shared_ptr<Template> notEnoughTemplate;
  // Buttons
  Ref<Button> buyButton;
  // Particles
  Ref<ParticleSystem> hatParticles;
  Ref<ParticleSystem> knifeParticles;
  Ref<ParticleSystem> colorParticles;
  // Hat Materials
  std::shared_ptr<Material> fadeMat;
  std::shared_ptr<Material> opaqueMat;

  // The selection: it lasts until the next selection or scene load.
  Ref<Transform> cosmeticHolder;
  Ref<Cosmetic> selectedCosmetic;
  std::string prefString;
  Ref<ParticleSystem> particle;
  std::vector<Ref<Cosmetic>> cosmeticButtonsList;

  // First-launch grants, then the stored hat, weapon and pet shown.
  void InitializeCosmetic();
  void SelectedCosmetic(int index, Cosmetic* cosmetic);
  // Buys the selected item, or shows the not-enough-money feedback.
  void BuyCosmetic();
  void OnClickColors();
  void OnClickHats();
  void OnClickWeapons();
  void OnClickPets();
  // Takes see-through previews off, puts the stored colour back and makes sure a
  // weapon is shown.
  void OnClosePanel();
  void ShowBuyButton();
  void HideAllOutline();
  void ColorChange(int index);
  void ApplyCosmetic(int index);
  void ApplyCosmeticHidden(int index);
  void SaveCosmetic();

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void Start() override { InitializeCosmetic(); }

 private:
  void ShowPanel(const Ref<GameObject>& shown);
  // The stored child of a holder shown, when the store holds one for that key.
  void ShowStored(const char* key, Transform* holder, int fallback = -1);
  void WearColor(int index);
};

}  // namespace lk
