#pragma once
// Values the whole game shares.
#include "engine/core/EnumField.h"

namespace lk {

class Constants {
 public:
  // The shop's item categories, in the order of the ownership-key prefixes. The value
  // names are also the item types analytics reports.
  enum class CosmeticType { Color = 0, Hat = 1, Weapon = 2, Pet = 3 };
};

LK_ENUM_NAMES(Constants::CosmeticType, "Color", "Hat", "Weapon", "Pet")

}  // namespace lk
