// Services registered through the registry, as a phone or web build registers its own:
// a set of recording fakes plays a round of the shipped scene in place of the local
// stand-ins, and a service left unregistered keeps its stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/Services.h"
#include "game/services/AdSettings.h"
#include "game/services/SendCustomNotification.h"
#include "tests/game/services/ServiceSceneFixture.h"

namespace lk {
namespace {

using test::EventLine;
using test::ServiceSceneTest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;

// Everything the fakes were asked, in the event-log summaries the local layers' lines give.
struct Asked {
  // Product and social events go into this one list, so a test can check their order across the
  // two services.
  std::vector<std::string> events;  // "product level_start", "social roundsPlayed 4"
  std::vector<std::pair<AdFormat, std::string>> loads, shows;
  std::vector<std::string> channels;
  // Holds what was sent since the last CancelAll, which empties it; cancels keeps counting through
  // that.
  std::vector<LocalNotification> scheduled;
  int cancels = 0;
  bool backendStarted = false;
  std::string prefsPath;  // what the notification factory was handed
};

// Like the other fakes, it shares ownership of the Asked record with the test, so the record stays
// readable even after a reset has destroyed the service. The final bool of ReportEvent is ignored.
class RecordingAnalytics final : public ProductAnalyticsService {
 public:
  explicit RecordingAnalytics(std::shared_ptr<Asked> seen) : seen_(std::move(seen)) {}
  void ReportEvent(const std::string& name, const AnalyticsParams& params, bool) override {
    seen_->events.push_back(
        test::Summary({{"service", "product"}, {"name", name}, {"params", ParamsJson(params)}}));
  }

 private:
  std::shared_ptr<Asked> seen_;
};

// Ready at the first pump after it is asked; events before that are dropped, as the
// interface says.
class RecordingSocial final : public SocialService {
 public:
  explicit RecordingSocial(std::shared_ptr<Asked> seen) : seen_(std::move(seen)) {}
  bool IsInitialized() const override { return initialized_; }
  // Queues the callback and leaves the service uninitialised, so the caller sees the same gap
  // before readiness that an asynchronous SDK has.
  void Initialize(std::function<void()> done) override { waiting_.push_back(std::move(done)); }
  void ActivateApp() override {}
  void LogAppEvent(const std::string& name, std::optional<float> number, const AnalyticsParams&) override {
    if (!initialized_) return;
    EventLine line = {{"service", "social"}, {"name", name}};
    // The cast drops any fraction and gives the summary a whole number: 4.0f is recorded as
    // "social roundsPlayed 4". An event without a number gets no such field.
    if (number) line["number"] = static_cast<long long>(*number);
    seen_->events.push_back(test::Summary(line));
  }
  void Pump(float) override {
    // Pumping alone does not make the service ready; Initialize must have been called first.
    if (waiting_.empty()) return;
    // Set before the callbacks run, so an event logged from inside one is recorded and not
    // dropped.
    initialized_ = true;
    // The queue is emptied before the loop, so a callback that calls Initialize again waits for
    // the next pump and does not change the vector being walked. Empty callbacks are skipped.
    for (auto& done : std::exchange(waiting_, {}))
      if (done) done();
  }

 private:
  std::shared_ptr<Asked> seen_;
  bool initialized_ = false;
  std::vector<std::function<void()>> waiting_;
};

// Answers the dependency check from Pump and not from inside the call, and the answer is
// Available. The callback is invoked without a check, so it must hold a function.
class RecordingBackend final : public BackendService {
 public:
  explicit RecordingBackend(std::shared_ptr<Asked> seen) : seen_(std::move(seen)) {}
  void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) override {
    pending_.push_back(done);
  }
  void StartDefaultApp() override { seen_->backendStarted = true; }
  void Pump(float) override {
    for (auto& done : std::exchange(pending_, {})) done(DependencyStatus::Available);
  }

