#pragma once
// Reminders to come back: at every creation the whole schedule is replaced by one
// reminder a quarter of an hour ahead and one a day for the 29 days after.
#include "engine/core/Component.h"
#include "engine/services/NotificationService.h"

namespace lk {

class SendCustomNotification final : public Component {
  LK_COMPONENT(SendCustomNotification)
 public:
  static constexpr const char* kChannel = "default_test_channel_5";

  // Cancels every notification of the app, scheduled and shown.
  void ClearAllNotifications();
  // One reminder at now + `seconds`, or at now + `days` (fractional days too) when
  // `seconds` is 0.
  void SendNotification(double seconds, double days);

  static void Describe(Schema& s);
  void Awake() override;

 private:
  static LocalNotification Reminder(double seconds, double days);
};

}  // namespace lk
