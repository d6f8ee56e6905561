/*
 * Carries a round from its start signal to a single end sequence. Win, Lose and GameOver each
 * raise their own event and then meet in AnalyticsSendEvent, where hasGameEnded lets the first
 * caller through to the reports, the interstitial and the round count. StartGame and that sequence
 * switch hasRoundStarted, which gates the timer in Update.
 */
#include "game/match/EventsManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "game/progression/Customize.h"
#include "game/progression/ProfileManager.h"
#include "game/progression/SaveKeys.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/InterstitialsManager.h"
#include "game/services/ProductAnalytics.h"
#include "game/services/SocialAnalytics.h"

namespace lk {

LK_REGISTER_COMPONENT(EventsManager)

InstanceSlot<EventsManager> EventsManager::instance;

void EventsManager::Describe(Schema& s) {
  s.Setting("buttonSelectionAnim", &EventsManager::buttonSelectionAnim);
  s.State("hasGameEnded", &EventsManager::hasGameEnded);
  s.State("sessionsCount", &EventsManager::sessionsCount);
  s.State("levelTimer", &EventsManager::levelTimer);
  s.State("hasRoundStarted", &EventsManager::hasRoundStarted);
  s.Operation("StartGame", &EventsManager::StartGame);
  s.Operation("Win", &EventsManager::Win);
  s.Operation("Lose", &EventsManager::Lose);
  s.Operation("GameOver", &EventsManager::GameOver);
  s.Operation("IncrementSessions", &EventsManager::IncrementSessions);
  s.Operation("CheckFirstTime", &EventsManager::CheckFirstTime);
  s.Operation("AnalyticsSendEvent", &EventsManager::AnalyticsSendEvent);
}

void EventsManager::Awake() {
  instance = this;
  sessionsCount = Prefs().GetInt(keys::kSessionsCount);
  // A zero count becomes 1 in memory only. The store is first written by IncrementSessions, so the
  // round finished from here saves 2.
  if (sessionsCount == 0) sessionsCount = 1;
}

void EventsManager::Start() {
  CheckFirstTime();
  if (Customize* shopButton = Customize::instance.get()) shopButton->ShopCheck();
}

void EventsManager::Update() {
  // Runs from StartGame until the first end call clears hasRoundStarted; levelTimer then keeps its
  // last value.
  if (hasRoundStarted) levelTimer += world().time().deltaTime;
}

void EventsManager::CheckFirstTime() {
  // The key's presence decides, not its value, and it is written below even when there is no
  // animator to tell.
  if (Prefs().HasKey(keys::kFirstTime)) return;
  if (Animator* a = buttonSelectionAnim.get()) a->SetBool("isFirstTime", true);
  Prefs().SetInt(keys::kFirstTime, 1);
}

void EventsManager::StartGame() {
  OnGameStart.Invoke();
  hasRoundStarted = true;
  if (ProductAnalytics* analytics = ProductAnalytics::Instance.get()) analytics->SendLevelStartEvent();
}

// The event goes out before hasGameEnded is tested, so subscribers of the first end
// call still see the round running.
void EventsManager::Win() {
  OnWinGame.Invoke();
  AnalyticsSendEvent("win");
}

void EventsManager::Lose() {
  OnLoseGame.Invoke();
  AnalyticsSendEvent("lose");
}

// Raises an event of its own but reports the same placement as Lose.
void EventsManager::GameOver() {
  OnGameEnd.Invoke();
  AnalyticsSendEvent("lose");
}

void EventsManager::AnalyticsSendEvent(const std::string& placement) {
  // A later end call, such as Lose after Win, has already raised its event but stops here, so the
  // round is not counted or reported twice.
  if (hasGameEnded) return;
  hasRoundStarted = false;
  hasGameEnded = true;
  if (SocialAnalytics* social = SocialAnalytics::Instance.get()) social->SendEvent(placement);
  if (InterstitialsManager* pacing = InterstitialsManager::Instance.get())
    pacing->ShowInterstitial(placement);
  // Before the count goes up: the event reports the round just played.
  if (ProductAnalytics* analytics = ProductAnalytics::Instance.get())
    analytics->SendLevelFinishEvent(placement);
  // Comes last because it changes sessionsCount and stores it at once.
  IncrementSessions();
}

void EventsManager::IncrementSessions() {
  // It only ever grows: at the top it stays there.
  sessionsCount = AddClamped(sessionsCount, 1);
  Prefs().SetInt(keys::kSessionsCount, sessionsCount);
  AnalyticsManager::Send("roundsPlayed", false);
  if (SocialAnalytics* social = SocialAnalytics::Instance.get())
    social->SendEvent("roundsPlayed", sessionsCount);
}

}  // namespace lk
