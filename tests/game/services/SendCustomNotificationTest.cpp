// The reminders' schedule, read back from the desktop notification service's file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/services/NotificationService.h"
#include "game/services/SendCustomNotification.h"
#include "support/TempFolder.h"
#include "tests/engine/platform/FullDisk.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

class SendCustomNotificationTest : public test::GameSceneTest {
 protected:
  // The installed service holds a clock function that reads this fixture's now_, so it is removed
  // here, before the members are destroyed.
  ~SendCustomNotificationTest() override { SetNotifications(nullptr); }
  // A fresh service on the same file, as the next launch has, with the clock at `now`.
  FileNotificationService& Launch(Clock::time_point now) {
    // The clock reads now_ through the fixture at each call, so assigning now_ moves the time for
    // the service already made.
    auto service = std::make_unique<FileNotificationService>(file_, [this] { return now_; });
    now_ = now;
    // Taken before ownership moves to SetNotifications. The reference is good until the next
    // Launch installs another service in its place.
    FileNotificationService& s = *service;
    SetNotifications(std::move(service));
    return s;
  }
  static std::vector<long long> OffsetsFrom(Clock::time_point start,
                                            const std::vector<LocalNotification>& list) {
    std::vector<long long> out;
    for (const LocalNotification& n : list)
      out.push_back(std::chrono::duration_cast<seconds>(n.fireTime - start).count());
    return out;
  }
  static std::vector<long long> Expected(long long shift = 0) {
    // One reminder after a quarter of an hour, 900 seconds, then one a day for 29 days: thirty in
    // all. A shift of 60 turns the first two into 960 and 86460.
    std::vector<long long> out{900 + shift};
    for (int d = 1; d <= 29; ++d) out.push_back(d * 86400LL + shift);
    return out;
  }

  // Must stay ahead of the two paths below, which are initialised from it in order of declaration.
  support::TempFolder temp_{"lookout-notifications"};
  fs::path dir_ = temp_.path();
  std::string file_ = temp_.File("notifications.json");
  Clock::time_point now_;
};

