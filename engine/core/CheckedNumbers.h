#pragma once
// Whole numbers read from text that came from outside (scene listeners' arguments,
// automation calls): never converted past their type.
#include <string_view>

namespace lk {

// Reads leading spaces, a sign and digits as the C library's atoi does, with what follows
// ignored; no digits read as 0. A number beyond an int is clamped to the nearest end, and
// both are logged naming `what`.
int IntArgument(std::string_view text, std::string_view what);

}  // namespace lk