 private:
  std::shared_ptr<Asked> seen_;
  std::vector<std::function<void(DependencyStatus)>> pending_;
};

// Initialised, and every load answered, at the next pump: with an ad when it fills, with a
// failure when it never does. A shown ad is displayed and closed at the pump after.
class InstantAds final : public AdMediationService {
 public:
  // The outcome is fixed for the life of the service: fills decides both how loads are answered
  // and what IsReady says.
  InstantAds(std::shared_ptr<Asked> seen, bool fills) : seen_(std::move(seen)), fills_(fills) {}
  void SetSdkKey(const std::string&) override {}
  void Initialize() override { initializing_ = true; }
  bool IsInitialized() const override { return initialized_; }
  void OnInitialized(std::function<void()> done) override { initWaiting_.push_back(std::move(done)); }
  void SetNetworkDataProcessingOptions(const std::vector<std::string>&) override {}
  void Subscribe(AdFormat format, AdNotification notification, AdListener listener) override {
    // Several listeners may share one format and notification; they are called in the order they
    // subscribed.
    listeners_[{format, notification}].push_back(std::move(listener));
  }
  void Load(AdFormat format, const std::string& unit) override {
    seen_->loads.emplace_back(format, unit);
    // Records the request at once but leaves the answer to Pump, so a listener is never called
    // from inside Load.
    due_.push_back({format, fills_ ? AdNotification::Loaded : AdNotification::LoadFailed, unit});
  }
  bool IsReady(AdFormat format, const std::string& unit) const override {
    // Readiness does not depend on an earlier Load: when ads fill, any format but a banner is
    // ready for a non-empty unit.
    return fills_ && format != AdFormat::Banner && !unit.empty();
  }
  void Show(AdFormat format, const std::string& unit) override {
    seen_->shows.emplace_back(format, unit);
    // A banner is recorded as shown but gets no Displayed or Hidden notification.
    if (format == AdFormat::Banner) return;
    // Displayed is queued before Hidden and one pump delivers both in that order, so a shown ad
    // opens and closes within a single frame.
    due_.push_back({format, AdNotification::Displayed, unit});
    due_.push_back({format, AdNotification::Hidden, unit});
  }
  void CreateBanner(const std::string&, BannerPosition) override {}
  void SetBannerBackgroundColor(const std::string&, const Color&) override {}
  void Pump(World&, float) override {
    // Runs on one pump only, and before the due answers are taken, so a Load made by an
    // initialisation callback is answered in this same pump.
    if (initializing_ && !initialized_) {
      initialized_ = true;
      for (auto& done : std::exchange(initWaiting_, {})) done();
    }
    // Taking the list out first means a listener that calls Load or Show queues work for the next
    // pump. Walking due_ itself would be invalid once it grew, and a listener that retries after
    // each failure could keep the loop going.
    for (const Due& d : std::exchange(due_, {}))
      for (const AdListener& listener : listeners_[{d.format, d.notification}]) listener({d.unit, ""});
  }

 private:
  // One notification still to be delivered, with the key that finds its listeners and the unit
  // they are told about.
  struct Due {
    AdFormat format;
    AdNotification notification;
    std::string unit;
  };
  std::shared_ptr<Asked> seen_;
  bool fills_;
  bool initializing_ = false, initialized_ = false;
  std::vector<std::function<void()>> initWaiting_;
  std::map<std::pair<AdFormat, AdNotification>, std::vector<AdListener>> listeners_;
  std::vector<Due> due_;
};

// Keeps the schedule in the shared record and reports a fixed time, so a reminder's delay is an
// exact difference from kNow however long the test takes. Nothing is ever displayed, and
// registered channels are found in the record, not through channels().
class RecordingNotifications final : public NotificationService {
 public:
  explicit RecordingNotifications(std::shared_ptr<Asked> seen) : seen_(std::move(seen)) {}
  Clock::time_point Now() const override { return kNow; }
  void CancelAll() override {
    ++seen_->cancels;
    seen_->scheduled.clear();
  }
  void RegisterChannel(const NotificationChannel& channel) override { seen_->channels.push_back(channel.id); }
  void Send(const LocalNotification& n) override { seen_->scheduled.push_back(n); }
  std::vector<NotificationChannel> channels() const override { return {}; }
  std::vector<LocalNotification> scheduled() const override { return seen_->scheduled; }
  std::vector<LocalNotification> displayed() const override { return {}; }

