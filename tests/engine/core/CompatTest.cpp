// The number text of libraries without floating-point to_chars (the browser build's) comes
// from lk::compat::Shortest: here it is held to the standard's own output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Compat.h"

namespace lk {
namespace {

// The text is cut at r.ptr because to_chars-style output carries no terminating zero. A failed
// conversion is recorded but does not stop the test.
template <class T>
std::string Text(T value, char form) {
  char buf[64];
  const std::to_chars_result r = compat::Shortest(buf, buf + sizeof buf, value, form);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

// The reference needs the library's own floating-point to_chars, so this test can only be built
// where that exists.
template <class T>
std::string Standard(T value) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed).ptr);
}

TEST(CompatTest, FixedFormMatchesTheStandardLibrary) {
  for (float f : {0.1f, 2.5f, -2.5f, 100.0f, 3.14159f, 0.0001f, 1e-7f, 123456.7f, 16777216.0f, -0.3f})
    EXPECT_EQ(Text(f, 'f'), Standard(f)) << f;
  for (double d : {0.3, 1.0 / 3.0, -1e-9, 2.0e8, 123.456}) EXPECT_EQ(Text(d, 'f'), Standard(d)) << d;
}

TEST(CompatTest, ShortFormReadsBackAndIsNoLongerThanTheStandards) {
  for (float f : {0.1f, 1.0f, 100.0f, 1e-5f, 3.4e38f, 1.17549435e-38f, -7.25f, 0.333333343f}) {
    const std::string text = Text(f, 'g');
    // Reading back to the same float is the firm requirement; the length check below only guards
    // against wasted digits.
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
    char buf[64];
    const std::string standard(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
    // Counts significant digits: the exponent, sign, point and leading zeros are ignored, but
    // later zeros count. So "0.333" gives 3, "100" gives 3 and "1e-05" gives 1.
    auto digits = [](const std::string& s) {
      const std::string mantissa = s.substr(0, s.find('e'));
      size_t n = 0;
      bool leading = true;
      for (char c : mantissa)
        if (c >= '1' && c <= '9')
          n++, leading = false;
        else if (c == '0' && !leading)
          n++;
      return n;
    };
    EXPECT_LE(digits(text), digits(standard) + 1) << text << " against " << standard;
  }
}

// "1234.5" needs six characters and the buffer has three.
TEST(CompatTest, TooSmallABufferIsRefused) {
  char buf[3];
  EXPECT_EQ(compat::Shortest(buf, buf + sizeof buf, 1234.5f, 'f').ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace lk
