#pragma once
// The game's screen: the start screen's level and name, the role choice that starts
// a round, the in-round counters and clock, the three end-of-round screens with the
// earnings, and the cash counters that roll towards the wallet's balance.
#include <string>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Controls;
class InputField;
class Text;

class UIManager final : public Component {
  LK_COMPONENT(UIManager)
 public:
  static InstanceSlot<UIManager> instance;
  // The counter labels end in an exact run of spaces.
  static constexpr const char* kLevelLabel = "关卡";
  static constexpr const char* kSurvivorLabel = "生存:    ";
  static constexpr const char* kGeneratorLabel = "发电机启动:      ";
  static constexpr const char* kGeneratorTotal = "/4";
  static constexpr const char* kLoseHeadline = "YOU LOSE";
  // The game-over line says which way the round was lost.
  static constexpr const char* kKilledLine = "You were killed";
  static constexpr const char* kCaughtLine = "You were caught";
  // Written before the amount on the floating reward.
  static constexpr const char* kFloatingRewardPrefix = "+$";
  static constexpr int kRewardCap = 120;
  // The clock stops this much early.
  static constexpr float kTimerStop = 0.5f;

  Ref<Controls> player;
  Ref<GameObject> gameOverPanel;
  Ref<Text> gameOverText;
  Ref<GameObject> fingerInstructionPanel;
  Ref<GameObject> inGamePanel;
  Ref<InputField> nameInputField;
  Ref<Text> rewardsMoneyText;
  Ref<Text> shopMoneyText;
  Ref<Text> survivorCountText;
  Ref<Text> buttonCountText;
  Ref<Text> timerText;
  Ref<Text> debuggerText;
  Ref<Text> levelText;
  Ref<GameObject> rewardsPanel;
  Ref<GameObject> survivorAnimationPanel;
  Ref<GameObject> impostorAnimationPanel;
  Ref<GameObject> loseAnimationPanel;
  Ref<GameObject> generatorCounterObj;
  Ref<GameObject> killCounterObj;
  Ref<Text> teamWinText;
  Ref<Text> killedCounter;
  Ref<Text> caughtCounter;
  Ref<Text> generatorCounter;
  Ref<Text> rewardTotalText;
  Ref<Text> floatingRewardText;
  // The triple offer's button: it goes once the offer has paid, as a second view would pay nothing.
  Ref<GameObject> tripleOfferButton;
  Ref<GameObject> skinsFinger;
  float timer = 0.0f;
  bool timerRunning = false;
  int totalRewards = 0;
  int winCount = 1;
  int newCashAmount = 0;
  float cashLerpTime = 200.0f;
  float time = 90.0f;

  int TotalRewards() const { return totalRewards; }
  void SetTotalRewards(int v) { totalRewards = v; }
  int WinCount() const { return winCount; }
  void SetWinCount(int v) { winCount = v; }

  // Round start and the HUD.
  void Survivor();
  void Impostor();
  void SetTimer();
  void UpdateCounter();
  void UpdateName();
  void DisableJoystick();
  // The scene holds the joystick off until a round starts, so nothing typed, pressed
  // or dragged on the start screen or in the shop walks the player (or hands the
  // camera to the player, out of the menu and shop views).
  void EnableJoystick();
  void RestartGame();
  void DebuggerSay(const std::string& message);
  // "M:SS": whole minutes, then whole seconds with two digits.
  static std::string DisplayTime(float timeRemaining);

  // The end of a round.
  void ShowWin();
  void ShowLose();
  enum class GameOverCause { Caught, Killed };
  // The operation of the same name asks the player's state which it was.
  void ShowGameOverPanel();
  void ShowGameOverPanel(GameOverCause cause);
  void CalculateEarnings(int objectiveCount, int caughtCount, int multiplier, Text* objectiveText,
                         int placement, GameObject* animationPanel, GameObject* counterObj,
                         const std::string& teamWin, bool isSurvivor);
  void DoubleRewards();

  // Cash counters.
  void UpdateMoney();
  void CashPunch();

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The role, the play view, the agents' roles and cones, then the round's start.
  void StartRound(bool asSurvivor);
  void ClockStep();
  void CashRoll();
  // The part of a unit a rising roll has covered but not yet shown; without it a frame
  // whose step is below one unit would lose its share and the roll would stand still.
  double rollCarry_ = 0.0;
  int rolledTo_ = 0;  // what the roll last showed, to notice the balance set elsewhere
  void WriteCash(int amount);
  // What every end screen does last: the in-round parts go and the clock stops.
  void StopRoundDisplay();
  void ShowRoundResult(bool won);
  // The earnings of the player's side, by the role's row of the earnings table.
  void EarningsFor(bool won);
};

}  // namespace lk
