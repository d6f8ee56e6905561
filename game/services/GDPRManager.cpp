/*
 * Decides at creation whether the consent prompt is due, and if so fills the panel and stops the
 * clock. Awake tests the stored acceptance, then the region; ShowPanel takes its texts from
 * LanguageFor; OnClick_OK stores the acceptance that the next Awake will read and sets the clock
 * running.
 */
#include "game/services/GDPRManager.h"

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Text.h"
#include "game/progression/SaveKeys.h"
#include "game/services/GDPRLocalization.h"

namespace lk {

LK_REGISTER_COMPONENT(GDPRManager)

InstanceSlot<GDPRManager> GDPRManager::instance;

void GDPRManager::Describe(Schema& s) {
  s.Setting("panel", &GDPRManager::panel);
  s.Setting("title", &GDPRManager::title);
  s.Setting("description", &GDPRManager::description);
  s.Setting("linkDescription", &GDPRManager::linkDescription);
  s.Setting("privacyPolicyUrl", &GDPRManager::privacyPolicyUrl);
  s.Operation("ShowPanel", &GDPRManager::ShowPanel);
  s.Operation("OnClick_OK", &GDPRManager::OnClick_OK);
  s.Operation("OnClick_LinkToRules", &GDPRManager::OnClick_LinkToRules);
}

void GDPRManager::Awake() {
  // The newest copy takes the slot, unlike the services that use KeepFirstInstance.
  instance = this;
  if (Prefs().GetInt(keys::kUserAgreedWithGdpr) != 0) return;
  if (ShouldAskConsent()) ShowPanel();
}

// A region the device does not report is in no zone.
bool GDPRManager::ShouldAskConsent() {
  // A different key from the one OnClick_OK writes: a stored 1 here means no question, whatever
  // the region.
  if (Prefs().GetInt(keys::kAgreedGdpr, 0) == 1) return false;
  const std::string& region = Platform().deviceRegion;
  for (const char* zone : gdpr_zones)
    if (region == zone) return true;
  return false;
}

// The first rule that holds wins, so a German-speaking player in Spain reads German.
const GDPRLanguage& GDPRManager::LanguageFor(const std::string& systemLanguage, const std::string& region) {
  // Either half is enough: the language must equal its code, the region need only contain the key.
  // So "en" in "DE" reads German, "fr" in "CH" reads French, and "nl" in "NL" matches nothing and
  // keeps "EN".
  auto speaks = [&](const char* language, const char* key) {
    return systemLanguage == language || region.find(key) != std::string::npos;
  };
  const char* key = "EN";
  if (speaks("de", "DE"))
    key = "DE";
  else if (speaks("fr", "FR"))
    key = "FR";
  else if (speaks("it", "IT"))
    key = "IT";
  else if (speaks("es", "ES"))
    key = "ES";
  return *GDPRLocalization::Find(key);
}

// Only Awake looks at the stored acceptance; called directly as an operation, this shows the
// prompt again even after OK.
void GDPRManager::ShowPanel() {
  if (GameObject* p = panel.get()) p->SetActive(true);
  const GDPRLanguage& texts = LanguageFor(Platform().systemLanguage, Platform().deviceRegion);
  if (Text* t = title.get()) t->text = texts.Title;
  if (Text* t = description.get()) t->text = texts.Description;
  if (Text* t = linkDescription.get()) t->text = texts.LinkDescription;
  world().time().timeScale = 0.0f;
}

void GDPRManager::OnClick_OK() {
  Prefs().SetInt(keys::kUserAgreedWithGdpr, 1);
  if (GameObject* p = panel.get()) p->SetActive(false);
  // Set to 1, not to the scale from before the prompt, which is not remembered.
  world().time().timeScale = 1.0f;
}

// The panel stays and the clock stays held: only OK ends the prompt.
void GDPRManager::OnClick_LinkToRules() {
  if (privacyPolicyUrl.empty()) {
    Log::Warningf("Consent: no privacy-policy address is set; nothing opened");
    return;
  }
  Platform().OpenLink(privacyPolicyUrl);
}

}  // namespace lk
