#pragma once
// Paces interstitials: after every interstitial and every rewarded view the player has
// 45 seconds of game time without one, and the first round ever played shows none. The
// pause left is kept across launches ("SESSION_TIMER"). Reports each interstitial's life
// to the product analytics.
#include <string>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class InterstitialsManager final : public Component {
  LK_COMPONENT(InterstitialsManager)
 public:
  static InstanceSlot<InterstitialsManager> Instance;
  static constexpr float kPause = 45.0f;
  static constexpr int kMinimumRounds = 2;

  bool isVideoWasClicked = false;
  std::string placement = "loose";
  // Negative once the pause is over; it keeps falling, with no lower bound.
  float timer = 0.0f;

  float Timer() const { return timer; }
  void SetTimer(float v) { timer = v; }

  // The gate at a round's end; `plac` is the round's result, "win" or "lose".
  void ShowInterstitial(const std::string& plac);
  void OnInterstitialVideoAvailable();
  void OnInterstitialVideoNotAvailable();
  void OnInterstitialVideoStarted();
  void OnInterstitialVideoWatched();
  void OnInterstitialVideoClicked();
  void OnRewardedVideoWatched();

  static void Describe(Schema& s);
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Send(const std::string& eventName, const std::string& result);
  // Only the instance that read the stored pause writes it back: a later copy removed at
  // its creation never read it, and its unset timer must not replace the live one's.
  bool ownsStoredTimer_ = false;
};

}  // namespace lk
