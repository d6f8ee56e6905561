// The reminders file beside the store, of any content: read (or set aside), the schedule
// and the tray listed, and one more reminder scheduled and saved, without a fault.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/NotificationService.h"
#include "fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return lk::fuzz::MakeScratchFolder("lookout-notifications-fuzz") ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::EmptyScratchFolder();
  const std::string file = (lk::fuzz::ScratchFolder() / "prefs.db-notifications.json").string();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
