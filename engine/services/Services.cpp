#include "engine/services/Services.h"

#include "engine/core/World.h"

namespace lk {

namespace {

ServiceFactories& Registered() {
  static ServiceFactories factories;
  return factories;
}

template <class Service>
void Take(ServiceFactory<Service>& slot, ServiceFactory<Service>& given) {
  if (given) slot = std::move(given);
}

// Each factory `given` holds replaces the one in `into`.
void Overlay(ServiceFactories& into, ServiceFactories given) {
  Take(into.product, given.product);
  Take(into.social, given.social);
  Take(into.backend, given.backend);
  Take(into.ads, given.ads);
  Take(into.notifications, given.notifications);
}

ServiceSet MakeSet(const ServiceFactories& f, const ServiceOptions& options) {
  ServiceSet s;
  s.product = f.product(options);
  s.social = f.social(options);
  s.backend = f.backend(options);
  s.ads = f.ads(options);
  return s;
}

}  // namespace

bool ServiceRegistry::Register(ServiceFactories factories) {
  Overlay(Registered(), std::move(factories));
  return true;
}

void ServiceRegistry::Clear() { Registered() = {}; }

ServiceFactories ServiceRegistry::Local() {
  ServiceFactories f;
  f.product = [](const ServiceOptions&) { return std::make_unique<LocalProductAnalytics>(); };
  f.social = [](const ServiceOptions& o) { return std::make_unique<LocalSocialService>(o.socialInitDelay); };
  f.backend = [](const ServiceOptions& o) { return std::make_unique<LocalBackend>(o.backendStatus); };
  f.ads = [](const ServiceOptions& o) { return std::make_unique<LocalAdMediation>(o.ads); };
  f.notifications = [](const ServiceOptions& o) {
    return std::make_unique<FileNotificationService>(FileNotificationService::BesidePrefs(o.prefsPath));
  };
  return f;
}

ServiceFactories ServiceRegistry::Current() {
  ServiceFactories f = Local();
  Overlay(f, Registered());
  return f;
}

ServiceSet& Services() {
  static ServiceSet services = MakeSet(ServiceRegistry::Current(), {});
  return services;
}

void ResetServices(const ServiceOptions& options) {
  const ServiceFactories f = ServiceRegistry::Current();
  Services() = MakeSet(f, options);
  SetNotifications(f.notifications(options));
}

// Gives the services their time at the start of each frame, before the interface takes
// its taps, so what they put on screen is laid out and tappable in the same frame. Real
// time: an SDK does not stop with the game clock.
class ServicePump final : public WorldSystem {
 public:
  void BeginFrame(World& world) override {
    const float dt = world.time().unscaledDeltaTime;
    ServiceSet& s = Services();
    if (s.social) s.social->Pump(dt);
    if (s.backend) s.backend->Pump(dt);
    if (s.ads) s.ads->Pump(world, dt);
  }
};

LK_REGISTER_SYSTEM(ServicePump)

}  // namespace lk
