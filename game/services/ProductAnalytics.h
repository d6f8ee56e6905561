#pragma once
// Builds the level, item and ad events of the product analytics service. Level events
// read the round's values from the live managers at the moment they are built.
#include <string>

#include "engine/core/Component.h"
#include "engine/services/AnalyticsService.h"
#include "game/core/Singleton.h"

namespace lk {

class ProductAnalytics final : public Component {
  LK_COMPONENT(ProductAnalytics)
 public:
  static InstanceSlot<ProductAnalytics> Instance;

  void SendAdEvent(const std::string& eventName, const std::string& adType, const std::string& placement,
                   const std::string& result);
  void SendLevelStartEvent();
  void SendLevelFinishEvent(const std::string& result);
  void SendEventCosmetic(const std::string& skinType, const std::string& skinName);

  // The seven entries both level events open with; false when a manager they read is missing.
  static bool LevelParams(AnalyticsParams& out);

  static void Describe(Schema& s);
  void Awake() override;
};

}  // namespace lk