  static constexpr Clock::time_point kNow{std::chrono::seconds(1'800'000'000)};

 private:
  std::shared_ptr<Asked> seen_;
};

// The registry is static and outlives a test. Clearing it in the destructor also covers a failed
// ASSERT, which leaves the test body before its own Clear.
class ServiceRegistryTest : public ServiceSceneTest {
 protected:
  // The base fixture's last reset must find the stand-ins again.
  ~ServiceRegistryTest() override { ServiceRegistry::Clear(); }

  // Each factory builds a new service on every call, but all of them write to the one record. They
  // capture it by value, so it lives at least as long as the registration does.
  static ServiceFactories Fakes(const std::shared_ptr<Asked>& seen, bool adsFill) {
    ServiceFactories f;
    f.product = [seen](const ServiceOptions&) { return std::make_unique<RecordingAnalytics>(seen); };
    f.social = [seen](const ServiceOptions&) { return std::make_unique<RecordingSocial>(seen); };
    f.backend = [seen](const ServiceOptions&) { return std::make_unique<RecordingBackend>(seen); };
    f.ads = [seen, adsFill](const ServiceOptions&) { return std::make_unique<InstantAds>(seen, adsFill); };
    f.notifications = [seen](const ServiceOptions& o) {
      // Kept to prove that the options given to a services reset reach a registered factory.
      seen->prefsPath = o.prefsPath;
      return std::make_unique<RecordingNotifications>(seen);
    };
    return f;
  }
};

// Runs the same round with ads that fill and ads that don't. Start resets the services after the
// registration, so the scene is loaded on top of the fakes, and the events, loads, shows and
// reminders are then read back from the record.
TEST_F(ServiceRegistryTest, ARegisteredSetPlaysARoundOfTheShippedSceneInPlaceOfTheStandIns) {
  const std::string unit = adsettings::kInterstitialAdUnitId;
  struct Case {
    const char* name;
    bool fills;
    std::string interstitial;        // what the round's end reports of it
    std::vector<std::string> after;  // what its display and close report
  };
  const Case cases[] = {
      {"ads fill at once",
       true,
       "success",
       {"product video_ads_started interstitial/win/start",
        "product video_ads_watch interstitial/win/watched"}},
      {"ads never fill", false, "not_available", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto seen = std::make_shared<Asked>();
    // Has to come before Start, which builds the services.
    ServiceRegistry::Register(Fakes(seen, c.fills));
    NewScene();
    // Discards what the previous case stored, so it must come before the two values set below.
    SetPrefs(nullptr);
    // The round brings this count to 4, the number in the expected roundsPlayed event.
    StoreSessions(3);
    Prefs().SetFloat("SESSION_TIMER", -300.0f);  // the interstitial's pause is over
    ServiceOptions options;
    options.prefsPath = "/nowhere/prefs.db";
    // The InstantAds factory ignores the ad settings; they are passed here to reach the second
    // parameter. Start also runs two frames, which gives the fakes the pumps they need to
    // initialise and answer the loads.
    Start(QuickAds(), options);
    EXPECT_EQ(seen->prefsPath, options.prefsPath);
    EXPECT_TRUE(seen->backendStarted) << "the dependency check answered and the default app started";

    // Reminders: the schedule replaced on the scene's start, the first in fifteen minutes.
    EXPECT_GE(seen->cancels, 1);
    EXPECT_THAT(seen->channels, ElementsAre(SendCustomNotification::kChannel));
    // An ASSERT, because the lines below index up to element 29.
    ASSERT_EQ(seen->scheduled.size(), 30u);
    EXPECT_EQ(seen->scheduled[0].fireTime - RecordingNotifications::kNow, std::chrono::seconds(900));
    // The last of the thirty reminders comes 29 days, or 696 hours, after the fixed time.
    EXPECT_EQ(seen->scheduled[29].fireTime - RecordingNotifications::kNow, std::chrono::hours(29 * 24));

    EXPECT_THAT(seen->loads, Contains(Pair(AdFormat::Interstitial, unit)));
    // Drops what start-up recorded, so the exact comparison below covers the round alone.
    seen->events.clear();
    seen->shows.clear();
    Ui().Survivor();
    Frames(30);
    Ui().ShowWin();
    // The ad's Displayed and Hidden notifications arrive from a pump, so frames must pass before
    // its started and watched events can appear.
    Frames(2);
    // Names and order are compared exactly. These nine lines are expected in both cases and differ
    // only in the ad result: "interstitial/win/success" when ads fill,
    // "interstitial/win/not_available" when they don't.
    std::vector<std::string> expected = {"product level_start",
                                         "social Roundplayed_total",
                                         "social Roundplayed_surivior",
                                         "social Roundplayed_surivior_win",
                                         "social win",
                                         "product video_ads_available interstitial/win/" + c.interstitial,
                                         "social ad_shown_interstitial",
                                         "product level_finish win",
                                         "social roundsPlayed 4"};
    // Adds two lines when ads fill, making eleven, and none when they don't.
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_THAT(seen->events, ElementsAreArray(expected));
    // Banner shows are recorded too, so the list need not be empty when ads never fill; what must
    // be absent is an interstitial of any unit.
    if (c.fills)
      EXPECT_THAT(seen->shows, Contains(Pair(AdFormat::Interstitial, unit)));
    else
      EXPECT_THAT(seen->shows, Not(Contains(Pair(AdFormat::Interstitial, ::testing::_))));
    // Nothing reached the local layers, which would have written the event log.
    EXPECT_THAT(test::CatalogueEvents(log.events()), IsEmpty());
    ServiceRegistry::Clear();
  }
}

// Registers services one at a time and checks the concrete type behind each interface. The
// services are reset after every change to the registry, so each check looks at freshly built
// ones.
TEST_F(ServiceRegistryTest, EachServiceLeftUnregisteredKeepsItsStandInUntilOneIsRegistered) {
  auto seen = std::make_shared<Asked>();
  const ServiceFactories fakes = Fakes(seen, true);
  ServiceFactories one;
  one.product = fakes.product;
  ServiceRegistry::Register(one);
  ResetServices();
  EXPECT_NE(dynamic_cast<RecordingAnalytics*>(Services().product.get()), nullptr);
  EXPECT_NE(dynamic_cast<LocalSocialService*>(Services().social.get()), nullptr);
  EXPECT_NE(dynamic_cast<LocalAdMediation*>(Services().ads.get()), nullptr);
  // Casting the address gives null on a mismatch, where casting the reference would throw.
  EXPECT_NE(dynamic_cast<FileNotificationService*>(&Notifications()), nullptr);

  // A later registration of another service leaves the first in place.
  one = {};
  // The product factory is empty in this second registration, yet the earlier one must survive:
  // Register adds the factories that are set and does not replace the whole set.
  one.notifications = fakes.notifications;
  ServiceRegistry::Register(one);
  ResetServices();
  EXPECT_NE(dynamic_cast<RecordingAnalytics*>(Services().product.get()), nullptr);
  EXPECT_NE(dynamic_cast<RecordingNotifications*>(&Notifications()), nullptr);
  EXPECT_NE(dynamic_cast<LocalBackend*>(Services().backend.get()), nullptr);

  ServiceRegistry::Clear();
  ResetServices();
  EXPECT_NE(dynamic_cast<LocalProductAnalytics*>(Services().product.get()), nullptr);
  EXPECT_NE(dynamic_cast<FileNotificationService*>(&Notifications()), nullptr);
}

}  // namespace
}  // namespace lk
