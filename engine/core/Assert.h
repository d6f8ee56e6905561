#pragma once
// Loud failures for misuse of the engine by game code: a dead or foreign handle
// dereferenced, an object destroyed twice, a routine started on a dying component.
// In debug and sanitizer builds the process stops with the message and where it
// happened; release builds skip the check and the caller's fallback applies.
#include <fmt/format.h>

namespace lk::detail {
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const std::string& message);
}  // namespace lk::detail

#ifndef NDEBUG
#define LK_CHECKS_ENABLED 1
#define LK_ASSERT(condition, ...)                                                             \
  do {                                                                                        \
    if (!(condition)) [[unlikely]]                                                            \
      ::lk::detail::AssertFailed(__FILE__, __LINE__, #condition, ::fmt::format(__VA_ARGS__)); \
  } while (false)
#else
#define LK_CHECKS_ENABLED 0
#define LK_ASSERT(condition, ...) \
  do {                            \
  } while (false)
#endif
