#pragma once
// One item button of the shop: its category, price and index, whether it is owned,
// and the look of an owned or not-owned item. The button's second child holds the
// item's picture, the third shows while the item is not owned, the fourth once it is.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Constants.h"

namespace lk {

class Button;
class Image;
class Sprite;

class Cosmetic final : public Component {
  LK_COMPONENT(Cosmetic)
 public:
  Constants::CosmeticType cosmeticType = Constants::CosmeticType::Color;
  int price = 0;
  bool isBought = false;
  Ref<Image> yellowOutline;
  std::shared_ptr<Sprite> revealSprite;
  // A child index in the category's holder, or a colour index.
  int index = 0;
  Ref<Button> button;
  Ref<Cosmetic> cosmetic;
  Ref<Image> sellPicture;
  std::string prefString;

  // A tap: the shop selects this item, and only its outline shows.
  void OnSelectCosmetic();
  void ShowOutline();
  void HideOutline();
  // Reads the item's ownership key and shows the item as owned when it is set.
  void BoughtChecker();
  // The category's ownership-key prefix, also kept in prefString.
  std::string CosmeticStringGetter();
  // The ownership key: the prefix followed by the index in decimal.
  std::string OwnershipKey();

  static void Describe(Schema& s);
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lk
