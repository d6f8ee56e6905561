#include "engine/services/Services.h"

#include "engine/core/World.h"

namespace lk {

ServiceSet& Services() {
  static ServiceSet services = [] {
    ServiceSet s;
    s.product = std::make_unique<LocalProductAnalytics>();
    s.social = std::make_unique<LocalSocialService>();
    s.backend = std::make_unique<LocalBackend>();
    s.ads = std::make_unique<LocalAdMediation>();
    return s;
  }();
  return services;
}

void ResetServices(const ServiceOptions& options) {
  ServiceSet& s = Services();
  s.product = std::make_unique<LocalProductAnalytics>();
  s.social = std::make_unique<LocalSocialService>(options.socialInitDelay);
  s.backend = std::make_unique<LocalBackend>(options.backendStatus);
  s.ads = std::make_unique<LocalAdMediation>(options.ads);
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
