/*
 * Rebuilds the app's reminder schedule whenever the component awakes: old notifications are
 * cancelled, the channel is registered, and thirty reminders go out as one batch. The batch and
 * the single send both build their notifications in Reminder, so icons, layout and channel are the
 * same for both.
 */
#include "game/services/SendCustomNotification.h"

#include <chrono>
#include <vector>

#include "engine/core/Schema.h"
#include "engine/services/NotificationService.h"

namespace lk {

LK_REGISTER_COMPONENT(SendCustomNotification)

void SendCustomNotification::Describe(Schema& s) {
  s.Operation("ClearAllNotifications", &SendCustomNotification::ClearAllNotifications);
}

void SendCustomNotification::Awake() {
  // Must come before SendAll: later it would wipe the new reminders, and without it each creation
  // would add thirty more to those still pending.
  ClearAllNotifications();
  NotificationChannel channel;
  // Reminder puts the same constant on each notification, which ties them to this channel.
  channel.id = kChannel;
  channel.name = "Default Channel 5";
  channel.description = "test_channel 5";
  channel.importance = NotificationChannel::Importance::High;
  channel.canBypassDnd = false;
  channel.canShowBadge = false;
  channel.sound = "custom_sound";
  channel.enableLights = false;
  channel.enableVibration = false;
  channel.lockScreenVisibility = "private";
  Notifications().RegisterChannel(channel);
  // One write of the schedule for all thirty, not one for each.
  std::vector<LocalNotification> reminders{Reminder(900, 0)};
  // Starts at 1 because Reminder(0, 0) would be due at once.
  for (int day = 1; day <= 29; ++day) reminders.push_back(Reminder(0, day));
  Notifications().SendAll(reminders);
}

void SendCustomNotification::ClearAllNotifications() { Notifications().CancelAll(); }

// What the player sees comes from the app's own layout; the reminder carries no text.
void SendCustomNotification::SendNotification(double seconds, double days) {
  Notifications().Send(Reminder(seconds, days));
}

LocalNotification SendCustomNotification::Reminder(double seconds, double days) {
  LocalNotification n;
  n.smallIcon = "notify_icon_small";
  n.largeIcon = "notify_icon_big";
  n.customLayout = "custom_notification";
  n.channel = kChannel;
  // Seconds win when both are given: (900, 0) gives 900 s, (0, 2) gives 172800 s, (0, 0.5) gives
  // 43200 s.
  const double after = seconds != 0.0 ? seconds : days * 86400.0;
  n.fireTime = Notifications().Now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(after));
  return n;
}

}  // namespace lk
