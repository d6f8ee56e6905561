/*
 * Acts as an ad network inside the process, with timers and seeded random draws deciding what
 * loads and what displays. Load, Show and CreateBanner record what was asked; Pump moves it on by
 * dt, builds the screens and reports the results. A full-screen unit goes from Idle through
 * Loading and Ready to Showing and back to Idle, while the banner keeps a state and timer of its
 * own. Initialize and one Pump must come before a Load can succeed. Taps and the close button
 * reach listeners without waiting for Pump.
 */
#include "engine/services/LocalAdMediation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Compat.h"
#include "engine/core/World.h"
#include "engine/platform/EventLog.h"
#include "engine/services/HouseAdScreens.h"
#include "engine/ui/Text.h"

namespace lk {
namespace {

// Indexed by the value of an AdNotification in Notify, so the words must keep the order of that
// enum.
constexpr std::string_view kNotificationNames[] = {"loaded",          "load_failed", "display_failed",
                                                   "displayed",       "clicked",     "hidden",
                                                   "reward_received", "expanded",    "collapsed"};
constexpr float kLongestAdSeconds = 86400.0f;

// The whole text must be the number: "5s" stops short of the end and is refused. NaN has to be
// refused here as well, because the range checks in ParseAdsConfig compare false against it and
// would let it through.
bool ParseNumber(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = lk::FromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The service's own lines: built only when a log takes them, so a frame that shows the
// banner takes no memory for a line nobody reads.
template <class F>
void Record(F line) {
  if (EventLog::Active()) EventLog::Write(line());
}

// Clamped before the conversion: a length set by hand may be anything a float holds.
std::string CountdownText(float left) {
  // std::clamp hands NaN back unchanged, so isfinite is asked first. Rounding up keeps the last
  // second on show: 4.2 left reads "Reward in 5", 0.3 reads 1, and 0 or less reads 0.
  const float seconds = std::isfinite(left) ? std::clamp(left, 0.0f, kLongestAdSeconds) : kLongestAdSeconds;
  return "Reward in " + std::to_string(static_cast<int>(std::ceil(seconds)));
}

}  // namespace

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "interstitial";
}

// Works on a copy of `out`, so settings not named keep their values and a bad entry leaves `out`
// untouched even when earlier entries were good. Empty text changes nothing and counts as success.
std::string ParseAdsConfig(std::string_view text, AdsConfig& out) {
  AdsConfig config = out;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    // Cuts the entry off the front: "fill=0.8,delay=1" leaves "delay=1". One trailing comma is
    // accepted, but an empty entry between two commas has no '=' and is refused.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t eq = entry.find('=');
    double value = 0.0;
    if (eq == std::string_view::npos || !ParseNumber(entry.substr(eq + 1), value))
      return "--ads: \"" + std::string(entry) + "\" is not KEY=NUMBER";
    const std::string_view key = entry.substr(0, eq);
    const bool share = key == "fill" || key == "fail";
    if (share && (value < 0.0 || value > 1.0))
      return "--ads: " + std::string(key) + " must be between 0 and 1";
    if (!share && value < 0.0) return "--ads: " + std::string(key) + " must not be negative";
    // Times are seconds held as floats and shown as whole seconds: a day is plenty.
    if (!share && value > kLongestAdSeconds)
      return "--ads: " + std::string(key) + " must be at most " +
             std::to_string(static_cast<int>(kLongestAdSeconds)) + " seconds";
    // refresh=0 passes the range checks above, so the chain tests refresh twice: once for a usable
    // value, then for the message.
    if (key == "fill")
      config.fill = value;
    else if (key == "fail")
      config.fail = value;
    else if (key == "delay")
      config.delay = static_cast<float>(value);
    else if (key == "length")
      config.length = static_cast<float>(value);
    else if (key == "refresh" && value > 0.0)
      config.refresh = static_cast<float>(value);
    else if (key == "refresh")
      return "--ads: refresh must be above 0";
    else
      return "--ads: unknown setting \"" + std::string(key) + "\" (fill, fail, delay, length, refresh)";
  }
  out = config;
  return {};
}

// The seed fixes the run of random draws, so the same calls in the same order give the same fills
// and failures.
LocalAdMediation::LocalAdMediation(AdsConfig config)
    : config_(config), rng_(config.seed), self_(std::make_shared<LocalAdMediation*>(this)) {}

LocalAdMediation::~LocalAdMediation() = default;

void LocalAdMediation::Initialize() {
  if (initialized_ || initializing_) return;
  initializing_ = true;
  Record([&] {
    return nlohmann::ordered_json(
        {{"service", "ads"}, {"sdk", "initialize"}, {"key_length", sdkKey_.size()}});
  });
}

void LocalAdMediation::OnInitialized(std::function<void()> done) {
  if (done) initWaiting_.push_back(std::move(done));
}

void LocalAdMediation::SetNetworkDataProcessingOptions(const std::vector<std::string>& options) {
  Record([&] {
    return nlohmann::ordered_json(
        {{"service", "ads"}, {"sdk", "data_processing_options"}, {"options", options}});
  });
}

