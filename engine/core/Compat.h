#pragma once
// What older standard libraries lack, in one place. The browser build's libc++ (13) keeps
// coroutines under std::experimental and has no floating-point from_chars or to_chars;
// with a library that has them everything here is the standard's own.
//
//   lk::co::Handle<P>, lk::co::SuspendAlways     the coroutine types
//   lk::FromChars(first, last, double&)          parses as std::from_chars (general form)
//   lk::ToChars(first, last, float)              the shortest text that reads back as f
//   lk::ToCharsFixed(first, last, float|double)  the same without an exponent
#include <charconv>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
namespace lk::co {
template <class P = void>
using Handle = std::coroutine_handle<P>;
using SuspendAlways = std::suspend_always;
}  // namespace lk::co
#else
#include <experimental/coroutine>
namespace lk::co {
template <class P = void>
using Handle = std::experimental::coroutine_handle<P>;
using SuspendAlways = std::experimental::suspend_always;
}  // namespace lk::co
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lk::compat {
// The first precision whose printf form ('g' or 'f') reads back as the value: the shortest
// digits. Large whole values print exactly in the fixed form, where the standard's pads
// the shortest digits with zeros; nothing the game writes is that large.
template <class T>
std::to_chars_result Shortest(char* first, char* last, T value, char form) {
  char buf[512];
  const char format[] = {'%', '.', '*', form, '\0'};
  const int most = form == 'f' ? 400 : 17;
  int n = 0;
  for (int precision = form == 'f' ? 0 : 1; precision <= most; ++precision) {
    n = std::snprintf(buf, sizeof buf, format, precision, static_cast<double>(value));
    if (n < 0 || n >= static_cast<int>(sizeof buf)) return {last, std::errc::value_too_large};
    if (static_cast<T>(std::strtod(buf, nullptr)) == value) break;
  }
  if (n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, std::errc()};
}
}  // namespace lk::compat

#if defined(__cpp_lib_to_chars)
namespace lk {
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
template <class T>
std::to_chars_result ToCharsFixed(char* first, char* last, T value) {
  return std::to_chars(first, last, value, std::chars_format::fixed);
}
}  // namespace lk
#else
#include <fast_float/fast_float.h>
namespace lk {
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  const fast_float::from_chars_result r = fast_float::from_chars(first, last, value);
  return {r.ptr, r.ec};
}
inline std::to_chars_result ToChars(char* first, char* last, float value) {
  return compat::Shortest(first, last, value, 'g');
}
template <class T>
std::to_chars_result ToCharsFixed(char* first, char* last, T value) {
  return compat::Shortest(first, last, value, 'f');
}
}  // namespace lk
#endif
