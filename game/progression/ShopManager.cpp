/*
 * Runs the cosmetics shop: picking an item previews or equips it on the player's character, buying
 * it charges the player, and the outcome goes to the preferences store. A pick enters at
 * SelectedCosmetic, which records the item, its holder, key prefix and particles as a shared
 * selection. ApplyCosmetic, ApplyCosmeticHidden, SaveCosmetic and BuyCosmetic work from that
 * selection, so it must be made first. Hats, weapons and pets are children of a holder, switched
 * on and off by index, while a colour is a material on the body and has no holder.
 */
#include "game/progression/ShopManager.h"

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "game/player/Controls.h"
#include "game/progression/Cosmetic.h"
#include "game/progression/ProfileManager.h"
#include "game/progression/SaveKeys.h"
#include "game/progression/VisualManager.h"
#include "game/services/ProductAnalytics.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(ShopManager)

InstanceSlot<ShopManager> ShopManager::instance;

void ShopManager::Describe(Schema& s) {
  s.Setting("hatPlaceholder", &ShopManager::hatPlaceholder);
  s.Setting("weaponPlaceholder", &ShopManager::weaponPlaceholder);
  s.Setting("petsPlaceholder", &ShopManager::petsPlaceholder);
  s.Setting("playerColor", &ShopManager::playerColor);
  s.Setting("playerControl", &ShopManager::playerControl);
  s.Setting("canvas", &ShopManager::canvas);
  s.Setting("anchor", &ShopManager::anchor);
  s.Setting("colorsPanel", &ShopManager::colorsPanel);
  s.Setting("hatsPanel", &ShopManager::hatsPanel);
  s.Setting("weaponsPanel", &ShopManager::weaponsPanel);
  s.Setting("petsPanel", &ShopManager::petsPanel);
  s.Setting("notEnoughTemplate", &ShopManager::notEnoughTemplate);
  s.Setting("buyButton", &ShopManager::buyButton);
  s.Setting("hatParticles", &ShopManager::hatParticles);
  s.Setting("knifeParticles", &ShopManager::knifeParticles);
  s.Setting("colorParticles", &ShopManager::colorParticles);
  s.Setting("fadeMat", &ShopManager::fadeMat);
  s.Setting("opaqueMat", &ShopManager::opaqueMat);
  // The five fields from here on are filled while the shop is in use, by SelectedCosmetic,
  // ColorChange and HideAllOutline.
  s.State("cosmeticHolder", &ShopManager::cosmeticHolder);
  s.State("selectedCosmetic", &ShopManager::selectedCosmetic);
  s.State("prefString", &ShopManager::prefString);
  s.State("particle", &ShopManager::particle);
  s.State("cosmeticButtonsList", &ShopManager::cosmeticButtonsList);
  s.Operation("BuyCosmetic", &ShopManager::BuyCosmetic);
  s.Operation("OnClickColors", &ShopManager::OnClickColors);
  s.Operation("OnClickHats", &ShopManager::OnClickHats);
  s.Operation("OnClickWeapons", &ShopManager::OnClickWeapons);
  s.Operation("OnClickPets", &ShopManager::OnClickPets);
  s.Operation("OnClosePanel", &ShopManager::OnClosePanel);
  s.Operation("ShowBuyButton", &ShopManager::ShowBuyButton);
  s.Operation("HideAllOutline", &ShopManager::HideAllOutline);
}

