/*
 * Sends each event to one process-wide log file and to every attached capture. Both hang off a
 * single shared state: Open and Close swap the file, captures add and remove themselves as they
 * are built and destroyed, and Write serves whichever are present.
 */
#include "engine/platform/EventLog.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"

namespace lk {
namespace {

struct EventLogState {
  std::FILE* file = nullptr;
  std::vector<EventLogCapture*> captures;
};

// Built on first use, so even a capture constructed during static initialization finds it ready.
EventLogState& State() {
  static EventLogState state;
  return state;
}

}  // namespace

bool EventLog::Open(const std::string& path) {
  Close();
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent and skips this. With the error code a failure does not throw;
  // the fopen below decides the result.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  State().file = std::fopen(path.c_str(), "w");
  if (!State().file) Log::Errorf("Event log: cannot open {} for writing", path);
  return State().file != nullptr;
}

void EventLog::Close() {
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

bool EventLog::IsOpen() { return State().file != nullptr; }

bool EventLog::Active() { return State().file != nullptr || !State().captures.empty(); }

void EventLog::Write(const nlohmann::ordered_json& event) {
  EventLogState& s = State();
  if (!s.file && s.captures.empty()) return;
  if (s.file) {
    // Text from outside (a typed player name) may not be valid UTF-8; a bad byte must not cost the
    // line, so it is replaced rather than thrown over.
    std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fflush(s.file);
  }
  for (EventLogCapture* capture : s.captures) capture->events_.push_back(event);
}

EventLogCapture::EventLogCapture() { State().captures.push_back(this); }

// The list holds plain pointers, so a capture has to leave it before its memory goes.
EventLogCapture::~EventLogCapture() { std::erase(State().captures, this); }

std::vector<nlohmann::ordered_json> EventLogCapture::Named(std::string_view name) const {
  std::vector<nlohmann::ordered_json> named;
  for (const auto& event : events_) {
    // The object check comes first because value() throws on an array or a plain value.
    if (event.is_object() && event.value("name", "") == name) named.push_back(event);
  }
  return named;
}

}  // namespace lk