void LocalAdMediation::Subscribe(AdFormat format, AdNotification notification, AdListener listener) {
  if (listener) listeners_[{format, notification}].push_back(std::move(listener));
}

void LocalAdMediation::Notify(AdFormat format, AdNotification notification, const AdInfo& info) {
  Record([&] {
    nlohmann::ordered_json line = {{"service", "ads"},
                                   {"sdk", kNotificationNames[static_cast<size_t>(notification)]},
                                   {"format", AdFormatName(format)},
                                   {"unit", info.adUnitId}};
    if (!info.error.empty()) line["error"] = info.error;
    return line;
  });
  auto it = listeners_.find({format, notification});
  if (it == listeners_.end()) return;
  // A listener may subscribe more; those hear the next notification.
  const std::vector<AdListener> listeners = it->second;
  for (const AdListener& listener : listeners) listener(info);
}

// At 1 or above and at 0 or below no random number is used up, so with the default fill and fail
// the generator never advances.
bool LocalAdMediation::Draw(double chance) {
  if (chance >= 1.0) return true;
  if (chance <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < chance;
}

void LocalAdMediation::Load(AdFormat format, const std::string& adUnitId) {
  // Counted before any check, so loads that are refused or ignored count too.
  ++loadRequests_[static_cast<int>(format)];
  Record([&] {
    return nlohmann::ordered_json(
        {{"service", "ads"}, {"sdk", "load"}, {"format", AdFormatName(format)}, {"unit", adUnitId}});
  });
  if (!initialized_) {
    // Queued rather than sent at once, so the listener is called from the next Pump and not from
    // inside Load. A Load made after Initialize but before that Pump ends here too.
    pending_.push_back({format, AdNotification::LoadFailed, {adUnitId, "not initialised"}});
    return;
  }
  Unit& unit = units_[{format, adUnitId}];
  // A load already under way, an ad waiting and one on screen all stay as they are.
  if (unit.state != UnitState::Idle) return;
  unit.state = UnitState::Loading;
  unit.left = config_.delay;
}

bool LocalAdMediation::IsReady(AdFormat format, const std::string& adUnitId) const {
  auto it = units_.find({format, adUnitId});
  return it != units_.end() && it->second.state == UnitState::Ready;
}

void LocalAdMediation::Show(AdFormat format, const std::string& adUnitId) {
  Record([&] {
    return nlohmann::ordered_json(
        {{"service", "ads"}, {"sdk", "show"}, {"format", AdFormatName(format)}, {"unit", adUnitId}});
  });
  if (format == AdFormat::Banner) {
    if (banner_.created && banner_.unit == adUnitId) banner_.shown = true;
    return;
  }
  auto it = units_.find({format, adUnitId});
  // One full-screen ad at a time: asking for a second while one is up reports a failed display,
  // yet the second ad stays Ready for later.
  if (screen_.active || it == units_.end() || it->second.state != UnitState::Ready) {
    pending_.push_back({format, AdNotification::DisplayFailed, {adUnitId, "no ad ready"}});
    return;
  }
  // Draw is asked for success, not failure: fail=0.1 gives a chance of 0.9 to display.
  if (!Draw(1.0 - config_.fail)) {
    it->second.state = UnitState::Idle;  // the ad is spent
    pending_.push_back({format, AdNotification::DisplayFailed, {adUnitId, "display failed"}});
    return;
  }
  it->second.state = UnitState::Showing;
  screen_ = Screen{};
  screen_.active = true;
  screen_.format = format;
  screen_.unit = adUnitId;
  screen_.left = config_.length;
}

void LocalAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  Record([&] {
    return nlohmann::ordered_json({{"service", "ads"}, {"sdk", "create_banner"}, {"unit", adUnitId}});
  });
  banner_ = Banner{};
  banner_.created = true;
  banner_.unit = adUnitId;
  banner_.position = position;
  // The banner loads by itself from here, without a Load call and without an entry in units_.
  banner_.loading = true;
  banner_.left = config_.delay;
}

void LocalAdMediation::SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) {
  if (banner_.unit != adUnitId) return;
  banner_.background = color;
  // A screen built in the old colour is built again.
  if (GameObject* root = banner_.root.get()) root->world().Destroy(root);
  banner_.root = Ref<GameObject>();
}

