/*
 * Sends log lines to an optional file, to standard error and to the attached sinks, with one
 * process-wide state behind them. Write first shortens an overlong line, then charges it against
 * the launch cap and either emits it or counts it as dropped, and finally hands it to the sinks
 * whatever the cap decided. FlushDropped reports the dropped count when a file is closed or the
 * process exits.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace lk {
namespace {

struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  std::FILE* file = nullptr;
  bool echo = true;
  LogLevel echoMinimum = LogLevel::Warning;
  // This launch's output to the file and standard error, and what the cap held back.
  size_t capBytes = Log::kDefaultCapBytes;
  size_t capLines = Log::kDefaultCapLines;
  size_t writtenBytes = 0;
  size_t writtenLines = 0;
  size_t droppedBytes = 0;
  size_t droppedLines = 0;
  bool capNoted = false;
  bool exitHook = false;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

// Writes to the file and the echo, uncounted.
void Emit(LogState& s, LogLevel level, std::string_view line, bool echo) {
  if (s.file) {
    std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(s.file);
  }
  if (echo) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

// Cuts at a character boundary, so a cut never leaves half a UTF-8 sequence.
size_t CutAt(std::string_view text, size_t max) {
  if (text.size() <= max) return text.size();
  // text[at] is the first byte left out. With the bytes 61 C3 A9 and max 2, that is the
  // continuation byte A9, so the cut steps back to 1 and drops the whole character.
  size_t at = max;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  if (!s.exitHook) {
    // State() has built its static before this registration, so at exit the hook runs before that
    // state is destroyed.
    s.exitHook = true;
    std::atexit([] { Log::FlushDropped(); });
  }
  // Declared outside the if because line may view it until the last sink returns.
  std::string cut;
  if (line.size() > kMaxLineBytes) {
    cut = fmt::format("{}... ({} bytes)", line.substr(0, CutAt(line, kMaxLineBytes)), line.size());
    line = cut;
  }
  const bool echo = s.echo && level >= s.echoMinimum;
  if (s.file || echo) {
    // The 12 covers the longest level prefix and the newline: a 100-byte line going to both
    // outputs is charged 101 + 112 = 213 bytes.
    const size_t bytes = (s.file ? line.size() + 1 : 0) + (echo ? line.size() + 12 : 0);
    if (s.writtenLines + 1 > s.capLines || s.writtenBytes + bytes > s.capBytes) {
      if (!s.capNoted) {
        s.capNoted = true;
        // Goes out uncounted despite the cap, and once only until ResetLaunchCap clears the flag.
        Emit(s, LogLevel::Warning,
             fmt::format("log: this launch has written {} lines ({} bytes); later lines are dropped",
                         s.writtenLines, s.writtenBytes),
             s.echo);
      }
      ++s.droppedLines;
      s.droppedBytes += line.size() + 1;
    } else {
      s.writtenLines += 1;
      s.writtenBytes += bytes;
      Emit(s, level, line, echo);
    }
  }
  // Copy so a sink may remove itself while being called.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(level, line);
}

void Log::SetLaunchCap(size_t bytes, size_t lines) {
  State().capBytes = bytes;
  State().capLines = lines;
}

void Log::ResetLaunchCap() {
  LogState& s = State();
  s.capBytes = kDefaultCapBytes;
  s.capLines = kDefaultCapLines;
  s.writtenBytes = s.writtenLines = s.droppedBytes = s.droppedLines = 0;
  s.capNoted = false;
}

void Log::FlushDropped() {
  LogState& s = State();
  if (s.droppedLines == 0) return;
  Emit(s, LogLevel::Warning,
       fmt::format("log: {} more lines ({} bytes) dropped this launch", s.droppedLines, s.droppedBytes),
       s.echo);
  // Zeroed so that the flush at exit does not repeat what closing a file already reported.
  s.droppedLines = s.droppedBytes = 0;
}

std::string Log::Quote(std::string_view text, size_t max) {
  const size_t keep = CutAt(text, max);
  std::string out = "\"";
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and turn
  // into '?'.
  for (char c : text.substr(0, keep)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  out += '"';
  if (keep < text.size()) {
    // Lands before the closing quote: abc with max 2 becomes "ab..." (3 bytes).
    out.insert(out.size() - 1, "...");
    out += fmt::format(" ({} bytes)", text.size());
  }
  return out;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  if (s.file) {
    // Must come before fclose, so the report still reaches the file being closed.
    FlushDropped();
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::SetEchoLevel(LogLevel minimum, bool enabled) {
  State().echoMinimum = minimum;
  State().echo = enabled;
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Compares whole lines, so Contains does not find a mere substring either.
size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  for (const auto& l : lines_)
    if (l == text) ++n;
  return n;
}

}  // namespace lk
