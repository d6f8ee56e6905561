/*
 * Keeps channels and reminders in memory and mirrors them to a JSON file that the constructor
 * reads back. No timer or thread runs: a reminder counts as displayed once its time has come, and
 * Deliver works that out on copies whenever the schedule or tray is read or saved. The member
 * lists therefore change only through Load, CancelAll, RegisterChannel and Schedule. A channel
 * must be registered before a reminder on it is accepted. The functions at the end hold the one
 * service that callers share.
 */
#include "engine/services/NotificationService.h"

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"

namespace lk {

namespace {

using OrderedJson = nlohmann::ordered_json;
namespace fs = std::filesystem;

// In the order of NotificationChannel::Importance, whose value is the index; the loop in
// ChannelFrom runs over the same four words.
constexpr const char* kImportance[] = {"none", "low", "default", "high"};

// A reminder whose time is beyond the clock: that reminder alone is dropped.
struct OutOfRangeTime {
  // The JSON text of the time, for the warning. The type is no std::exception, so the handler in
  // Load would not catch it; Add must.
  std::string value;
};

long long Millis(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The device's local date and time, as a phone's notification service keeps it.
std::string LocalTime(Clock::time_point t) {
  const std::time_t seconds = Clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

OrderedJson ToJson(const NotificationChannel& c) {
  return {{"id", c.id},
          {"name", c.name},
          {"description", c.description},
          {"importance", kImportance[static_cast<int>(c.importance)]},
          {"canBypassDnd", c.canBypassDnd},
          {"canShowBadge", c.canShowBadge},
          {"sound", c.sound},
          {"enableLights", c.enableLights},
          {"enableVibration", c.enableVibration},
          {"lockScreenVisibility", c.lockScreenVisibility}};
}

// Only the id is required: a missing one throws, and Load then gives up the whole file. Absent
// settings take the same defaults as a new channel, and an unknown importance word leaves Default.
NotificationChannel ChannelFrom(const OrderedJson& j) {
  NotificationChannel c;
  c.id = j.at("id").get<std::string>();
  c.name = j.value("name", "");
  c.description = j.value("description", "");
  const std::string importance = j.value("importance", "default");
  for (int i = 0; i < 4; ++i)
    if (importance == kImportance[i]) c.importance = static_cast<NotificationChannel::Importance>(i);
  c.canBypassDnd = j.value("canBypassDnd", false);
  c.canShowBadge = j.value("canShowBadge", true);
  c.sound = j.value("sound", "");
  c.enableLights = j.value("enableLights", false);
  c.enableVibration = j.value("enableVibration", false);
  c.lockScreenVisibility = j.value("lockScreenVisibility", "private");
  return c;
}

// fireTime is there for people to read; only fireTimeMs is read back. Millis cuts off the part
// below a millisecond.
OrderedJson ToJson(const LocalNotification& n) {
  return {{"channel", n.channel},
          {"fireTime", LocalTime(n.fireTime)},
          {"fireTimeMs", Millis(n.fireTime)},
          {"title", n.title},
          {"text", n.text},
          {"smallIcon", n.smallIcon},
          {"largeIcon", n.largeIcon},
          {"customLayout", n.customLayout}};
}

// The clock counts finer than milliseconds, so it spans far fewer of them than a 64-bit
// number holds: a time it cannot hold is refused rather than converted.
constexpr long long kLatestMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();

std::optional<Clock::time_point> FireTimeFrom(const OrderedJson& value) {
  std::optional<long long> ms;
  // Unsigned is asked first because is_number_integer is true for it too, and a huge value read as
  // long long would turn negative. With a nanosecond clock the limit is 9223372036854 ms, so
  // 9223372036855 gives nullopt, as does anything that is not a number.
  if (value.is_number_unsigned()) {
    const unsigned long long u = value.get<unsigned long long>();
    if (u <= static_cast<unsigned long long>(kLatestMs)) ms = static_cast<long long>(u);
  } else if (value.is_number_integer()) {
    ms = value.get<long long>();
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // Compared as doubles first, so only a value well inside a long long is converted.
    if (std::fabs(d) <= static_cast<double>(kLatestMs)) ms = static_cast<long long>(d);
  }
  if (!ms || *ms > kLatestMs || *ms < -kLatestMs) return std::nullopt;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(*ms)));
}

LocalNotification NotificationFrom(const OrderedJson& j) {
  LocalNotification n;
  n.channel = j.at("channel").get<std::string>();
  const OrderedJson& fire = j.at("fireTimeMs");
  std::optional<Clock::time_point> at = FireTimeFrom(fire);
  if (!at) throw OutOfRangeTime{fire.dump()};
  n.fireTime = *at;
  n.title = j.value("title", "");
  n.text = j.value("text", "");
  n.smallIcon = j.value("smallIcon", "");
  n.largeIcon = j.value("largeIcon", "");
  n.customLayout = j.value("customLayout", "");
  return n;
}

}  // namespace

FileNotificationService::FileNotificationService(std::string file, ClockFn clock)
    : file_(std::move(file)), clock_(std::move(clock)) {
  Load();
}

std::string FileNotificationService::BesidePrefs(const std::string& prefsPath) {
  if (prefsPath.empty()) return "";
  // Named after the store, as its other files are: two stores in one folder (two players,
  // two test runs) keep two schedules.
  return prefsPath + "-notifications.json";
}

namespace {
void Add(std::vector<LocalNotification>& list, const OrderedJson& j) {
  try {
    list.push_back(NotificationFrom(j));
  } catch (const OutOfRangeTime& bad) {
    Log::Warningf(
        "Notifications: a reminder's fireTimeMs {0} is beyond the clock (-{1} to {1}); that reminder is "
        "dropped",
        Log::Quote(bad.value), kLatestMs);
  }
}
}  // namespace

void FileNotificationService::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::string problem;
  nlohmann::json doc;
  if (ReadJsonFile(file_, doc, problem)) {
    try {
      for (const auto& c : doc.at("channels")) channels_.push_back(ChannelFrom(OrderedJson(c)));
      for (const auto& n : doc.at("scheduled")) Add(scheduled_, OrderedJson(n));
      for (const auto& n : doc.at("displayed")) Add(displayed_, OrderedJson(n));
      return;
    } catch (const std::exception& e) {
      problem = file_ + ": " + e.what();
    }
  }
  // Only reminders are lost: set the file aside for a look and start afresh.
  channels_.clear();
  // Entries read before the error are already in the lists, so all three are emptied.
  scheduled_.clear();
  displayed_.clear();
  fs::rename(file_, file_ + ".damaged", ec);
  Log::Errorf("Notifications: {}; the file is moved aside and the schedule starts empty", problem);
}

