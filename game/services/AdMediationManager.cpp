/*
 * Connects the game to the ad mediation service for interstitial, rewarded and banner ads. Awake
 * registers for the service's start-up and starts it if needed; once it reports ready,
 * OnSdkInitialized subscribes to each format's notifications and asks for the first ads. From then
 * on the notifications drive the cycle, with closed or failed ads leading to the next load.
 * Listeners look up the live managers through their instance slots when called, because the
 * service outlives the scenes. Rewards are handed to AdvertisementManager, which knows the current
 * offer.
 */
#include "game/services/AdMediationManager.h"

#include "engine/core/Schema.h"
#include "engine/services/Services.h"
#include "game/core/PersistentService.h"
#include "game/services/AdSettings.h"
#include "game/services/AdvertisementManager.h"
#include "game/services/EventManager.h"
#include "game/services/InterstitialsManager.h"
#include "game/services/ProductAnalytics.h"

namespace lk {

LK_REGISTER_COMPONENT(AdMediationManager)

InstanceSlot<AdMediationManager> AdMediationManager::Instance;

namespace {

// May be null, so callers test the result before using it.
AdMediationService* Sdk() { return Services().ads.get(); }

// The service outlives every scene; its notifications find the live manager (and the
// components it passes them to) through their slots, and do nothing when one is gone.
template <class F>
AdListener ToManager(F step) {
  // The slot is read when the notification arrives, not when the listener is made, so a manager
  // destroyed in between is skipped.
  return [step](const AdInfo&) {
    if (AdMediationManager* m = AdMediationManager::Instance.get()) step(*m);
  };
}
// Holds the slot by reference, so pass only a slot that lives as long as the service, such as the
// static instance slots used here.
template <class T, class F>
AdListener To(InstanceSlot<T>& slot, F step) {
  return [&slot, step](const AdInfo&) {
    if (T* target = slot.get()) step(*target);
  };
}

}  // namespace

void AdMediationManager::Describe(Schema& s) {
  s.State("interstitialAdUnitId", &AdMediationManager::interstitialAdUnitId);
  s.State("rewardedAdUnitId", &AdMediationManager::rewardedAdUnitId);
  s.State("bannerAdUnitId", &AdMediationManager::bannerAdUnitId);
  s.State("bannerLoaded", &AdMediationManager::bannerLoaded);
  s.Operation("LoadInterstitial", &AdMediationManager::LoadInterstitial);
  s.Operation("ShowInterstitial", &AdMediationManager::ShowInterstitial);
  s.Operation("LoadRewardedAd", &AdMediationManager::LoadRewardedAd);
  s.Operation("ShowRewardedVideo", &AdMediationManager::ShowRewardedVideo);
  s.Operation("ShowBanner", &AdMediationManager::ShowBanner);
}

void AdMediationManager::Awake() {
  // A duplicate stops here, before it touches the service or schedules a second banner.
  if (!KeepFirstInstance(Instance, this)) return;
  // The unit ids are filled in before the service is started, since the loads that follow
  // initialisation use them.
  interstitialAdUnitId = adsettings::kInterstitialAdUnitId;
  rewardedAdUnitId = adsettings::kRewardedAdUnitId;
  bannerAdUnitId = adsettings::kBannerAdUnitId;
  AdMediationService* sdk = Sdk();
  if (!sdk) return;
  sdk->OnInitialized([] {
    if (AdMediationManager* m = Instance.get()) m->OnSdkInitialized();
  });
  // A service that is already running is not given the key or started again, and no banner is
  // scheduled.
  if (sdk->IsInitialized()) return;
  sdk->SetSdkKey(adsettings::kSdkKey);
  sdk->Initialize();
  sdk->SetNetworkDataProcessingOptions({});
  Invoke([this] { ShowBanner(); }, kBannerDelay);
}

// The first loads are asked for from here rather than from Awake, so they wait until the service
// reports itself initialised.
void AdMediationManager::OnSdkInitialized() {
  InitializeRewardedAds();
  InitializeInterstitialAds();
  InitializeBannerAds();
}

void AdMediationManager::InitializeInterstitialAds() {
  AdMediationService* sdk = Sdk();
  if (!sdk) return;
  using N = AdNotification;
  constexpr AdFormat kFormat = AdFormat::Interstitial;
  // A failed load waits for the retry delay, so a device without a connection does not ask again
  // in a tight loop. A failed display, below, reloads at once.
  sdk->Subscribe(kFormat, N::LoadFailed, ToManager([](AdMediationManager& m) {
                   m.Invoke([&m] { m.LoadInterstitial(); }, kRetryDelay);
                 }));
  sdk->Subscribe(kFormat, N::DisplayFailed, ToManager([](AdMediationManager& m) { m.LoadInterstitial(); }));
  sdk->Subscribe(kFormat, N::Displayed, To(InterstitialsManager::Instance, [](InterstitialsManager& i) {
                   i.OnInterstitialVideoStarted();
                 }));
  sdk->Subscribe(kFormat, N::Clicked, To(InterstitialsManager::Instance, [](InterstitialsManager& i) {
                   i.OnInterstitialVideoClicked();
                 }));
  // A plain listener, because two managers are involved: the reload must happen even when there is
  // no pacing manager.
  sdk->Subscribe(kFormat, N::Hidden, [](const AdInfo&) {
    if (InterstitialsManager* pacing = InterstitialsManager::Instance.get())
      pacing->OnInterstitialVideoWatched();
    if (AdMediationManager* m = Instance.get()) m->LoadInterstitial();
  });
  // Asked for last, so that the listeners are in place for whatever this first load reports.
  LoadInterstitial();
}

void AdMediationManager::LoadInterstitial() {
  if (AdMediationService* sdk = Sdk()) sdk->Load(AdFormat::Interstitial, interstitialAdUnitId);
}

bool AdMediationManager::IsInterstitialReady() {
  AdMediationService* sdk = Sdk();
  return sdk && sdk->IsReady(AdFormat::Interstitial, interstitialAdUnitId);
}

void AdMediationManager::ShowInterstitial() {
  InterstitialsManager* pacing = InterstitialsManager::Instance.get();
  if (IsInterstitialReady()) {
    if (pacing) pacing->OnInterstitialVideoAvailable();
    // The service needs no null test here, as IsInterstitialReady is true only when there is one.
    Sdk()->Show(AdFormat::Interstitial, interstitialAdUnitId);
    return;
  }
  if (pacing) pacing->OnInterstitialVideoNotAvailable();
  // Nothing is shown later for this call; the load only prepares an ad for a following one.
  LoadInterstitial();
}

void AdMediationManager::InitializeRewardedAds() {
  AdMediationService* sdk = Sdk();
  if (!sdk) return;
  using N = AdNotification;
  constexpr AdFormat kFormat = AdFormat::Rewarded;
  using Offers = AdvertisementManager;
  // Lets listeners of the event learn that a rewarded video may now be available. Interstitials
  // raise no such event.
  sdk->Subscribe(kFormat, N::Loaded,
                 [](const AdInfo&) { EventManager::Trigger(EventKind::AD_AVAILABILITY_CHANGED); });
  // The offers hear of the failure at once, while the new attempt comes after the retry delay. The
  // retry does not depend on the offers being there.
  sdk->Subscribe(kFormat, N::LoadFailed, [](const AdInfo&) {
    if (Offers* offers = Offers::Instance.get()) offers->OnRewardedFailedToDisplay();
    if (AdMediationManager* m = Instance.get()) m->Invoke([m] { m->LoadRewardedAd(); }, kRetryDelay);
  });
  sdk->Subscribe(kFormat, N::DisplayFailed, ToManager([](AdMediationManager& m) { m.LoadRewardedAd(); }));
  sdk->Subscribe(kFormat, N::Displayed, To(Offers::Instance, [](Offers& o) { o.OnRewardedVideoStarted(); }));
  sdk->Subscribe(kFormat, N::Clicked, To(Offers::Instance, [](Offers& o) { o.OnRewardedVideoClicked(); }));
  // Comes at the closing of a video, watched or not; OnRewardedVideoCancel tells the two apart by
  // its own flags. The next video is then loaded.
  sdk->Subscribe(kFormat, N::Hidden, [](const AdInfo&) {
    if (Offers* offers = Offers::Instance.get()) offers->OnRewardedVideoCancel();
    if (AdMediationManager* m = Instance.get()) m->LoadRewardedAd();
  });
  // The amount and label the network attaches to the reward are not used.
  sdk->Subscribe(kFormat, N::RewardReceived, ToManager([](AdMediationManager& m) { m.OnRewardReceived(); }));
  LoadRewardedAd();
}

// The order matters: marking the video as watched first keeps a later closing from being reported
// as a cancel. The event and the payment follow, both for the offer chosen when the video was
// asked for. Without an offers manager nothing is paid.
void AdMediationManager::OnRewardReceived() {
  AdvertisementManager* offers = AdvertisementManager::Instance.get();
  if (!offers) return;
  offers->OnRewardedVideoWatched();
  offers->RewardedVideoAdEnded();
  offers->PayOffer();
}

void AdMediationManager::LoadRewardedAd() {
  if (AdMediationService* sdk = Sdk()) sdk->Load(AdFormat::Rewarded, rewardedAdUnitId);
}

bool AdMediationManager::IsRewardedVideoReady() {
  AdMediationService* sdk = Sdk();
  return sdk && sdk->IsReady(AdFormat::Rewarded, rewardedAdUnitId);
}

// Does not test readiness; a caller that wants to react to a missing video asks
// IsRewardedVideoReady first.
void AdMediationManager::ShowRewardedVideo() {
  if (AdMediationService* sdk = Sdk()) sdk->Show(AdFormat::Rewarded, rewardedAdUnitId);
}

void AdMediationManager::InitializeBannerAds() {
  AdMediationService* sdk = Sdk();
  if (!sdk) return;
  sdk->Subscribe(AdFormat::Banner, AdNotification::Loaded,
                 ToManager([](AdMediationManager& m) { m.OnBannerLoaded(); }));
  sdk->Subscribe(AdFormat::Banner, AdNotification::Clicked, [](const AdInfo&) {
    if (ProductAnalytics* analytics = ProductAnalytics::Instance.get())
      analytics->SendAdEvent("video_ads_watch", "banner", "bottom", "clicked");
  });
  // Creating the banner is separate from showing it, which ShowBanner does after the start-up
  // delay.
  sdk->CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
  sdk->SetBannerBackgroundColor(bannerAdUnitId, Color::White());
}

// The first load of the run is the banner coming up; only the reloads after it count as views.
void AdMediationManager::OnBannerLoaded() {
  // Nothing in this class resets the flag. Of three loads, the first sends nothing and the second
  // and third send one view each.
  if (!bannerLoaded) {
    bannerLoaded = true;
    return;
  }
  if (ProductAnalytics* analytics = ProductAnalytics::Instance.get())
    analytics->SendAdEvent("video_ads_watch", "banner", "bottom", "watched");
}

void AdMediationManager::ShowBanner() {
  if (AdMediationService* sdk = Sdk()) sdk->Show(AdFormat::Banner, bannerAdUnitId);
}

}  // namespace lk
