#pragma once
// The development log: lines for developers, never shown to the player.
// Lines go to every attached sink; tests attach a capture sink to read them back.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view line);
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }

  template <class... Args>
  static void Infof(fmt::format_string<Args...> f, Args&&... args) {
    Info(fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warningf(fmt::format_string<Args...> f, Args&&... args) {
    Warning(fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
    Error(fmt::format(f, std::forward<Args>(args)...));
  }

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Opens (appends to) a log file; an empty path closes it. Returns false when it cannot be opened.
  static bool OpenFile(const std::string& path);
  // Standard error echo, on by default for warnings and errors only.
  static void SetEchoLevel(LogLevel minimum, bool enabled);

  // What one launch may write to the file and to standard error together. Past either
  // limit lines are counted, not written, and one line says so; FlushDropped (called when
  // the file closes and at exit) reports how much was left out. Sinks get every line.
  static void SetLaunchCap(size_t bytes, size_t lines);
  static void ResetLaunchCap();  // the default cap, nothing counted yet
  static void FlushDropped();
  static constexpr size_t kDefaultCapBytes = 1u << 20;
  static constexpr size_t kDefaultCapLines = 20000;
  // A longer line is cut to this many bytes and told how long it was.
  static constexpr size_t kMaxLineBytes = 2000;

  // `text` in double quotes, for quoting an outside value in a line: control characters
  // shown as '?', and beyond `max` bytes cut with "..." and the full length.
  static std::string Quote(std::string_view text, size_t max = 80);
};

// Collects every line written while it lives. Used by tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace lk
