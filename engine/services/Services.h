#pragma once
// The outside services of this run: product analytics, social, backend, ad mediation and
// local notifications. Each slot holds an engine-level interface, and each is made by a
// factory from the registry below: a frontend or a platform build registers its own (a
// phone build its SDKs, a web build its scripts' bridges) and any service left without
// one gets the desktop's local stand-in, so a headless run needs no registration at all.
// ResetServices makes a fresh set from the factories; tests call it to start afresh.
#include <functional>
#include <memory>
#include <string>

#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdMediation.h"
#include "engine/services/NotificationService.h"

namespace lk {

// What a run asks of its services; a factory reads what applies to its own service.
struct ServiceOptions {
  AdsConfig ads;                                                 // --ads
  DependencyStatus backendStatus = DependencyStatus::Available;  // --backend
  float socialInitDelay = 0.0f;
  // The preferences store's file; the local notification service keeps its reminders beside
  // it. Empty for a store held in memory, and the reminders are kept in memory too.
  std::string prefsPath;
};

struct ServiceSet {
  std::unique_ptr<ProductAnalyticsService> product;
  std::unique_ptr<SocialService> social;
  std::unique_ptr<BackendService> backend;
  std::unique_ptr<AdMediationService> ads;
};

template <class Service>
using ServiceFactory = std::function<std::unique_ptr<Service>(const ServiceOptions&)>;

// One factory per service; an empty one leaves that service to the one registered before,
// or to the local stand-in.
struct ServiceFactories {
  ServiceFactory<ProductAnalyticsService> product;
  ServiceFactory<SocialService> social;
  ServiceFactory<BackendService> backend;
  ServiceFactory<AdMediationService> ads;
  ServiceFactory<NotificationService> notifications;
};

class ServiceRegistry {
 public:
  // Puts each factory given in place of the one registered before; those left empty keep
  // theirs, so a build can register a whole set at once or one service at a time.
  static bool Register(ServiceFactories factories);
  // Back to the local stand-ins for every service.
  static void Clear();
  // The factories ResetServices uses: the registered ones, the local stand-ins elsewhere.
  static ServiceFactories Current();
  // The desktop's local stand-ins, which a registered factory may wrap.
  static ServiceFactories Local();
};

ServiceSet& Services();
// A fresh set with these options, each service from its factory; this includes the
// notification service behind Notifications().
void ResetServices(const ServiceOptions& options = {});

}  // namespace lk

// Registers a set of service factories at start-up, from a source file of the frontend or
// platform build that brings them: LK_REGISTER_SERVICES(Phone, PhoneServiceFactories()).
#define LK_REGISTER_SERVICES(Name, factories)                                                          \
  namespace {                                                                                          \
  [[maybe_unused]] const bool kServicesRegistered_##Name = ::lk::ServiceRegistry::Register(factories); \
  }
