#include "game/services/RateMe.h"

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/services/Services.h"
#include "game/match/EventsManager.h"
#include "game/progression/SaveKeys.h"

namespace lk {

LK_REGISTER_COMPONENT(RateMe)

InstanceSlot<RateMe> RateMe::instance;

void RateMe::Describe(Schema& s) {
  s.Setting("Panel", &RateMe::Panel);
  s.Setting("lovePartPanel", &RateMe::lovePartPanel);
  s.Setting("ratePartPanel", &RateMe::ratePartPanel);
  s.State("rateButtonPressed", &RateMe::rateButtonPressed);
  s.ReadOnly("showReason", [](const RateMe& r) { return r.showReason.value_or(""); });
  s.Operation("DisplayPanel", &RateMe::DisplayPanel);
  s.Operation("OnClick_ShowRatePanel", &RateMe::OnClick_ShowRatePanel);
  s.Operation("OnClick_HideLovePanel", &RateMe::OnClick_HideLovePanel);
  s.Operation("OnClick_Later", &RateMe::OnClick_Later);
  s.Operation("OnClick_Rate", &RateMe::OnClick_Rate);
  s.Operation("OnClick_Never", &RateMe::OnClick_Never);
}

// The round count is 1 plus the rounds finished on this device, so the prompt first
// comes after the fourth round and again after the fourteenth.
void RateMe::Start() {
  rateButtonPressed = Prefs().GetInt(keys::kRatePressed) != 0;
  if (rateButtonPressed) return;
  EventsManager* em = EventsManager::instance.get();
  const int rounds = em ? em->sessionsCount : 0;
  if (rounds != 5 && rounds != 15) return;
  showReason = rounds == 5 ? "session_5" : "session_15";
  DisplayPanel();
}

void RateMe::DisplayPanel() {
  if (GameObject* p = Panel.get()) p->SetActive(true);
  if (GameObject* p = lovePartPanel.get()) p->SetActive(true);
  if (GameObject* p = ratePartPanel.get()) p->SetActive(false);
}

void RateMe::OnClick_ShowRatePanel() {
  if (GameObject* p = lovePartPanel.get()) p->SetActive(false);
  if (GameObject* p = ratePartPanel.get()) p->SetActive(true);
}

void RateMe::OnClick_HideLovePanel() {
  if (GameObject* p = Panel.get()) p->SetActive(false);
  Report(0);
}

void RateMe::OnClick_Later() {
  if (GameObject* p = Panel.get()) p->SetActive(false);
  Report(0);
}

void RateMe::Answered() {
  Prefs().SetInt(keys::kRatePressed, 1);
  rateButtonPressed = true;
}

void RateMe::OnClick_Rate() {
  Answered();
  Platform().OpenLink("market://details?id=" + Platform().packageIdentifier);
  Report(5);
  if (GameObject* p = ratePartPanel.get()) p->SetActive(false);
  if (GameObject* p = Panel.get()) p->SetActive(false);
}

void RateMe::OnClick_Never() {
  if (GameObject* p = Panel.get()) p->SetActive(false);
  Answered();
  Report(1);
}

// Straight to the product analytics service and not flushed: an answer is worth no
// network round trip of its own. A prompt opened before the automatic check gave it a
// reason reports an empty reason, so the event keeps its two parameters in their order.
void RateMe::Report(int rateResult) {
  Log::Infof("Rate prompt answered: {} ({})", rateResult, showReason.value_or("no reason"));
  if (ProductAnalyticsService* service = Services().product.get())
    service->ReportEvent(
        "rate_us", {{"show_reason", showReason.value_or("")}, {"rate_result", int32_t{rateResult}}}, false);
}

}  // namespace lk