namespace {

// A negative index is refused before the cast, which would turn -1 into a huge unsigned number.
// Null stands for both a missing holder and a missing item, so callers need one test.
Transform* Child(Transform* holder, int index) {
  return holder && index >= 0 ? holder->GetChild(static_cast<size_t>(index)) : nullptr;
}

// An item without a renderer, or a material that was not set, leaves the item's look as it is.
void SetItemMaterial(Transform& item, const std::shared_ptr<Material>& m) {
  if (Renderer* r = item.gameObject().GetComponent<Renderer>(); r && m) r->SetSharedMaterial(m);
}

// A preview is recognised by its material alone: alpha below 1 counts, exactly 1 does not. An item
// without a renderer or material is therefore never taken for a preview.
bool SeeThrough(const Transform& item) {
  Renderer* r = item.gameObject().GetComponent<Renderer>();
  std::shared_ptr<Material> m = r ? r->sharedMaterial() : nullptr;
  return m && m->color.a < 1.0f;
}

// The key under which a category remembers the item worn.
const char* EquippedKey(Constants::CosmeticType type) {
  switch (type) {
    case Constants::CosmeticType::Color:
      return keys::kColorIndex;
    case Constants::CosmeticType::Hat:
      return keys::kHatIndex;
    case Constants::CosmeticType::Weapon:
      return keys::kWeaponIndex;
    case Constants::CosmeticType::Pet:
      return keys::kPetIndex;
  }
  // Reached by a value that none of the cases names; such an item shares the colour key.
  return keys::kColorIndex;
}

}  // namespace

void ShopManager::ShowStored(const char* key, Transform* holder, int fallback) {
  const int index = Prefs().HasKey(key) ? Prefs().GetInt(key) : fallback;
  // No stored choice and no fallback is the normal state of a new player, so it ends without a
  // warning. With no hat stored the index is -1 and nothing happens; with no weapon stored it is
  // 16 and that child is shown. A negative index that was really stored goes on to the warning.
  if (index < 0 && !Prefs().HasKey(key)) return;
  Transform* item = Child(holder, index);
  if (!item) {
    // A damaged or outdated store must not cost the player the shop: nothing is worn.
    Log::Warningf("Stored {} {} is not among the {} items of its holder; none shown", key, index,
                  holder ? holder->childCount() : 0);
    return;
  }
  item->gameObject().SetActive(true);
}

// Only shows: what the holders' data shows at load stays as it is.
void ShopManager::InitializeCosmetic() {
  // Repeated at each start until a colour has been stored, which changes nothing, since it writes
  // 1 again for colours 0 to 3. No colour is shown here: VisualManager puts the stored one on the
  // body in its own Start.
  if (!Prefs().HasKey(keys::kColorIndex))
    for (int i = 0; i < kStartingColors; ++i)
      Prefs().SetInt(keys::OwnershipKey(static_cast<int>(Constants::CosmeticType::Color), i), 1);
  ShowStored(keys::kHatIndex, hatPlaceholder.get());
  // The grant only marks the weapon as owned. No equipped weapon is stored, so the call below
  // still needs the fallback to show it.
  if (!Prefs().HasKey(keys::kWeaponIndex))
    Prefs().SetInt(keys::OwnershipKey(static_cast<int>(Constants::CosmeticType::Weapon), kStartingWeapon), 1);
  ShowStored(keys::kWeaponIndex, weaponPlaceholder.get(), kStartingWeapon);
  ShowStored(keys::kPetIndex, petsPlaceholder.get());
}

void ShopManager::SelectedCosmetic(int index, Cosmetic* cosmetic) {
  // Set before the switch because ColorChange reads the selection to decide whether to store the
  // colour.
  selectedCosmetic = cosmetic;
  if (!cosmetic) return;
  switch (cosmetic->cosmeticType) {
    case Constants::CosmeticType::Color:
      prefString = keys::kOwnershipPrefixes[0];
      // Colours are finished here: ColorChange wears the colour, stores it if owned and clears the
      // holder, so the apply call after the switch returns at once.
      ColorChange(index);
      particle = colorParticles.get();
      break;
    case Constants::CosmeticType::Hat:
      cosmeticHolder = hatPlaceholder.get();
      prefString = keys::kOwnershipPrefixes[1];
      particle = hatParticles.get();
      break;
    case Constants::CosmeticType::Weapon:
      cosmeticHolder = weaponPlaceholder.get();
      prefString = keys::kOwnershipPrefixes[2];
      particle = knifeParticles.get();
      break;
    case Constants::CosmeticType::Pet:
      cosmeticHolder = petsPlaceholder.get();
      prefString = keys::kOwnershipPrefixes[3];
      particle = nullptr;
      break;
  }
  // Ownership decides between wearing and storing the item, and a preview that stores nothing.
  if (cosmetic->isBought)
    ApplyCosmetic(index);
  else
    ApplyCosmeticHidden(index);
}