TEST_F(SendCustomNotificationTest, EachCreationReplacesTheWholeScheduleOfThirty) {
  const Clock::time_point start = Clock::time_point(seconds(1'800'000'000));
  Launch(start);
  LoadGame();
  // What the service holds is read back from its file by the next launch.
  FileNotificationService& next = Launch(start + seconds(1));
  ASSERT_EQ(next.scheduled().size(), 30u);
  // Measured from the first launch although the clock has moved on a second, so reading the file
  // back must not shift any fire time.
  EXPECT_EQ(OffsetsFrom(start, next.scheduled()), Expected());
  for (const LocalNotification& n : next.scheduled()) {
    EXPECT_EQ(n.channel, "default_test_channel_5");
    EXPECT_EQ(n.title, "");
    EXPECT_EQ(n.text, "");
    EXPECT_EQ(n.smallIcon, "notify_icon_small");
    EXPECT_EQ(n.largeIcon, "notify_icon_big");
    EXPECT_EQ(n.customLayout, "custom_notification");
  }
  ASSERT_EQ(next.channels().size(), 1u);
  const NotificationChannel channel = next.channels()[0];
  EXPECT_EQ(channel.name, "Default Channel 5");
  EXPECT_EQ(channel.description, "test_channel 5");
  EXPECT_EQ(channel.importance, NotificationChannel::Importance::High);
  EXPECT_FALSE(channel.canShowBadge);
  EXPECT_EQ(channel.sound, "custom_sound");

  // A minute later: again thirty, all a minute later, none of the first left.
  Launch(start + seconds(60));
  NewScene();
  LoadGame();
  FileNotificationService& third = Launch(start + seconds(61));
  EXPECT_EQ(OffsetsFrom(start, third.scheduled()), Expected(60));
  EXPECT_TRUE(third.displayed().empty());
}

TEST_F(SendCustomNotificationTest, AReminderShownInTheTrayGoesAtTheNextCreation) {
  const Clock::time_point start = Clock::time_point(seconds(1'800'000'000));
  Launch(start);
  LoadGame();
  // A thousand seconds is past the first reminder at 900 and well short of the first day, so
  // exactly one has moved to the tray and 29 still wait.
  FileNotificationService& later = Launch(start + seconds(1000));
  ASSERT_EQ(later.displayed().size(), 1u) << "the quarter-hour reminder has fired";
  EXPECT_EQ(later.scheduled().size(), 29u);
  NewScene();
  LoadGame();
  // Creating the scene's sender clears what is shown as well as what is pending, then schedules a
  // full thirty again.
  EXPECT_TRUE(Notifications().displayed().empty());
  EXPECT_EQ(Notifications().scheduled().size(), 30u);
}

TEST_F(SendCustomNotificationTest, SecondsWinOverDaysAndDaysMayBeFractional) {
  const Clock::time_point start = Clock::time_point(seconds(1'800'000'000));
  Launch(start);
  LoadGame();
  auto& reminders = *world->FindObjectOfType<SendCustomNotification>();
  // Loading the scene has already scheduled its thirty, so they are cleared to leave only the two
  // sent here.
  reminders.ClearAllNotifications();
  // The arguments are seconds, then days. A non-zero first one wins, so this fires after 30
  // seconds and not five days; with 0 seconds, half a day gives 43200.
  reminders.SendNotification(30, 5);
  reminders.SendNotification(0, 0.5);
  EXPECT_EQ(OffsetsFrom(start, Notifications().scheduled()), (std::vector<long long>{30, 43200}));
}

TEST_F(SendCustomNotificationTest, ADamagedFileIsSetAsideAndTheScheduleStartsAfresh) {
  const std::string damaged[] = {
      "{ not json",
      // Too deep once the comment ends, at the carriage return.
      "// scheduled\r" + std::string(250000, '[') + std::string(250000, ']'),
  };
  for (const std::string& text : damaged) {
    // The second text is half a million characters long, so only its beginning goes into the
    // trace.
    SCOPED_TRACE(text.substr(0, 20));
    // Removes the copy set aside in the pass before, so the size check below can only be met by
    // this pass's file.
    fs::remove(file_ + ".damaged");
    { std::ofstream(file_, std::ios::binary) << text; }
    FileNotificationService& s = Launch(Clock::time_point(seconds(1'800'000'000)));
    EXPECT_TRUE(s.scheduled().empty());
    // The damaged file is moved out of the way, not copied, which leaves its name free for the
    // next save.
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(fs::file_size(file_ + ".damaged"), text.size()) << "set aside as it was";
    NewScene();
    LoadGame();
    // Relaunching at the same time reads the file again, which shows that saving works after the
    // damage and not just that the list in memory is full.
    EXPECT_EQ(Launch(now_).scheduled().size(), 30u);
  }
}

// A save the full disk refuses keeps the last schedule saved and leaves no part-written copy.
TEST_F(SendCustomNotificationTest, ASaveTheFullDiskRefusesKeepsTheLastScheduleAndNoTemporaryFile) {
  const Clock::time_point start = Clock::time_point(seconds(1'800'000'000));
  Launch(start);
  LoadGame();
  auto& reminders = *world->FindObjectOfType<SendCustomNotification>();
  {
    LogCapture log;
    // Lasts for this block only, so both saves inside it are refused and the disk is usable again
    // for the checks that follow.
    test::FullDisk full;
    reminders.ClearAllNotifications();
    reminders.SendNotification(30, 5);
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("Notifications: cannot write")));
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir_)) files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"notifications.json"});
  // In memory the schedule had been cleared and given one new reminder, but the relaunch reads the
  // file and finds the thirty of the last save that succeeded.
  EXPECT_EQ(OffsetsFrom(start, Launch(start).scheduled()), Expected());
}

// Times the clock cannot hold are refused one by one, before any conversion: the rest of
// the schedule stays and the file is not set aside.
TEST_F(SendCustomNotificationTest, AReminderTimeBeyondTheClockDropsThatReminderAlone) {
  // Numbers out of range, a string and a null are all treated alike: each is dropped with its own
  // warning, which is why the count of warnings must equal the size of this list.
  const std::vector<std::string> bad = {
      "1.8e22", "9223372036854775807", "18446744073709551615", "-9223372036854775808", "-1e300", "\"soon\"",
      "null"};
  std::string scheduled;
  for (const std::string& v : bad) scheduled += R"({"channel": "c", "title": "t", "fireTimeMs": )" + v + "},";
  // Comes last and without a comma, closing the list that the entries above built up. Its time is
  // 900 seconds after the launch at 1,800,000,000 seconds, so it is still pending.
  scheduled += R"({"channel": "c", "title": "kept", "fireTimeMs": 1800000900000})";
  {
    std::ofstream(file_) << R"({"channels": [{"id": "c"}], "displayed": [], "scheduled": [)" << scheduled
                         << "]}";
  }
  LogCapture log;
  FileNotificationService& s = Launch(Clock::time_point(seconds(1'800'000'000)));
  ASSERT_EQ(s.scheduled().size(), 1u);
  EXPECT_EQ(s.scheduled()[0].title, "kept");
  EXPECT_EQ(OffsetsFrom(Clock::time_point(seconds(1'800'000'000)), s.scheduled()),
            (std::vector<long long>{900}));
  EXPECT_FALSE(fs::exists(file_ + ".damaged"));
  size_t warned = 0;
  for (const std::string& line : log.lines())
    if (line.find("beyond the clock") != std::string::npos) ++warned;
  EXPECT_EQ(warned, bad.size());
  // The limits are what a signed 64-bit count of nanoseconds can hold, expressed in whole
  // milliseconds.
  EXPECT_TRUE(log.Contains(
      "Notifications: a reminder's fireTimeMs \"1.8e+22\" is beyond the clock (-9223372036854 to "
      "9223372036854); that reminder is dropped"));
}

// A batch is scheduled as one Send after another would schedule it, reminders on an
// unknown channel dropped alone, and the file written once it is all in.
TEST_F(SendCustomNotificationTest, ABatchDropsOnlyTheRemindersOnUnknownChannels) {
  FileNotificationService& s = Launch(Clock::time_point(seconds(1'800'000'000)));
  LocalNotification known, unknown;
  known.channel = "c";
  unknown.channel = "nowhere";
  // Both are due a minute ahead and the clock never moves in this test, so neither can leave the
  // schedule by firing.
  known.fireTime = unknown.fireTime = now_ + seconds(60);
  LogCapture log;
  s.SendAll({unknown});
  EXPECT_FALSE(fs::exists(file_)) << "nothing scheduled, nothing written";
  NotificationChannel channel;
  channel.id = "c";
  // From here on "c" is known; a reminder's channel has to be registered before the reminder is
  // sent, or it is dropped.
  s.RegisterChannel(channel);
  known.title = "first";
  LocalNotification second = known;
  second.title = "second";
  s.SendAll({known, unknown, second});
  // One line for each dropped reminder: the lone one in the first batch and the middle one in the
  // second.
  EXPECT_EQ(log.lines().size(), 2u);
  FileNotificationService& next = Launch(now_);
  ASSERT_EQ(next.scheduled().size(), 2u);
  // With equal fire times, the order in which they were sent is kept through the save and the
  // reload.
  EXPECT_EQ(next.scheduled()[0].title, "first");
  EXPECT_EQ(next.scheduled()[1].title, "second");
}

}  // namespace
}  // namespace lk
