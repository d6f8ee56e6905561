#pragma once
// The referee of a round: hands out the agents' hidden roles, decides whose vision
// cones are drawn, keeps the match counters and tests both sides' win conditions
// every frame.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class ButtonGenerator;
class Controls;
class Pointer;

class InGameManager final : public Component {
  LK_COMPONENT(InGameManager)
 public:
  static InstanceSlot<InGameManager> instance;
  static constexpr float kImpostorStartSpeed = 3.0f;

  Ref<Controls> player;
  int impostorCaughtCounter = 0;
  int survivorCounter = 0;
  int impostorCounter = 0;
  int buttonCounter = 0;
  int killCounter = 0;
  int userCaughtImpostor = 0;

  // Draws the agents' roles once the player has a side: two impostors against a
  // survivor, one partner for an impostor; agents with a Controls::fixedRole keep it.
  void SetRolesForAI();
  void SetFOVForAI();
  void UpdateButtonCounter();
  void WinSurvivor();
  void ImpostorAnimation(const std::string& animation);
  void SurvivorAnimation(const std::string& animation);
  void WinCheckForSurvivor();
  void WinCheckForImpostor();

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void Update() override;

 private:
  Pointer* PlayerPointer() const;
  Controls* FindPlayer();
  std::vector<Controls*> AgentControls() const;

  std::vector<ButtonGenerator*> generators_;  // the per-frame checks' list, kept between frames
};

}  // namespace lk
