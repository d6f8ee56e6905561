#pragma once
// What the game asks of the analytics services of a phone: a product analytics service
// (named events with ordered parameters), a social service (app events with an optional
// number, usable only once initialised) and an app backend (a dependency check at
// start-up). A phone build registers its SDKs behind these interfaces (ServiceRegistry,
// Services.h); the desktop build uses the local layers below, which write each call to
// the event log (--events).
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lk {

// A parameter value: a string or a 32-bit signed integer.
using AnalyticsValue = std::variant<std::string, int32_t>;
// Parameters keep the order they were added in; the services report them so.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

nlohmann::ordered_json ParamsJson(const AnalyticsParams& params);

class ProductAnalyticsService {
 public:
  virtual ~ProductAnalyticsService() = default;
  // Reports one event; with `flushNow` the service sends its buffer at once instead of
  // when it pleases.
  virtual void ReportEvent(const std::string& name, const AnalyticsParams& params, bool flushNow) = 0;
};

class SocialService {
 public:
  virtual ~SocialService() = default;
  virtual bool IsInitialized() const = 0;
  // `done` runs on the main thread once initialisation completes.
  virtual void Initialize(std::function<void()> done) = 0;
  virtual void ActivateApp() = 0;
  // Dropped, not queued, while the service is not initialised.
  virtual void LogAppEvent(const std::string& name, std::optional<float> number,
                           const AnalyticsParams& params) = 0;
  // Time passing on the main thread (seconds of real time).
  virtual void Pump(float) {}
};

enum class DependencyStatus { Available, Missing, Outdated, Disabled };
std::string_view DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

class BackendService {
 public:
  virtual ~BackendService() = default;
  // `done` may run on another thread; it must touch no game state.
  virtual void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  // Brings the backend up through its default app instance.
  virtual void StartDefaultApp() = 0;
  virtual void Pump(float) {}
};

// The desktop layers.
class LocalProductAnalytics final : public ProductAnalyticsService {
 public:
  void ReportEvent(const std::string& name, const AnalyticsParams& params, bool flushNow) override;
};

class LocalSocialService final : public SocialService {
 public:
  // Initialisation completes at the first pump at least `initDelay` seconds after it began,
  // as a phone's does some frames later.
  explicit LocalSocialService(float initDelay = 0.0f) : initDelay_(initDelay) {}
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> done) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, std::optional<float> number,
                   const AnalyticsParams& params) override;
  void Pump(float dt) override;

 private:
  float initDelay_;
  float initLeft_ = 0.0f;
  bool initializing_ = false;
  bool initialized_ = false;
  std::vector<std::function<void()>> waiting_;
};

class LocalBackend final : public BackendService {
 public:
  // The status every check reports (--backend on the command line).
  explicit LocalBackend(DependencyStatus status = DependencyStatus::Available) : status_(status) {}
  void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void StartDefaultApp() override;
  // The check completes on the next pump, on the main thread: the desktop has no worker
  // thread to answer from.
  void Pump(float dt) override;

 private:
  DependencyStatus status_;
  std::vector<std::function<void(DependencyStatus)>> pending_;
};

}  // namespace lk
