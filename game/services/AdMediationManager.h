#pragma once
// Owns the ad mediation service: starts it with the build's key, keeps an interstitial
// and a rewarded video loaded (reloading after every use, retrying a failed load after 3
// seconds of game time), shows the banner at the bottom 10 seconds after start-up, and
// passes the service's notifications on to the pacing, the offers and the analytics.
#include <string>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

struct AdInfo;

class AdMediationManager final : public Component {
  LK_COMPONENT(AdMediationManager)
 public:
  static InstanceSlot<AdMediationManager> Instance;
  static constexpr float kRetryDelay = 3.0f;
  static constexpr float kBannerDelay = 10.0f;

  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  bool bannerLoaded = false;

  void InitializeInterstitialAds();
  void LoadInterstitial();
  bool IsInterstitialReady();
  void ShowInterstitial();
  void InitializeRewardedAds();
  void LoadRewardedAd();
  bool IsRewardedVideoReady();
  void ShowRewardedVideo();
  void InitializeBannerAds();
  void ShowBanner();

  static void Describe(Schema& s);
  void Awake() override;

 private:
  void OnSdkInitialized();
  void OnRewardReceived();
  void OnBannerLoaded();
};

}  // namespace lk
