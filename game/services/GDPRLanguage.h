#pragma once
// One language's texts of the consent prompt.
#include <string>
#include <utility>

namespace lk {

class GDPRLanguage {
 public:
  std::string Title;
  std::string Description;
  std::string LinkDescription;
  // Held with the others; the panel's own OK button carries its label.
  std::string Confirm;

  GDPRLanguage(std::string title, std::string description, std::string linkDescription, std::string confirm)
      : Title(std::move(title)),
        Description(std::move(description)),
        LinkDescription(std::move(linkDescription)),
        Confirm(std::move(confirm)) {}
};

}  // namespace lk
