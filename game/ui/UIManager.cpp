#include "game/ui/UIManager.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/match/AudioManager.h"
#include "game/match/EventsManager.h"
#include "game/match/InGameManager.h"
#include "game/player/CameraFollow.h"
#include "game/player/Controls.h"
#include "game/progression/ProfileManager.h"
#include "game/progression/SaveKeys.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/Vibration.h"
#include "game/ui/Cash.h"
#include "game/ui/Reward.h"

namespace lk {

LK_REGISTER_COMPONENT(UIManager)

InstanceSlot<UIManager> UIManager::instance;

namespace {
void SetText(Text* t, std::string s) {
  if (t) t->text = std::move(s);
}
// prefix + n + suffix, written over the text's own storage (the counters change during
// the round, and their labels are longer than a string holds without the heap).
void SetCount(Text* t, std::string_view prefix, int n, std::string_view suffix = {}) {
  if (!t) return;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  t->text.assign(prefix);
  t->text.append(digits, end);
  t->text.append(suffix);
}
void Show(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
void ShowObjectOf(Text* t, bool shown) {
  if (t) t->gameObject().SetActive(shown);
}
}  // namespace

void UIManager::Describe(Schema& s) {
  s.Setting("player", &UIManager::player);
  s.Setting("gameOverPanel", &UIManager::gameOverPanel);
  s.Setting("gameOverText", &UIManager::gameOverText);
  s.Setting("fingerInstructionPanel", &UIManager::fingerInstructionPanel);
  s.Setting("inGamePanel", &UIManager::inGamePanel);
  s.Setting("nameInputField", &UIManager::nameInputField);
  s.Setting("rewardsMoneyText", &UIManager::rewardsMoneyText);
  s.Setting("shopMoneyText", &UIManager::shopMoneyText);
  s.Setting("survivorCountText", &UIManager::survivorCountText);
  s.Setting("buttonCountText", &UIManager::buttonCountText);
  s.Setting("timerText", &UIManager::timerText);
  s.Setting("debuggerText", &UIManager::debuggerText);
  s.Setting("levelText", &UIManager::levelText);
  s.Setting("rewardsPanel", &UIManager::rewardsPanel);
  s.Setting("survivorAnimationPanel", &UIManager::survivorAnimationPanel);
  s.Setting("impostorAnimationPanel", &UIManager::impostorAnimationPanel);
  s.Setting("loseAnimationPanel", &UIManager::loseAnimationPanel);
  s.Setting("generatorCounterObj", &UIManager::generatorCounterObj);
  s.Setting("killCounterObj", &UIManager::killCounterObj);
  s.Setting("teamWinText", &UIManager::teamWinText);
  s.Setting("killedCounter", &UIManager::killedCounter);
  s.Setting("caughtCounter", &UIManager::caughtCounter);
  s.Setting("generatorCounter", &UIManager::generatorCounter);
  s.Setting("rewardTotalText", &UIManager::rewardTotalText);
  s.Setting("floatingRewardText", &UIManager::floatingRewardText);
  s.Setting("tripleOfferButton", &UIManager::tripleOfferButton);
  s.Setting("skinsFinger", &UIManager::skinsFinger);
  s.State("timer", &UIManager::timer);
  s.State("timerRunning", &UIManager::timerRunning);
  s.State("totalRewards", &UIManager::totalRewards);
  s.State("winCount", &UIManager::winCount);
  s.State("newCashAmount", &UIManager::newCashAmount);
  s.Setting("cashLerpTime", &UIManager::cashLerpTime);
  s.Setting("time", &UIManager::time);
  s.StateProperty(
      "TotalRewards", [](const UIManager& c) { return c.TotalRewards(); },
      [](UIManager& c, int v) { c.SetTotalRewards(v); });
  s.StateProperty(
      "WinCount", [](const UIManager& c) { return c.WinCount(); },
      [](UIManager& c, int v) { c.SetWinCount(v); });
  s.Operation("Survivor", &UIManager::Survivor);
  s.Operation("Impostor", &UIManager::Impostor);
  s.Operation("SetTimer", &UIManager::SetTimer);
  s.Operation("UpdateCounter", &UIManager::UpdateCounter);
  s.Operation("UpdateName", &UIManager::UpdateName);
  s.Operation("DisableJoystick", &UIManager::DisableJoystick);
  s.Operation("RestartGame", &UIManager::RestartGame);
  s.Operation("DebuggerSay", &UIManager::DebuggerSay);
  s.Operation("ShowWin", &UIManager::ShowWin);
  s.Operation("ShowLose", &UIManager::ShowLose);
  s.Operation("ShowGameOverPanel", [](UIManager& ui) { ui.ShowGameOverPanel(); });
  s.Operation("DoubleRewards", &UIManager::DoubleRewards);
  s.Operation("UpdateMoney", &UIManager::UpdateMoney);
  s.Operation("CashPunch", &UIManager::CashPunch);
}

void UIManager::Awake() { instance = this; }

void UIManager::Start() {
  winCount = Prefs().GetInt(keys::kWinCount);
  if (winCount == 0) winCount = 1;
  SetText(levelText.get(), kLevelLabel + std::to_string(winCount));
  if (InputField* field = nameInputField.get(); field && Prefs().HasKey(keys::kPlayerName))
    field->SetText(Prefs().GetString(keys::kPlayerName));
  if (EventsManager* em = EventsManager::instance.get()) {
    if (em->sessionsCount == 4) Show(skinsFinger.get(), true);
    em->OnGameStart.Add(Callback::Bind(this, &UIManager::EnableJoystick));
  }
}

void UIManager::OnDisable() {
  if (EventsManager* em = EventsManager::instance.get())
    em->OnGameStart.Remove(Callback::Bind(this, &UIManager::EnableJoystick));
}

void UIManager::UpdateName() {
  if (InputField* field = nameInputField.get()) Prefs().SetString(keys::kPlayerName, field->text());
}

void UIManager::Survivor() { StartRound(true); }
void UIManager::Impostor() { StartRound(false); }

void UIManager::StartRound(bool asSurvivor) {
  if (Controls* me = player.get()) (asSurvivor ? me->isSurvivor : me->isImpostor) = true;
  if (CameraFollow* rig = CameraFollow::instance.get()) rig->StartGameCamera();
  if (InGameManager* referee = InGameManager::instance.get()) {
    referee->SetRolesForAI();
    referee->SetFOVForAI();
  }
  if (EventsManager* em = EventsManager::instance.get()) em->StartGame();
  AnalyticsManager::Send("Roundplayed_total", true);
  AnalyticsManager::Send(asSurvivor ? "Roundplayed_surivior" : "Roundplayed_impostor", true);
}

void UIManager::SetTimer() {
  timerRunning = true;
  timer = time;
}

void UIManager::Update() {
  if (timerRunning) ClockStep();
  CashRoll();
}

void UIManager::ClockStep() {
  if (timer <= kTimerStop) {
    timer = 0.0f;
    ShowObjectOf(timerText.get(), false);
    timerRunning = false;
    if (CameraFollow* rig = CameraFollow::instance.get()) rig->EndGameCamera();
    // Running out of time loses the round for a survivor and wins it for the impostor.
    Controls* me = player.get();
    if (me && me->isSurvivor)
      ShowLose();
    else
      ShowWin();
    return;
  }
  timer -= world().time().deltaTime;
  SetText(timerText.get(), DisplayTime(timer));
}

// A frame longer than the time left would take the clock below zero; it reads 0:00.
std::string UIManager::DisplayTime(float timeRemaining) {
  if (!(timeRemaining > 0.0f)) timeRemaining = 0.0f;
  const auto minutes = static_cast<long long>(std::floor(timeRemaining / 60.0f));
  const auto seconds = static_cast<int>(std::floor(std::fmod(timeRemaining, 60.0f)));
  return fmt::format("{}:{:02}", minutes, seconds);
}

void UIManager::UpdateCounter() {
  InGameManager* referee = InGameManager::instance.get();
  const int survivors = referee ? referee->survivorCounter : 0;
  const int buttons = referee ? referee->buttonCounter : 0;
  SetCount(survivorCountText.get(), kSurvivorLabel, survivors);
  SetCount(buttonCountText.get(), kGeneratorLabel, buttons, kGeneratorTotal);
}

void UIManager::DisableJoystick() {
  if (FloatingJoystick* stick = world().FindObjectOfType<FloatingJoystick>(true)) stick->SetEnabled(false);
}

void UIManager::EnableJoystick() {
  if (FloatingJoystick* stick = world().FindObjectOfType<FloatingJoystick>(true)) stick->SetEnabled(true);
}

// The build has one scene, the one the game started on.
void UIManager::RestartGame() { world().RequestSceneLoad(world().activeScene()); }

void UIManager::DebuggerSay(const std::string& message) { SetText(debuggerText.get(), message); }

void UIManager::CalculateEarnings(int objectiveCount, int caughtCount, int multiplier, Text* objectiveText,
                                  int placement, GameObject* animationPanel, GameObject* counterObj,
                                  const std::string& teamWin, bool isSurvivor) {
  Show(rewardsPanel.get(), true);
  Show(animationPanel, true);
  Show(counterObj, true);
  SetText(teamWinText.get(), teamWin);
  // Wider than the counters, so a huge tally caps instead of wrapping.
  const long long total =
      placement + static_cast<long long>(multiplier) *
                      (objectiveCount + static_cast<long long>(isSurvivor ? caughtCount : 0));
  totalRewards = total < kRewardCap ? static_cast<int>(total) : kRewardCap;
  SetText(caughtCounter.get(), std::to_string(caughtCount));
  SetText(objectiveText, std::to_string(objectiveCount));
  SetText(rewardTotalText.get(), std::to_string(totalRewards));
  SetCount(floatingRewardText.get(), kFloatingRewardPrefix, totalRewards);
  if (Reward* reward = Reward::instance.get()) reward->totalAmount = totalRewards;
}

void UIManager::EarningsFor(bool won) {
  Controls* me = player.get();
  InGameManager* referee = InGameManager::instance.get();
  if (!me || !referee) return;
  const std::string headline = won ? "" : kLoseHeadline;
  GameObject* banner = loseAnimationPanel.get();
  if (me->isSurvivor) {
    if (won) banner = survivorAnimationPanel.get();
    CalculateEarnings(referee->buttonCounter, referee->userCaughtImpostor, 25, generatorCounter.get(), 25,
                      banner, generatorCounterObj.get(), headline, true);
  } else {
    if (won) banner = impostorAnimationPanel.get();
    CalculateEarnings(referee->killCounter, 0, 10, killedCounter.get(), 25, banner, killCounterObj.get(),
                      headline, false);
  }
}

void UIManager::StopRoundDisplay() {
  Show(fingerInstructionPanel.get(), false);
  ShowObjectOf(timerText.get(), false);
  timerRunning = false;
}

namespace {
bool RoundHasEnded() {
  EventsManager* em = EventsManager::instance.get();
  return em && em->hasGameEnded;
}
}  // namespace

// What the win and the lose screen share: the earnings of the player's side, the
// player's end animation and the agents' (the other side loses a win; on a loss the
// player's side loses and the other side wins), then the in-round parts go.
void UIManager::ShowRoundResult(bool won) {
  Vibration::Vibrate(80);
  AudioManager::PlayRoundEnd(won);
  Show(inGamePanel.get(), false);
  Controls* me = player.get();
  if (me && (me->isSurvivor || me->isImpostor)) {
    const bool survivor = me->isSurvivor;
    // The names are the ones the dashboards already count, misspellings included. A
    // survivor's result is sent before the earnings, an impostor's after.
    const char* result = survivor ? (won ? "Roundplayed_surivior_win" : "Roundplayed_suriviour_loose")
                                  : (won ? "Roundplayed_impostor_win" : "Roundplayed_impostor_loose");
    if (survivor) AnalyticsManager::Send(result, true);
    EarningsFor(won);
    // Owed until a flight lands them; the wallet pays them at its next load otherwise.
    Prefs().SetInt(keys::kPendingEarnings, totalRewards);
    if (!survivor) AnalyticsManager::Send(result, true);
    me->OnEndAnimation(won ? "win" : "lose");
    if (InGameManager* referee = InGameManager::instance.get()) {
      auto side = [referee](bool survivors, const std::string& animation) {
        survivors ? referee->SurvivorAnimation(animation) : referee->ImpostorAnimation(animation);
      };
      if (!won) side(survivor, "lose");
      side(!survivor, won ? "lose" : "win");
    }
  }
  StopRoundDisplay();
}

// The round's end writes (the earnings left pending, the round count, the level) go in one
// batch: a game stopped on the end screen then keeps either the whole round or none of it,
// never a counted round whose earnings are gone.
void UIManager::ShowWin() {
  if (RoundHasEnded()) return;
  Prefs().WriteTogether([this] {
    ShowRoundResult(true);
    // Before the level goes up, so the round's end reports the level just played.
    if (EventsManager* em = EventsManager::instance.get()) em->Win();
    if (Controls* me = player.get()) me->HideArrowPointer();
    winCount = AddClamped(winCount, 1);
    Log::Infof("WinCount: {}", winCount);
    Prefs().SetInt(keys::kWinCount, winCount);
    return true;
  });
}

void UIManager::ShowLose() {
  if (RoundHasEnded()) return;
  Prefs().WriteTogether([this] {
    ShowRoundResult(false);
    if (EventsManager* em = EventsManager::instance.get()) em->Lose();
    if (Controls* me = player.get()) me->HideArrowPointer();
    return true;
  });
}

// Only a capture drops the cage on the player; any other game over is a death.
void UIManager::ShowGameOverPanel() {
  Controls* me = player.get();
  GameObject* cage = me ? me->cage.get() : nullptr;
  ShowGameOverPanel(cage && cage->activeSelf() ? GameOverCause::Caught : GameOverCause::Killed);
}

void UIManager::ShowGameOverPanel(GameOverCause cause) {
  if (RoundHasEnded()) return;
  AudioManager::PlayRoundEnd(false);
  Show(inGamePanel.get(), false);
  SetText(gameOverText.get(), cause == GameOverCause::Killed ? kKilledLine : kCaughtLine);
  Show(gameOverPanel.get(), true);
  StopRoundDisplay();
  if (EventsManager* em = EventsManager::instance.get()) em->GameOver();
  if (Controls* me = player.get()) me->HideArrowPointer();
}

// The reward row shows what is paid now, and the offer goes: it pays once a round. The
// tripled sum becomes what is owed, so a game stopped while it flies still pays it, once.
void UIManager::DoubleRewards() {
  Cash* flight = Cash::instance.get();
  if (!flight || !flight->cash || !flight->doubleRewardTarget || !flight->reward) return;
  const int tripled = AddClamped(AddClamped(totalRewards, totalRewards), totalRewards);
  // After the spawn: a flight it replaces is paid first, and that payment may clear the sum.
  flight->SpawnCash(flight->doubleRewardTarget.get(), flight->reward.get(), tripled, true);
  Prefs().SetInt(keys::kPendingEarnings, tripled);
  SetText(rewardTotalText.get(), std::to_string(tripled));
  Show(tripleOfferButton.get(), false);
}

void UIManager::UpdateMoney() {
  ProfileManager* wallet = ProfileManager::instance.get();
  if (!wallet) return;
  newCashAmount = wallet->cash;
  WriteCash(wallet->cash);
}

// The shown value is cut towards zero each frame, so a falling balance drops by at
// least one a frame. A rising one keeps the fraction the cut dropped and adds it to the
// next frame's step: at a high frame rate a step below one unit would otherwise be cut
// away every frame and the counter would never move. At 60 a second the carry stays
// below a millionth of a unit, so the roll looks as it always did.
void UIManager::CashRoll() {
  ProfileManager* wallet = ProfileManager::instance.get();
  if (!wallet) return;
  if (wallet->cash != rolledTo_) rollCarry_ = 0.0;  // the balance was set elsewhere
  const bool rising = newCashAmount > wallet->cash;
  // In double, so balances past 2^24 still land exactly.
  const double from = static_cast<double>(wallet->cash) + (rising ? rollCarry_ : 0.0);
  const double moved = MoveTowards(from, static_cast<double>(newCashAmount),
                                   static_cast<double>(cashLerpTime * world().time().deltaTime));
  wallet->cash = static_cast<int>(std::trunc(moved));
  rollCarry_ = rising && wallet->cash != newCashAmount ? moved - wallet->cash : 0.0;
  rolledTo_ = wallet->cash;
  WriteCash(wallet->cash);
}

void UIManager::WriteCash(int amount) {
  const std::string text = std::to_string(amount);
  SetText(rewardsMoneyText.get(), text);
  SetText(shopMoneyText.get(), text);
}

void UIManager::CashPunch() {
  for (Text* counter : {rewardsMoneyText.get(), shopMoneyText.get()}) {
    if (!counter) continue;
    Transform* parent = counter->transform().parent();
    if (Animator* a = parent ? parent->gameObject().GetComponent<Animator>() : nullptr)
      a->SetTrigger("punch");
  }
}

}  // namespace lk