void ShopManager::WearColor(int index) {
  VisualManager* looks = VisualManager::instance.get();
  SkinnedMeshRenderer* body = playerColor.get();
  if (!looks || !body) return;
  // The index may come from the store, so it is checked against the list before use. With 10
  // colours, 0 to 9 pass, and 10 or -1 leave the body unchanged.
  if (index < 0 || static_cast<size_t>(index) >= looks->characterMaterials.size()) {
    Log::Warningf("Colour {} is not among the {} colours; the body keeps its own", index,
                  looks->characterMaterials.size());
    return;
  }
  body->SetSharedMaterial(looks->characterMaterials[static_cast<size_t>(index)]);
  if (Controls* c = playerControl.get()) c->SetDummyMaterial();
}

// An unowned colour is worn fully, not see-through, until the shop closes.
void ShopManager::ColorChange(int index) {
  // Clears the holder of an earlier hat, weapon or pet pick; otherwise the apply step would use
  // the colour's index to switch an item in that holder.
  cosmeticHolder = nullptr;
  WearColor(index);
  if (Cosmetic* c = selectedCosmetic.get(); c && c->isBought) SaveCosmetic();
}

void ShopManager::ApplyCosmetic(int index) {
  Transform* holder = cosmeticHolder.get();
  if (!holder) return;
  // Everything is hidden first, so at most one item of the holder ends up shown.
  for (Transform* item : holder->children()) item->gameObject().SetActive(false);
  if (ParticleSystem* fx = particle.get()) fx->Play();
  Transform* item = Child(holder, index);
  if (!item) {
    Log::Warningf("Item {} is not among the {} items of {}; none shown, none stored", index,
                  holder->childCount(), holder->gameObject().name());
    return;
  }
  // An earlier preview may have left the see-through material on this item. Without the reset,
  // OnClosePanel would take the owned item for a preview and hide it.
  SetItemMaterial(*item, opaqueMat);
  item->gameObject().SetActive(true);
  SaveCosmetic();
}

// Shows an unowned item see-through in place of the one worn. Nothing is stored, so the store
// still names the item worn before.
void ShopManager::ApplyCosmeticHidden(int index) {
  Transform* holder = cosmeticHolder.get();
  if (!holder) return;
  for (Transform* item : holder->children()) {
    // Also clears the see-through material from the item previewed before this one.
    SetItemMaterial(*item, opaqueMat);
    item->gameObject().SetActive(false);
  }
  if (Transform* item = Child(holder, index)) {
    SetItemMaterial(*item, fadeMat);
    item->gameObject().SetActive(true);
  }
}

void ShopManager::SaveCosmetic() {
  // Stores the index held by the selected item and does not test ownership; the callers here reach
  // it only for an owned or just bought item.
  if (Cosmetic* c = selectedCosmetic.get()) Prefs().SetInt(EquippedKey(c->cosmeticType), c->index);
}

