#pragma once
// What the harnesses that read files share: a folder of their own for the input, made
// once and removed at exit, emptied before each input, and the log kept quiet
// (refusals are the expected outcome; printing each would drown the fuzzer's output).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"

namespace lk::fuzz {

inline std::filesystem::path& ScratchFolder() {
  static std::filesystem::path folder;
  return folder;
}

// False when no folder could be made. Every input is written to disk; in memory-backed
// /dev/shm that costs nothing.
inline bool MakeScratchFolder(const char* prefix) {
  std::error_code ec;
  std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string tmpl = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return false;
  ScratchFolder() = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
  });
  Log::SetEchoLevel(LogLevel::Info, false);
  Log::SetEchoLevel(LogLevel::Warning, false);
  Log::SetEchoLevel(LogLevel::Error, false);
  return true;
}

// The folder emptied, so a file moved aside by the last input does not pile up.
inline void EmptyScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(ScratchFolder(), ec);
  std::filesystem::create_directories(ScratchFolder(), ec);
}

}  // namespace lk::fuzz