void LocalAdMediation::Pump(World& world, float dt) {
  if (worldNumber_ != world.number()) {
    // A new world (tests make many): screens of the old one went with it.
    worldNumber_ = world.number();
    // The unit goes back to Idle so that it can be loaded again; no Hidden notification is sent.
    // The banner keeps its unit and timer and only has its screen rebuilt.
    if (screen_.active) {
      units_[{screen_.format, screen_.unit}].state = UnitState::Idle;
      screen_ = Screen{};
    }
    banner_.root = Ref<GameObject>();
  }
  if (initializing_) {
    initializing_ = false;
    // Set before the callbacks run, so a Load made in one of them is accepted; its delay starts
    // counting in this same Pump.
    initialized_ = true;
    Record([&] { return nlohmann::ordered_json({{"service", "ads"}, {"sdk", "initialised"}}); });
    auto waiting = std::move(initWaiting_);
    initWaiting_.clear();
    for (auto& done : waiting) done();
  }
  // Taken out before sending: a listener that answers a failure with another Show may queue a new
  // one, which then waits for the next Pump instead of changing the list being walked.
  auto pending = std::move(pending_);
  pending_.clear();
  for (const Pending& p : pending) Notify(p.format, p.notification, p.info);

  // Listeners may call Load from here, since inserting into a std::map leaves its iterators valid.
  // The state is settled before Notify, so a retry after a failed load finds the unit Idle and
  // starts a new delay.
  for (auto& [key, unit] : units_) {
    if (unit.state != UnitState::Loading) continue;
    unit.left -= dt;
    if (unit.left > 0.0f) continue;
    const bool filled = Draw(config_.fill);
    unit.state = filled ? UnitState::Ready : UnitState::Idle;
    Notify(key.first, filled ? AdNotification::Loaded : AdNotification::LoadFailed,
           {key.second, filled ? "" : "no fill"});
  }

  if (screen_.active) {
    // The frame that builds the screen takes nothing off the countdown, so the full length shows
    // first.
    if (!screen_.built) {
      BuildScreen(world);
      Notify(screen_.format, AdNotification::Displayed, {screen_.unit, ""});
    } else if (screen_.format == AdFormat::Rewarded && !screen_.rewarded) {
      screen_.left -= dt;
      if (Text* t = screen_.countdown.get()) t->text = CountdownText(screen_.left);
      if (screen_.left <= 0.0f) {
        // Set before Notify and tested by the branch above, so one showing earns one reward. An ad
        // closed before this point earns none.
        screen_.rewarded = true;
        if (Text* t = screen_.countdown.get()) t->text = "Reward earned";
        Notify(AdFormat::Rewarded, AdNotification::RewardReceived, {screen_.unit, ""});
      }
    }
  }

  // A hidden banner keeps its first ad; only a banner on screen reloads.
  if (banner_.created && (banner_.shown || banner_.loading)) {
    // With delay 0.5 and refresh 30, a shown banner reports its load after 0.5 s, starts the next
    // at 30.5 s and reports that at 31 s, give or take a frame each.
    banner_.left -= dt;
    if (banner_.left <= 0.0f) {
      if (banner_.loading) {
        const bool filled = Draw(config_.fill);
        Notify(AdFormat::Banner, filled ? AdNotification::Loaded : AdNotification::LoadFailed,
               {banner_.unit, filled ? "" : "no fill"});
        banner_.loading = false;
        banner_.left = config_.refresh;
      } else {
        banner_.loading = true;
        banner_.left = config_.delay;
      }
    }
  }
  // The banner's screen is built, hidden, as soon as the banner is made (in the load's
  // first frames), and only switched on when it is shown: showing it takes no memory.
  if (banner_.created && !banner_.root.valid()) BuildBanner(world);
  if (GameObject* root = banner_.root.get(); root && banner_.shown && !root->activeSelf())
    root->SetActive(true);
}

void LocalAdMediation::BuildScreen(World& world) {
  screen_.built = true;
  std::weak_ptr<LocalAdMediation*> self = self_;
  const HouseAdScreen built = BuildHouseAdScreen(
      world, screen_.format == AdFormat::Rewarded, CountdownText(screen_.left),
      [self] {
        if (auto s = self.lock()) (*s)->TapScreen();
      },
      [self] {
        if (auto s = self.lock()) (*s)->CloseScreen();
      });
  screen_.countdown = Ref<Text>(built.countdown);
  screen_.root = Ref<GameObject>(built.root);
}

void LocalAdMediation::BuildBanner(World& world) {
  std::weak_ptr<LocalAdMediation*> self = self_;
  GameObject& root = BuildHouseAdBanner(
      world, banner_.position == BannerPosition::TopCenter, banner_.background,
      [self] {
        if (auto s = self.lock()) (*s)->TapBanner();
      },
      banner_.shown);
  banner_.root = Ref<GameObject>(&root);
}

void LocalAdMediation::TapScreen() {
  if (screen_.active) Notify(screen_.format, AdNotification::Clicked, {screen_.unit, ""});
}

void LocalAdMediation::TapBanner() { Notify(AdFormat::Banner, AdNotification::Clicked, {banner_.unit, ""}); }

void LocalAdMediation::CloseScreen() {
  if (!screen_.active) return;
  // Everything is put back before Hidden goes out, working from a copy: a listener may then Load
  // the same unit or Show another ad straight away.
  Screen closed = screen_;
  screen_ = Screen{};
  units_[{closed.format, closed.unit}].state = UnitState::Idle;
  if (GameObject* root = closed.root.get()) root->world().Destroy(root);
  Notify(closed.format, AdNotification::Hidden, {closed.unit, ""});
}

}  // namespace lk
