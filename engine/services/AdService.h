#pragma once
// What the game asks of an ad mediation service: an SDK key and initialisation, then for
// interstitials and rewarded videos load / ready / show, and a banner created at a place
// and shown. The service answers through notifications, delivered on the main thread.
// A phone build registers its mediation SDK behind this interface (ServiceRegistry,
// Services.h); the desktop build serves house ads of its own (LocalAdMediation).
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace lk {

class World;

enum class AdFormat { Interstitial, Rewarded, Banner };

enum class AdNotification {
  Loaded,
  LoadFailed,
  DisplayFailed,  // interstitial and rewarded
  Displayed,      // interstitial and rewarded
  Clicked,
  Hidden,          // closed; interstitial and rewarded
  RewardReceived,  // rewarded
  Expanded,        // banner
  Collapsed,       // banner
};

struct AdInfo {
  std::string adUnitId;
  std::string error;  // load or display failures
};

using AdListener = std::function<void(const AdInfo&)>;

enum class BannerPosition { BottomCenter, TopCenter };

class AdMediationService {
 public:
  virtual ~AdMediationService() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  // Every callback registered runs once, when initialisation completes.
  virtual void OnInitialized(std::function<void()> done) = 0;
  // The data-processing options of the one mediated network that asks for them.
  virtual void SetNetworkDataProcessingOptions(const std::vector<std::string>& options) = 0;

  virtual void Subscribe(AdFormat format, AdNotification notification, AdListener listener) = 0;

  virtual void Load(AdFormat format, const std::string& adUnitId) = 0;  // interstitial, rewarded
  virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
  virtual void Show(AdFormat format, const std::string& adUnitId) = 0;  // all three

  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) = 0;

  // Time passing on the main thread, once a frame before the interface takes its taps.
  virtual void Pump(World&, float) {}
};

}  // namespace lk