void ShopManager::BuyCosmetic() {
  Cosmetic* item = selectedCosmetic.get();
  if (!item) return;
  UIManager* ui = UIManager::instance.get();
  // The UI's running balance comes first; the stored amount serves when there is no UI.
  const int balance = ui ? ui->newCashAmount : Prefs().GetInt(keys::kCashAmount);
  // A balance equal to the price is enough: 300 buys an item for 300 and leaves 0.
  if (balance >= item->price) {
    if (item->isBought) return;
    ProfileManager* wallet = ProfileManager::instance.get();
    if (!wallet) return;
    // Paid, owned and worn in one write: a purchase the store could not keep whole is no
    // purchase, and a kill half-way leaves the store as it was.
    const int shownBefore = ui ? ui->newCashAmount : 0;
    // The steps are chained with &&, so the first failure skips the rest and reports the whole
    // write as failed. Payment comes first, so ownership is not written for an item that could not
    // be paid.
    const bool bought = Prefs().WriteTogether([&] {
      return wallet->AddCash(-item->price) && Prefs().SetInt(prefString + std::to_string(item->index), 1) &&
             Prefs().SetInt(EquippedKey(item->cosmeticType), item->index);
    });
    if (!bought) {
      // The write covers the store but not the balance held in memory, which has to be put back by
      // hand.
      if (ui) ui->newCashAmount = shownBefore;
      return;
    }
    item->BoughtChecker();
    // For a hat, weapon or pet this replaces the preview with the opaque item. A colour has no
    // holder, so the call returns at once; its body material is already on and its index was
    // stored in the write above.
    ApplyCosmetic(item->index);
    Log::Infof("Bought {} {} for {}", EnumName(item->cosmeticType), item->OwnershipKey(), item->price);
    if (ProductAnalytics* analytics = ProductAnalytics::Instance.get())
      analytics->SendEventCosmetic(std::string(EnumName(item->cosmeticType)), item->OwnershipKey());
    return;
  }
  // An owned item gets no feedback, even when the balance is below its price.
  if (item->isBought || !notEnoughTemplate) return;
  Vec3 at = anchor.get() ? anchor->position() : Vec3(0.0f);
  GameObject* feedback = notEnoughTemplate->Instantiate(world(), at, Quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (feedback && canvas.get()) feedback->transform().SetParent(canvas.get(), true);
}

// Panels are told apart by the address of their field, not by the object they refer to. Pass one
// of the four members itself: a copy would match none and hide all four.
void ShopManager::ShowPanel(const Ref<GameObject>& shown) {
  for (const Ref<GameObject>* p : {&colorsPanel, &hatsPanel, &weaponsPanel, &petsPanel})
    if (GameObject* panel = p->get()) panel->SetActive(p == &shown);
}

void ShopManager::OnClickColors() { ShowPanel(colorsPanel); }
void ShopManager::OnClickHats() { ShowPanel(hatsPanel); }
void ShopManager::OnClickWeapons() { ShowPanel(weaponsPanel); }
void ShopManager::OnClickPets() { ShowPanel(petsPanel); }

// Hats and pets are not put back: a previewed unowned hat leaves none worn until the
// next load shows the stored one. A weapon preview likewise leaves the starting one.
void ShopManager::OnClosePanel() {
  for (Transform* holder : {hatPlaceholder.get(), weaponPlaceholder.get(), petsPlaceholder.get()}) {
    if (!holder) continue;
    for (Transform* item : holder->children())
      if (SeeThrough(*item)) item->gameObject().SetActive(false);
  }
  WearColor(Prefs().GetInt(keys::kColorIndex));
  if (Transform* weapons = weaponPlaceholder.get()) {
    // Must follow the loop above: a previewed weapon is still active before it and would count as
    // shown.
    bool shown = false;
    for (Transform* item : weapons->children()) shown = shown || item->gameObject().activeSelf();
    if (!shown)
      if (Transform* starting = Child(weapons, kStartingWeapon)) starting->gameObject().SetActive(true);
  }
}

void ShopManager::ShowBuyButton() {
  if (Button* b = buyButton.get()) b->gameObject().SetActive(true);
}

// Collects the buttons of the panels shown now, so that outlines on panels hidden since
// are hidden as well: at most one outline ever shows.
void ShopManager::HideAllOutline() {
  std::vector<Cosmetic*> present;
  world().FindObjectsOfType<Cosmetic>(present);
  // The list keeps buttons from earlier calls and adds each new one once. If panel A's buttons
  // were collected first and panel B's are present now, both sets get their outline hidden.
  for (Cosmetic* c : present) {
    bool known = false;
    for (const Ref<Cosmetic>& r : cosmeticButtonsList) known = known || r.get() == c;
    if (!known) cosmeticButtonsList.emplace_back(c);
  }
  for (const Ref<Cosmetic>& r : cosmeticButtonsList)
    if (Cosmetic* c = r.get()) c->HideOutline();
}

}  // namespace lk
