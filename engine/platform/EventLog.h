#pragma once
// The machine-readable record of every analytics, ad and service event of a run (--events PATH):
// one compact JSON object per line, keys in the order the caller built them. Tests read it back
// either from the file or through an EventLogCapture.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class EventLog {
 public:
  // Starts a new log at `path` (replacing a previous one there), creating parent folders. Returns
  // false, with a line in the development log, when the file cannot be opened.
  static bool Open(const std::string& path);
  static void Close();
  static bool IsOpen();
  // A file or a capture takes the lines; callers that build lines in frames that must not
  // allocate test it first.
  static bool Active();
  // Writes and flushes one line, so the log is complete up to the last event even if the process
  // dies. Does nothing when neither a file nor a capture is attached.
  static void Write(const nlohmann::ordered_json& event);
};

// Collects every event written while it lives, whether or not a file is open.
class EventLogCapture {
 public:
  EventLogCapture();
  ~EventLogCapture();
  EventLogCapture(const EventLogCapture&) = delete;
  EventLogCapture& operator=(const EventLogCapture&) = delete;

  const std::vector<nlohmann::ordered_json>& events() const { return events_; }
  // The events whose "name" is `name`, in order.
  std::vector<nlohmann::ordered_json> Named(std::string_view name) const;
  void Clear() { events_.clear(); }

 private:
  friend class EventLog;
  std::vector<nlohmann::ordered_json> events_;
};

}  // namespace lk
