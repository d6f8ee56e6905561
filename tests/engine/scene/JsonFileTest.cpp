/*
 * Compares ParseJsonText with the JSON library's own parser, text by text, and demands the same
 * verdict and the same document. One test uses a fixed table of valid and broken texts, the other
 * thousands of generated decimals. Both judge documents with Same, which is stricter than the
 * library's equality about number types and the bits of doubles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/scene/JsonFile.h"

namespace lk {
namespace {

// Same shape, same number types and bit-equal numbers: `==` on documents takes 1 for 1.0
// and 0.0 for -0.0.
bool Same(const Json& a, const Json& b) {
  // The library keeps signed, unsigned and floating numbers as separate types, so 1 read as a
  // double is already caught here.
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      if (a.size() != b.size()) return false;
      // The sizes are equal by now, so jt can't run past its end while only it is tested.
      for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
        if (it.key() != jt.key() || !Same(*it, *jt)) return false;
      return true;
    }
    case Json::value_t::array:
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
      return true;
    case Json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      // Types already match, so == can't convert between number types here.
      return a == b;
  }
}

// Every text the game reads must come out exactly as the library's own parser reads it,
// or be refused when that parser refuses it, whichever way ParseJsonText gets there.
TEST(JsonFile, ReadsEveryTextAsTheFullParserDoes) {
  // The table keeps a pointer into this string, so it has to outlive the loop.
  const std::string nested = std::string(40, '[') + "1" + std::string(40, ']');
  // The numbers sit at edges where a shortcut would go wrong: 18446744073709551616 is 2^64, one
  // past the largest unsigned value, and 9007199254740993 is 2^53 + 1, which a double can't hold.
  const char* cases[] = {
      R"({"vertices":[0.126,-0.0,1e-5,2.5E+3,0,-0,1,-1],"uv":[[0,1],[0.5,0.25]],"b":true,"c":null,"d":false})",
      "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
      "[1e-400, 4.9e-324, 2.2250738585072011e-308, 0.1, 123456789012345678901234567890, 1e308]",
      "[0.30000000000000004, 3.4028235677973366e38, 1.0000000000000002, 9007199254740993]",
      "[900719925474099.1, 9007199254740993.5, 0.0000000000000000000001, 0.00000000000000000000001, -0.000]",
      "[1234567890123456789.5, 12345678901234567890.5, 2.675, 0.1e1, -9007199254740992.0, 5e-324]",
      R"({"s":"a\/b\"\\\n\t\b\f\r\u0041\u00e9\u5173\ud83d\ude00","t":"hats/cap","e":""})",
      "{\"raw\":\"\xc3\xa9\"}",
      "\xef\xbb\xbf{\"bom\":1}",
      R"({"a":1,"a":2})",
      " \r\n\t{ \"a\" : [ ] , \"b\" : { } }\n ",
      "// c\n{\"a\":1 /* x */}",
      "7",
      "\"text\"",
      nested.c_str(),
      // Refused, by both.
      "[1,]",
      R"({"a":1,})",
      "[01]",
      "[1.]",
      "[.5]",
      "[-]",
      "[+1]",
      "[1e]",
      "[1e400]",
      "\"\x01\"",
      R"(["\ud800"])",
      R"(["\udc00"])",
      R"(["\ud800\u0041"])",
      R"(["\x"])",
      R"(["\u12g4"])",
      "[1] x",
      R"({"a" 1})",
      "{1:2}",
      "tru",
      "[nul]",
      "",
      "\"open",
      "{\"bad\":\"\xff\"}",
  };
  for (const char* text : cases) {
    // With exceptions off, a broken text gives a discarded value, which serves as the library's
    // refusal.
    const Json want = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    Json got;
    std::string error;
    const bool ok = ParseJsonText(text, "t.json", got, error);
    if (want.is_discarded()) {
      EXPECT_FALSE(ok) << text;
      EXPECT_FALSE(error.empty()) << text;
    } else {
      ASSERT_TRUE(ok) << text << ": " << error;
      EXPECT_TRUE(Same(got, want)) << text << "\n got " << got.dump() << "\nwant " << want.dump();
    }
  }
}

// The short decimals asset files are full of, at every length and point position the quick
// reading converts itself, against the library's parser.
TEST(JsonFile, ShortDecimalsReadBitForBitAsTheFullParserReadsThem) {
  // The seed is fixed and the generator's output is set by the standard, so a failing number comes
  // back on every run.
  std::mt19937_64 rng(20261226);
  std::string text = "[";
  for (int i = 0; i < 4000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 17);
    std::string number;
    // Leading zeros are dropped afterwards because JSON refuses 01, but the last digit stays even
    // if it is 0.
    for (int d = 0; d < digits; ++d) number += static_cast<char>('0' + rng() % 10);
    while (number.size() > 1 && number[0] == '0') number.erase(0, 1);
    const size_t point = 1 + rng() % 16;
    // point is the number of decimals: 12345 with 2 becomes 123.45, and 7 with 3 is padded to
    // 0.007. A digit is left in front of the point either way, as JSON requires.
    number = point < number.size() ? number.insert(number.size() - point, ".")
                                   : "0." + std::string(point - number.size(), '0') + number;
    text += (i ? "," : "") + std::string(rng() % 2 ? "-" : "") + number;
  }
  text += "]";
  Json got;
  std::string error;
  ASSERT_TRUE(ParseJsonText(text, "t.json", got, error)) << error;
  EXPECT_TRUE(Same(got, Json::parse(text))) << text.substr(0, 400);
}

}  // namespace
}  // namespace lk
