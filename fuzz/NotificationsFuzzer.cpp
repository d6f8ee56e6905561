// The reminders file beside the store, of any content: read (or set aside), the schedule
// and the tray listed, and one more reminder scheduled and saved, without a fault.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/NotificationService.h"

namespace {
std::filesystem::path folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every change is saved to the file; in memory-backed /dev/shm that costs nothing.
  std::error_code ec;
  std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "lookout-notifications-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  folder = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  lk::Log::SetEchoLevel(lk::LogLevel::Info, false);
  lk::Log::SetEchoLevel(lk::LogLevel::Warning, false);
  lk::Log::SetEchoLevel(lk::LogLevel::Error, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A clean folder each time: a file set aside must not pile up.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  const std::string file = (folder / "prefs.db-notifications.json").string();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A fixed clock, so whether a reminder is due depends on the input alone.
  const lk::Clock::time_point now{std::chrono::seconds(1'800'000'000)};
  lk::FileNotificationService service(file, [now] { return now; });
  (void)service.channels();
  (void)service.scheduled();
  (void)service.displayed();
  lk::LocalNotification reminder;
  reminder.title = "Come back";
  reminder.channel = "lookout";
  reminder.fireTime = now + std::chrono::hours(24);
  service.Send(reminder);
  return 0;
}
