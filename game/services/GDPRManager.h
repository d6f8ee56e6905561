#pragma once
// Asks players in the European data-protection zone to accept the privacy policy: a
// full-screen panel in their language, with the game clock held until they press OK.
// Asked again at every creation until they have.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class GDPRLanguage;
class Text;

class GDPRManager final : public Component {
  LK_COMPONENT(GDPRManager)
 public:
  static InstanceSlot<GDPRManager> instance;

  Ref<GameObject> panel;
  Ref<Text> title;
  Ref<Text> description;
  Ref<Text> linkDescription;
  // Where the link button leads.
  std::string privacyPolicyUrl;

  // Region codes for which consent is asked ("UK" and "GB" both).
  static constexpr std::array<const char*, 30> gdpr_zones = {
      "AT", "BE", "BG", "CH", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR", "HR", "HU",
      "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "UK", "GB"};

  static bool ShouldAskConsent();
  // The entry the panel shows for a system language and a region.
  static const GDPRLanguage& LanguageFor(const std::string& systemLanguage, const std::string& region);

  void ShowPanel();
  void OnClick_OK();
  void OnClick_LinkToRules();

  static void Describe(Schema& s);
  void Awake() override;
};

}  // namespace lk
