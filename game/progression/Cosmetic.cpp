/*
 * Ties a shop button to its stored ownership flag and to the shop's selection. Waking wires up the
 * tap and applies the stored flag; a tap passes the index to the shop manager, then moves the
 * outline here. Ownership is only read from the store, and the look changes only towards owned.
 */
#include "game/progression/Cosmetic.h"

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/progression/SaveKeys.h"
#include "game/progression/ShopManager.h"

namespace lk {

LK_REGISTER_COMPONENT(Cosmetic)

void Cosmetic::Describe(Schema& s) {
  s.Setting("cosmeticType", &Cosmetic::cosmeticType);
  s.Setting("price", &Cosmetic::price);
  s.State("isBought", &Cosmetic::isBought);
  s.Setting("yellowOutline", &Cosmetic::yellowOutline);
  s.Setting("revealSprite", &Cosmetic::revealSprite);
  s.Setting("index", &Cosmetic::index);
  s.State("button", &Cosmetic::button);
  s.State("cosmetic", &Cosmetic::cosmetic);
  s.State("sellPicture", &Cosmetic::sellPicture);
  s.State("prefString", &Cosmetic::prefString);
  s.Operation("OnSelectCosmetic", &Cosmetic::OnSelectCosmetic);
  s.Operation("ShowOutline", &Cosmetic::ShowOutline);
  s.Operation("HideOutline", &Cosmetic::HideOutline);
  s.Operation("BoughtChecker", &Cosmetic::BoughtChecker);
}

void Cosmetic::Awake() {
  button = GetComponent<Button>();
  Transform* pictureChild = transform().GetChild(1);
  sellPicture = pictureChild ? pictureChild->gameObject().GetComponent<Image>() : nullptr;
  cosmetic = this;
  if (Button* b = button.get()) b->AddListener(this, [this] { OnSelectCosmetic(); });
  // Comes after sellPicture is looked up, since an owned item puts its revealed sprite there.
  BoughtChecker();
}

void Cosmetic::OnDestroy() {
  // The listener captures this component, so it must go before the component does, or a later tap
  // would call into a destroyed object.
  if (Button* b = button.get()) b->RemoveListeners(this);
}

void Cosmetic::OnSelectCosmetic() {
  if (ShopManager* shop = ShopManager::instance.get()) shop->SelectedCosmetic(index, this);
  ShowOutline();
}

void Cosmetic::ShowOutline() {
  // Clearing comes first; in the other order this item's outline could be put out along with the
  // rest.
  if (ShopManager* shop = ShopManager::instance.get()) shop->HideAllOutline();
  if (Image* outline = yellowOutline.get()) outline->gameObject().SetActive(true);
}

void Cosmetic::HideOutline() {
  if (Image* outline = yellowOutline.get()) outline->gameObject().SetActive(false);
}

std::string Cosmetic::CosmeticStringGetter() {
  // The category's number indexes the prefix table, so both must keep the same order: Pet is 3,
  // and index 4 gives the key "PETS_4".
  prefString = keys::kOwnershipPrefixes[static_cast<int>(cosmeticType)];
  return prefString;
}

std::string Cosmetic::OwnershipKey() { return CosmeticStringGetter() + std::to_string(index); }

void Cosmetic::BoughtChecker() {
  // Any stored value but 1 leaves the item looking as it did.
  if (Prefs().GetInt(OwnershipKey()) != 1) return;
  if (cosmeticType != Constants::CosmeticType::Color)
    if (Image* picture = sellPicture.get(); picture && revealSprite) picture->sprite = revealSprite;
  isBought = true;
  if (Transform* notOwned = transform().GetChild(2)) notOwned->gameObject().SetActive(false);
  if (Transform* owned = transform().GetChild(3)) owned->gameObject().SetActive(true);
}

}  // namespace lk
