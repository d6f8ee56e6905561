/*
 * Writes analytics, social and backend calls to the EventLog as JSON objects. Product events are
 * written at once. The social and backend layers keep their callbacks in a vector until Pump runs
 * them, the social one when its countdown ends and the backend one on its next pump. Social events
 * are dropped until that countdown has ended, so Initialize and then Pump must come first.
 */
#include "engine/services/AnalyticsService.h"

#include <cmath>

#include "engine/platform/EventLog.h"

namespace lk {

nlohmann::ordered_json ParamsJson(const AnalyticsParams& params) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params) {
    if (const auto* text = std::get_if<std::string>(&value))
      out[key] = *text;
    else
      out[key] = std::get<int32_t>(value);
  }
  return out;
}

namespace {
// Indexed by the enum's value in both directions, so the order must match DependencyStatus:
// "outdated" is index 2, as is Outdated.
constexpr std::string_view kStatusNames[] = {"available", "missing", "outdated", "disabled"};
}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  return kStatusNames[static_cast<size_t>(status)];
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (size_t i = 0; i < std::size(kStatusNames); ++i)
    if (kStatusNames[i] == name) return static_cast<DependencyStatus>(i);
  return std::nullopt;
}

void LocalProductAnalytics::ReportEvent(const std::string& name, const AnalyticsParams& params,
                                        bool flushNow) {
  EventLog::Write(
      {{"service", "product"}, {"name", name}, {"params", ParamsJson(params)}, {"flush", flushNow}});
}

void LocalSocialService::Initialize(std::function<void()> done) {
  if (done) waiting_.push_back(std::move(done));
  if (initialized_ || initializing_) return;
  initializing_ = true;
  initLeft_ = initDelay_;
}

void LocalSocialService::Pump(float dt) {
  if (!initializing_) return;
  // With a delay of 0.5 and pumps of 0.2, 0.3 and then 0.1 remain, and the third pump completes. A
  // delay of 0 still waits for the first pump.
  initLeft_ -= dt;
  if (initLeft_ > 0.0f) return;
  initializing_ = false;
  initialized_ = true;
  EventLog::Write({{"service", "social"}, {"sdk", "initialised"}});
  // The flags are already set, so a callback may log events at once. Moving the list out keeps the
  // loop valid if a callback adds to waiting_.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& done : waiting) done();
}

void LocalSocialService::ActivateApp() {
  if (initialized_) EventLog::Write({{"service", "social"}, {"sdk", "activate_app"}});
}

void LocalSocialService::LogAppEvent(const std::string& name, std::optional<float> number,
                                     const AnalyticsParams& params) {
  if (!initialized_) return;
  nlohmann::ordered_json line = {{"service", "social"}, {"name", name}};
  if (number) {
    // Whole numbers are written as integers, as the service shows them.
    const float n = *number;
    // The bound keeps the cast within long long, since converting a larger float would be
    // undefined. 3.0 is written as 3, while 2.5 stays a float.
    if (std::isfinite(n) && std::trunc(n) == n && std::fabs(n) < 9.0e15f)
      line["number"] = static_cast<long long>(n);
    else
      line["number"] = n;
  }
  if (!params.empty()) line["params"] = ParamsJson(params);
  EventLog::Write(line);
}

void LocalBackend::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
  if (done) pending_.push_back(std::move(done));
}

void LocalBackend::Pump(float) {
  if (pending_.empty()) return;
  // A check requested from inside a callback lands in the emptied pending_ and is answered by the
  // next pump, not this loop.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& done : pending) {
    EventLog::Write({{"service", "backend"},
                     {"sdk", "dependencies_checked"},
                     {"status", std::string(DependencyStatusName(status_))}});
    done(status_);
  }
}

void LocalBackend::StartDefaultApp() { EventLog::Write({{"service", "backend"}, {"sdk", "default_app"}}); }

}  // namespace lk
