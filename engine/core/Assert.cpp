/*
 * Reports a failed check on stderr, flushed at once because abort need not flush streams, then in
 * the log, and ends the process.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace lk::detail {

void AssertFailed(const char* file, int line, const char* condition, const std::string& message) {
  std::string text = fmt::format("{}:{}: {} (failed check: {})", file, line, message, condition);
  std::fprintf(stderr, "[engine misuse] %s\n", text.c_str());
  std::fflush(stderr);
  Log::Error("engine misuse: " + text);
  std::abort();
}

}  // namespace lk::detail
