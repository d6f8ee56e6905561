#pragma once
// What the game asks of a phone's local notification service: cancel everything of the
// app, register a channel, and schedule a reminder at a local date and time. A phone
// build registers its notifications package behind this interface (ServiceRegistry,
// Services.h); the desktop keeps the channels and the schedule in a JSON file beside the
// preferences store, so what the service holds can be read back (and survives between
// launches, as on a phone).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lk {

using Clock = std::chrono::system_clock;

struct NotificationChannel {
  enum class Importance { None, Low, Default, High };
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = true;
  std::string sound;
  bool enableLights = false;
  bool enableVibration = false;
  std::string lockScreenVisibility = "private";
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::string customLayout;
  std::string channel;
  Clock::time_point fireTime;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // The device's clock, which fire times are counted from.
  virtual Clock::time_point Now() const = 0;
  // Every notification of the app, scheduled or already shown.
  virtual void CancelAll() = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  virtual void Send(const LocalNotification& notification) = 0;
  // Each in turn, as Send; a service that mirrors its schedule to a file writes it once.
  virtual void SendAll(const std::vector<LocalNotification>& notifications) {
    for (const LocalNotification& n : notifications) Send(n);
  }

  virtual std::vector<NotificationChannel> channels() const = 0;
  virtual std::vector<LocalNotification> scheduled() const = 0;
  // Reminders whose time has come, as a phone's notification tray shows them.
  virtual std::vector<LocalNotification> displayed() const = 0;
};

// The desktop service: everything in memory, mirrored to `file` after every change
// when one is given (written whole to a temporary file, then renamed over the old one).
class FileNotificationService final : public NotificationService {
 public:
  using ClockFn = std::function<Clock::time_point()>;
  // Reads what an earlier run left in `file`; reminders due by now move to the tray.
  // A file that cannot be read is reported and set aside as "<file>.damaged".
  explicit FileNotificationService(std::string file = "", ClockFn clock = nullptr);

  Clock::time_point Now() const override { return clock_ ? clock_() : Clock::now(); }
  void CancelAll() override;
  void RegisterChannel(const NotificationChannel& channel) override;
  void Send(const LocalNotification& notification) override;
  void SendAll(const std::vector<LocalNotification>& notifications) override;
  std::vector<NotificationChannel> channels() const override { return channels_; }
  std::vector<LocalNotification> scheduled() const override;
  std::vector<LocalNotification> displayed() const override;

  const std::string& file() const { return file_; }
  // The file beside a preferences store at `prefsPath` ("prefs.db-notifications.json");
  // empty for an in-memory store.
  static std::string BesidePrefs(const std::string& prefsPath);

 private:
  void Load();
  void Save() const;
  // Schedules the notification unless its channel is unknown (then false, with a warning).
  bool Schedule(const LocalNotification& notification);
  // Moves reminders whose time has come from the schedule to the tray.
  void Deliver(std::vector<LocalNotification>& scheduled, std::vector<LocalNotification>& displayed) const;

  std::string file_;
  ClockFn clock_;
  std::vector<NotificationChannel> channels_;
  std::vector<LocalNotification> scheduled_;
  std::vector<LocalNotification> displayed_;
};

// The service of this run: ResetServices makes it from its factory (an in-memory desktop
// one until then); tests may also put one of their own.
NotificationService& Notifications();
void SetNotifications(std::unique_ptr<NotificationService> service);

}  // namespace lk
