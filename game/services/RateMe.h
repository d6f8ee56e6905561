#pragma once
// Asks for a rating in the app store when a scene starts at round count 5 or 15, until
// the player has answered rate or never. Two parts: a first panel that leads on to the
// second or closes, and a second with rate, later and never. Every answer is reported.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class RateMe final : public Component {
  LK_COMPONENT(RateMe)
 public:
  static InstanceSlot<RateMe> instance;

  Ref<GameObject> Panel;
  Ref<GameObject> lovePartPanel;
  Ref<GameObject> ratePartPanel;
  bool rateButtonPressed = false;
  // "session_5" or "session_15"; no value until the prompt came up by itself.
  std::optional<std::string> showReason;

  void DisplayPanel();
  void OnClick_ShowRatePanel();
  void OnClick_HideLovePanel();
  void OnClick_Later();
  void OnClick_Rate();
  void OnClick_Never();

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void Start() override;

 private:
  void Report(int rateResult);
  void Answered();
};

}  // namespace lk