void FileNotificationService::Save() const {
  if (file_.empty()) return;
  // Copies, so the file shows what is due at this moment while the members stay as they are. With
  // the clock at 100, a reminder for 90 is still in scheduled_ but is written under "displayed".
  std::vector<LocalNotification> pending = scheduled_, tray = displayed_;
  Deliver(pending, tray);
  OrderedJson doc = {{"channels", OrderedJson::array()},
                     {"scheduled", OrderedJson::array()},
                     {"displayed", OrderedJson::array()}};
  for (const NotificationChannel& c : channels_) doc["channels"].push_back(ToJson(c));
  for (const LocalNotification& n : pending) doc["scheduled"].push_back(ToJson(n));
  for (const LocalNotification& n : tray) doc["displayed"].push_back(ToJson(n));
  std::error_code ec;
  fs::create_directories(fs::path(file_).parent_path(), ec);
  // The process id keeps two running copies from writing the same temporary file. It lies in the
  // same folder as the target, so the rename stays within one directory.
  const std::string temporary = file_ + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << doc.dump(1) << "\n";
    // Closed by hand because the last bytes may only be written now; a failure then shows in
    // `out`, where the destructor would swallow it.
    out.close();
    if (!out) {
      // A part-written copy (the disk full, say) must not pile up beside the schedule.
      fs::remove(temporary, ec);
      Log::Errorf("Notifications: cannot write {}; the schedule is kept for this run only", temporary);
      return;
    }
  }
  fs::rename(temporary, file_, ec);
  if (ec) {
    // Logged before the remove, which overwrites ec.
    Log::Errorf("Notifications: cannot replace {} ({})", file_, ec.message());
    fs::remove(temporary, ec);
  }
}

void FileNotificationService::Deliver(std::vector<LocalNotification>& scheduled,
                                      std::vector<LocalNotification>& displayed) const {
  // Read once, so one pass judges every reminder by the same moment. A time equal to now is due:
  // at 100, reminders for 90 and 100 move and 110 stays. Both lists keep their order.
  const Clock::time_point now = Now();
  for (auto it = scheduled.begin(); it != scheduled.end();) {
    if (it->fireTime > now) {
      ++it;
      continue;
    }
    displayed.push_back(*it);
    it = scheduled.erase(it);
  }
}

std::vector<LocalNotification> FileNotificationService::scheduled() const {
  std::vector<LocalNotification> pending = scheduled_, tray;
  Deliver(pending, tray);
  return pending;
}

std::vector<LocalNotification> FileNotificationService::displayed() const {
  std::vector<LocalNotification> pending = scheduled_, tray = displayed_;
  Deliver(pending, tray);
  return tray;
}

// Channels stay registered, so new reminders can follow without registering again.
void FileNotificationService::CancelAll() {
  scheduled_.clear();
  displayed_.clear();
  Save();
}

// A known id is replaced in place, so registering again updates the channel and adds no second
// entry.
void FileNotificationService::RegisterChannel(const NotificationChannel& channel) {
  for (NotificationChannel& c : channels_)
    if (c.id == channel.id) {
      c = channel;
      Save();
      return;
    }
  channels_.push_back(channel);
  Save();
}

// Does not save; Send and SendAll do that, which lets a batch be written once.
bool FileNotificationService::Schedule(const LocalNotification& notification) {
  bool known = false;
  for (const NotificationChannel& c : channels_) known = known || c.id == notification.channel;
  if (!known) {
    // A phone drops a notification on an unregistered channel; so does this one, loudly.
    Log::Warningf("Notifications: channel \"{}\" is not registered; reminder dropped", notification.channel);
    return false;
  }
  scheduled_.push_back(notification);
  return true;
}

void FileNotificationService::Send(const LocalNotification& notification) {
  if (Schedule(notification)) Save();
}

void FileNotificationService::SendAll(const std::vector<LocalNotification>& notifications) {
  bool any = false;
  // Schedule stands on the left of ||: the other way round, the first accepted reminder would keep
  // the rest from being scheduled.
  for (const LocalNotification& n : notifications) any = Schedule(n) || any;
  if (any) Save();
}

namespace {
// A static inside a function is made on first use, so the service can be asked for while other
// globals are still being built.
std::unique_ptr<NotificationService>& Slot() {
  static std::unique_ptr<NotificationService> service;
  return service;
}
}  // namespace

NotificationService& Notifications() {
  if (!Slot()) Slot() = std::make_unique<FileNotificationService>();
  return *Slot();
}

// Destroys the previous service, so a reference kept from Notifications() must not be used
// afterwards. After a null, the next call to Notifications() builds a fresh in-memory one.
void SetNotifications(std::unique_ptr<NotificationService> service) { Slot() = std::move(service); }

}  // namespace lk
