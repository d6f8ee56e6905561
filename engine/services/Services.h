#pragma once
// The outside services of this run: product analytics, social, backend and ad mediation.
// Each slot holds an engine-level interface; the desktop fills them with its local
// layers, a phone build with its SDKs. Tests call ResetServices to start afresh.
#include <memory>
#include <string>

#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdMediation.h"

namespace lk {

struct ServiceOptions {
  AdsConfig ads;
  DependencyStatus backendStatus = DependencyStatus::Available;  // --backend
  float socialInitDelay = 0.0f;
};

struct ServiceSet {
  std::unique_ptr<ProductAnalyticsService> product;
  std::unique_ptr<SocialService> social;
  std::unique_ptr<BackendService> backend;
  std::unique_ptr<AdMediationService> ads;
};

ServiceSet& Services();
// Fresh local layers with these options.
void ResetServices(const ServiceOptions& options = {});

}  // namespace lk
