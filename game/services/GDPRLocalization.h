#pragma once
// The consent prompt's texts in its five languages, by two-letter key: "EN", "DE",
// "FR", "IT", "ES".
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/services/GDPRLanguage.h"

namespace lk {

class GDPRLocalization {
 public:
  // In the order the entries were added.
  static const std::vector<std::pair<std::string, GDPRLanguage>>& Localization();
  // nullptr for a key that is not one of the five.
  static const GDPRLanguage* Find(std::string_view key);
};

}  // namespace lk
