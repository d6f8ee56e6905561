#pragma once
// What the harnesses that read files share: a folder of their own for the input, made
// once and removed at exit, emptied before each input, and the log kept quiet
// (refusals are the expected outcome; printing each would drown the fuzzer's output).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "support/TempFolder.h"

namespace lk::fuzz {

// Set by MakeScratchFolder; its destruction at exit removes the folder.
inline std::unique_ptr<support::TempFolder>& Scratch() {
  static std::unique_ptr<support::TempFolder> folder;
  return folder;
}
inline const std::filesystem::path& ScratchFolder() { return Scratch()->path(); }

// False when no folder could be made. Every input is written to disk; in memory-backed
// /dev/shm that costs nothing.
inline bool MakeScratchFolder(const char* prefix) {
  try {
    Scratch() = std::make_unique<support::TempFolder>(prefix, support::MemoryBackedTemp());
  } catch (const std::runtime_error&) {
    return false;
  }
  Log::SetEchoLevel(LogLevel::Info, false);
  Log::SetEchoLevel(LogLevel::Warning, false);
  Log::SetEchoLevel(LogLevel::Error, false);
  return true;
}

// The folder emptied, so a file moved aside by the last input does not pile up.
inline void EmptyScratchFolder() { Scratch()->Empty(); }

}  // namespace lk::fuzz
