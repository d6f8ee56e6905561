/*
 * Builds the parameters of the ad, level and skin events and hands them to the product analytics
 * service through Report, which drops them when there is no service. Both level events start from
 * LevelParams and are not sent when it fails; the finish event adds its result, time and progress.
 * Ad events pass flush as false, level and skin events as true.
 */
#include "game/services/ProductAnalytics.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/core/PersistentService.h"
#include "game/match/EventsManager.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(ProductAnalytics)

InstanceSlot<ProductAnalytics> ProductAnalytics::Instance;

namespace {
void Report(const std::string& name, const AnalyticsParams& params, bool flush) {
  if (ProductAnalyticsService* service = Services().product.get()) service->ReportEvent(name, params, flush);
}

// Seconds run, cut towards zero; a round too long for the integer reads its largest value.
int32_t WholeSeconds(float seconds) {
  // Widened to double because the largest int32, 2147483647, has no exact float and would round up
  // to 2147483648.
  const double whole = std::trunc(static_cast<double>(seconds));
  // Written as a negated "less than" so that NaN, for which every such comparison is false, also
  // enters the branch; there it is the one value unequal to itself and gives 0. So 12.9 gives 12,
  // and 3e9 gives 2147483647.
  if (!(whole < static_cast<double>(std::numeric_limits<int32_t>::max())))
    return whole != whole ? 0 : std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(whole);
}
}  // namespace

void ProductAnalytics::Describe(Schema& s) {
  s.Operation("SendLevelStartEvent", &ProductAnalytics::SendLevelStartEvent);
  s.Operation("SendLevelFinishEvent", &ProductAnalytics::SendLevelFinishEvent);
}

void ProductAnalytics::Awake() { KeepFirstInstance(Instance, this); }

void ProductAnalytics::SendAdEvent(const std::string& eventName, const std::string& adType,
                                   const std::string& placement, const std::string& result) {
  // Any kind of connection counts: mobile data as well as a local network.
  const int32_t connection = Platform().InternetReachable() ? 1 : 0;
  Report(eventName,
         {{"ad_type", adType}, {"placement", placement}, {"result", result}, {"connection", connection}},
         false);
}

// Needs both the interface and the round manager. On false `out` is left untouched, and the
// callers must send nothing.
bool ProductAnalytics::LevelParams(AnalyticsParams& out) {
  UIManager* ui = UIManager::instance.get();
  EventsManager* round = EventsManager::instance.get();
  if (!ui || !round) return false;
  out = {{"level_number", ui->winCount}, {"level_name", "level"}, {"level_count", round->sessionsCount},
         {"level_diff", "easy"},         {"level_loop", 1},       {"level_random", 0},
         {"level_type", "normal"}};
  return true;
}

void ProductAnalytics::SendLevelStartEvent() {
  AnalyticsParams params;
  if (!LevelParams(params)) return;
  Report("level_start", params, true);
  // The instances are used without a test here because LevelParams has just found both.
  Log::Infof("LEVEL START EVENT {} {}", UIManager::instance->winCount,
             EventsManager::instance->sessionsCount);
}

void ProductAnalytics::SendLevelFinishEvent(const std::string& result) {
  AnalyticsParams params;
  if (!LevelParams(params)) return;
  params.emplace_back("result", result);
  params.emplace_back("time", WholeSeconds(EventsManager::instance->levelTimer));
  // Only the exact text "win" gives 100; any other result gives 0.
  params.emplace_back("progress", result == "win" ? 100 : 0);
  Report("level_finish", params, true);
  Log::Infof("LEVEL FINISH EVENT {} {}", UIManager::instance->winCount,
             EventsManager::instance->sessionsCount);
}

void ProductAnalytics::SendEventCosmetic(const std::string& skinType, const std::string& skinName) {
  // Rarity and unlock type are the same for every skin; only the type and name vary.
  Report("skin_unlock",
         {{"skin_type", skinType},
          {"skin_name", skinName},
          {"skin_rarity", "common"},
          {"unlock_type", "specific_currency"}},
         true);
}

}  // namespace lk
