/*
 * Parses by hand in a single pass over spaces, sign and digits, then clamps, so text of any length
 * is read without overflow.
 */
#include "engine/core/CheckedNumbers.h"

#include <limits>

#include "engine/core/Log.h"

namespace lk {

int IntArgument(std::string_view text, std::string_view what) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const size_t first = at;
  // Counted past an int's reach rather than overflowing: 2^31 fits a long long easily.
  constexpr long long kBeyond = static_cast<long long>(std::numeric_limits<int>::max()) + 2;
  long long magnitude = 0;
  // Further digits are consumed but not added once kBeyond is reached, so magnitude never exceeds
  // 21474836489.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    if (magnitude < kBeyond) magnitude = magnitude * 10 + (text[at] - '0');
  // Empty text and a lone sign end here too.
  if (at == first) {
    Log::Warningf("{}: {} is not a whole number; read as 0", what, Log::Quote(text));
    return 0;
  }
  const long long value = negative ? -magnitude : magnitude;
  // -2147483648 passes, while 2147483648 is clamped to 2147483647.
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
    const int nearest = negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    Log::Warningf("{}: {} is beyond an int; read as {}", what, Log::Quote(text), nearest);
    return nearest;
  }
  return static_cast<int>(value);
}

}  // namespace lk
