#pragma once
// The desktop's ad mediation: house ads served on screens of our own. A load takes
// `delay` seconds and finds an ad with probability `fill`; showing a ready ad fails to
// display with probability `fail`. The screens are interface objects over everything
// else (they survive scene loads), so a player taps them and a script presses them:
//   interstitial: "Ad Content" (a tap on the ad) and "Close Ad";
//   rewarded video: the same, with "Ad Countdown" counting `length` seconds to the reward;
//   banner: "Ad Banner" at the bottom, reloading every `refresh` seconds while shown.
// Every notification also goes to the event log as {"service":"ads","sdk":...}.
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/AdService.h"

namespace lk {

class GameObject;
class Text;

struct AdsConfig {
  double fill = 1.0;
  double fail = 0.0;
  float delay = 0.5f;
  float length = 5.0f;
  float refresh = 30.0f;
  uint64_t seed = 1;
};

// "fill=0.8,fail=0.1,delay=0.5,length=5,refresh=30" (any subset, any order). Returns a
// message naming the bad entry, or empty when `out` was filled.
std::string ParseAdsConfig(std::string_view text, AdsConfig& out);

std::string_view AdFormatName(AdFormat format);

class LocalAdMediation final : public AdMediationService {
 public:
  explicit LocalAdMediation(AdsConfig config = {});
  ~LocalAdMediation() override;

  void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void OnInitialized(std::function<void()> done) override;
  void SetNetworkDataProcessingOptions(const std::vector<std::string>& options) override;
  void Subscribe(AdFormat format, AdNotification notification, AdListener listener) override;
  void Load(AdFormat format, const std::string& adUnitId) override;
  bool IsReady(AdFormat format, const std::string& adUnitId) const override;
  void Show(AdFormat format, const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) override;
  void Pump(World& world, float dt) override;

  const AdsConfig& config() const { return config_; }
  const std::string& sdkKey() const { return sdkKey_; }
  // Loads asked of the service, by format (tests count retries with it).
  int loadRequests(AdFormat format) const { return loadRequests_[static_cast<int>(format)]; }

 private:
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct Unit {
    UnitState state = UnitState::Idle;
    float left = 0.0f;
  };
  struct Screen {
    bool active = false;
    bool built = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    float left = 0.0f;
    bool rewarded = false;
    Ref<GameObject> root;
    Ref<Text> countdown;
  };
  struct Banner {
    bool created = false;
    bool shown = false;
    std::string unit;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background = Color(0.0f, 0.0f, 0.0f, 1.0f);
    bool loading = false;
    float left = 0.0f;  // to the end of the load, or to the next one
    Ref<GameObject> root;
  };
  struct Pending {
    AdFormat format;
    AdNotification notification;
    AdInfo info;
  };

  void Notify(AdFormat format, AdNotification notification, const AdInfo& info);
  bool Draw(double chance);
  void BuildScreen(World& world);
  void BuildBanner(World& world);
  void CloseScreen();
  void TapScreen();
  void TapBanner();

  AdsConfig config_;
  std::mt19937_64 rng_;
  std::string sdkKey_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::vector<std::function<void()>> initWaiting_;
  std::map<std::pair<AdFormat, AdNotification>, std::vector<AdListener>> listeners_;
  std::map<std::pair<AdFormat, std::string>, Unit> units_;
  std::vector<Pending> pending_;
  Screen screen_;
  Banner banner_;
  uint32_t worldNumber_ = 0;
  int loadRequests_[3] = {0, 0, 0};
  // Button listeners on the screens hold this, so a press after the service went does nothing.
  std::shared_ptr<LocalAdMediation*> self_;
};

}  // namespace lk
