/*
 * Swaps the offers for the continue button when there is no connection at Awake, and otherwise
 * leaves all four objects as they were set up.
 */
#include "game/services/NetworkChecker.h"

#include "engine/core/Schema.h"
#include "engine/platform/Platform.h"

namespace lk {

LK_REGISTER_COMPONENT(NetworkChecker)

void NetworkChecker::Describe(Schema& s) {
  s.Setting("watch", &NetworkChecker::watch);
  s.Setting("collect", &NetworkChecker::collect);
  s.Setting("noThanksButon", &NetworkChecker::noThanksButon);
  s.Setting("continueButton", &NetworkChecker::continueButton);
}

void NetworkChecker::Awake() {
  if (Platform().InternetReachable()) return;
  // Pointers to the fields avoid copying the Refs; an unset one is skipped.
  for (const Ref<GameObject>* offer : {&watch, &collect, &noThanksButon})
    if (GameObject* go = offer->get()) go->SetActive(false);
  if (GameObject* go = continueButton.get()) go->SetActive(true);
}

}  // namespace lk
