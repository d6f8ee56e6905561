#pragma once
// Starts the social service, reports the app's activation at start-up and on every
// return from the background, and sends app events. Events sent before the service
// has initialised are dropped by the service.
#include <string>

#include "engine/core/Component.h"
#include "engine/services/AnalyticsService.h"
#include "game/core/Singleton.h"

namespace lk {

class SocialAnalytics final : public Component {
  LK_COMPONENT(SocialAnalytics)
 public:
  static InstanceSlot<SocialAnalytics> Instance;

  void SendEvent(const std::string& eventName);
  void SendEvent(const std::string& eventName, int32_t val);
  void SendEvent(const std::string& eventName, const AnalyticsParams& dictionary);
  void OnInitCallback();

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Activation now, or once the service has initialised.
  void ActivateOrInitialize();
  int focusLossesSeen_ = 0;
};

}  // namespace lk
