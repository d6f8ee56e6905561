#include "engine/scene/JsonFile.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "engine/core/Compat.h"
#include "engine/core/PlainFile.h"
#include "engine/core/ShortDecimal.h"

namespace lk {
namespace {

// "LINE:COLUMN" of a byte offset.
std::string Where(const std::string& text, size_t at) {
  at = std::min(at, text.size());
  int line = 1;
  int column = 1;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// Hands the text to the parser one character at a time and remembers how far it has read:
// the parser gives its events no position, and right after it reads a bracket the last
// character read is that bracket.
class TrackedChar {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChar(const char* at, const char** read) : at_(at), read_(read) {}
  reference operator*() const { return *at_; }
  TrackedChar& operator++() {
    *read_ = ++at_;
    return *this;
  }
  TrackedChar operator++(int) {
    TrackedChar before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChar& other) const { return at_ == other.at_; }
  bool operator!=(const TrackedChar& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** read_;
};

// Counts the lists and objects open while the parser reads. The parser asks before it opens
// each one, so a document too deep stops at the first bracket past the limit and no deeper
// value is ever built, whatever the parser takes for a comment or for white space.
class DepthLimit {
 public:
  DepthLimit(const std::string& text, int limit) : begin_(text.data()), read_(begin_), limit_(limit) {}

  bool Open() {
    if (++depth_ <= limit_) return true;
    exceeded_ = true;
    at_ = read_ > begin_ ? static_cast<size_t>(read_ - begin_) - 1 : 0;
    return false;
  }
  void Close() { --depth_; }

  TrackedChar First(const std::string& text) { return TrackedChar(text.data(), &read_); }
  TrackedChar Last(const std::string& text) { return TrackedChar(text.data() + text.size(), &read_); }

  bool exceeded() const { return exceeded_; }
  size_t at() const { return at_; }

 private:
  const char* begin_;
  const char* read_;
  int limit_;
  int depth_ = 0;
  bool exceeded_ = false;
  size_t at_ = 0;
};

// Builds the document like the default parser, within the depth limit, and keeps where a
// failure happened: a number too large for a double is reported by the library without a
// position otherwise.
class PositionedParser : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  PositionedParser(Json& out, DepthLimit& depth)
      : json_sax_dom_parser(out, /*allow_exceptions=*/false), depth_(depth) {}

  bool start_object(std::size_t size) { return depth_.Open() && json_sax_dom_parser::start_object(size); }
  bool end_object() {
    depth_.Close();
    return json_sax_dom_parser::end_object();
  }
  bool start_array(std::size_t size) { return depth_.Open() && json_sax_dom_parser::start_array(size); }
  bool end_array() {
    depth_.Close();
    return json_sax_dom_parser::end_array();
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    failed = true;
    byte = position;
    syntax = e.id >= 100 && e.id < 200;
    what = e.what();
    return false;
  }

  bool failed = false;
  bool syntax = false;
  size_t byte = 0;
  std::string what;

 private:
  DepthLimit& depth_;
};

// Reads without building anything, only to find where the depth limit is passed.
class DepthProbe : public nlohmann::detail::json_sax_acceptor<Json> {
 public:
  explicit DepthProbe(DepthLimit& depth) : depth_(depth) {}
  bool start_object(std::size_t) { return depth_.Open(); }
  bool end_object() {
    depth_.Close();
    return true;
  }
  bool start_array(std::size_t) { return depth_.Open(); }
  bool end_array() {
    depth_.Close();
    return true;
  }

 private:
  DepthLimit& depth_;
};

// A quick reader for the plain documents the assets are made of: objects, lists, numbers,
// true, false, null and strings of printable ASCII (escapes included), separated by white space
// only. It builds exactly the value the full parser would, or gives up (false) on anything
// outside that set, a repeated key, a number the full parser would turn into another type,
// or anything malformed; the full parser then reads the text again and reports. Mesh files
// are tens of kilobytes of numbers, and the full parser's reading character by character and
// its number conversion dominated loading the game scene.
class PlainReader {
 public:
  explicit PlainReader(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool Read(Json& out) {
    if (!Value(out, 0)) return false;
    SkipSpace();
    return at_ == end_;
  }

 private:
  // Well inside kMaxJsonDepth, so the full parser's depth message is never skipped.
  static constexpr int kDepth = 32;

  void SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool Value(Json& out, int depth) {
    SkipSpace();
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return depth < kDepth && Object(out, depth + 1);
      case '[':
        return depth < kDepth && List(out, depth + 1);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return Word("true", out, true);
      case 'f':
        return Word("false", out, false);
      case 'n':
        return Word("null", out, nullptr);
      default:
        return Number(out);
    }
  }

  template <class V>
  bool Word(std::string_view word, Json& out, V value) {
    if (static_cast<size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    out = value;
    return true;
  }

  bool String(std::string& out) {
    const char* start = ++at_;
    while (at_ != end_ && *at_ != '"') {
      if (*at_ == '\\') {
        out.append(start, at_);
        if (!Escape(out)) return false;
        start = at_;
        continue;
      }
      if (*at_ < 0x20 || *at_ > 0x7e) return false;
      ++at_;
    }
    if (at_ == end_) return false;
    out.append(start, at_);
    ++at_;
    return true;
  }

  // One escape, the backslash under `at_`, appended as UTF-8. A surrogate half that is not
  // part of a pair is left to the full parser.
  bool Escape(std::string& out) {
    if (end_ - at_ < 2) return false;
    const char c = at_[1];
    at_ += 2;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    unsigned code = 0;
    if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
  }

  bool Hex4(unsigned& code) {
    if (end_ - at_ < 4) return false;
    for (int i = 0; i < 4; ++i, ++at_) {
      const char h = *at_;
      const int d = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
      if (d < 0) return false;
      code = code * 16 + static_cast<unsigned>(d);
    }
    return true;
  }

  bool Object(Json& out, int depth) {
    ++at_;
    out = Json::object();
    SkipSpace();
    if (at_ != end_ && *at_ == '}') return ++at_, true;
    for (;;) {
      SkipSpace();
      std::string key;
      if (at_ == end_ || *at_ != '"' || !String(key)) return false;
      SkipSpace();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      Json value;
      if (!Value(value, depth)) return false;
      if (!out.get_ref<Json::object_t&>().emplace(std::move(key), std::move(value)).second) return false;
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == '}') return ++at_, true;
      if (*at_++ != ',') return false;
    }
  }

  bool List(Json& out, int depth) {
    ++at_;
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    SkipSpace();
    if (at_ != end_ && *at_ == ']') return ++at_, true;
    for (;;) {
      items.emplace_back();
      if (!Value(items.back(), depth)) return false;
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == ']') return ++at_, true;
      if (*at_++ != ',') return false;
    }
  }

  // JSON's number grammar. Without a fraction or an exponent the full parser keeps an
  // unsigned (or, with a minus, a signed) integer; one too large for that is left to it.
  // The digits are summed as they are read, for ShortDecimal.
  bool Number(Json& out) {
    const char* start = at_;
    uint64_t sum = 0;
    auto digits = [&] {
      const char* from = at_;
      while (at_ != end_ && *at_ >= '0' && *at_ <= '9') sum = sum * 10 + static_cast<uint64_t>(*at_++ - '0');
      return static_cast<int>(at_ - from);
    };
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_) return false;
    int count = 0, afterPoint = -1;
    if (*at_ == '0') {
      ++at_;
      count = 1;
    } else if ((count = digits()) == 0) {
      return false;
    }
    bool integer = true, exponent = false;
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      if ((afterPoint = digits()) == 0) return false;
      count += afterPoint;
      integer = false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (digits() == 0) return false;
      integer = false;
      exponent = true;
    }
    if (integer && negative) {
      long long v = 0;
      auto [end, ec] = std::from_chars(start, at_, v);
      if (ec != std::errc() || end != at_) return false;
      out = static_cast<Json::number_integer_t>(v);
    } else if (integer) {
      unsigned long long v = 0;
      auto [end, ec] = std::from_chars(start, at_, v);
      if (ec != std::errc() || end != at_) return false;
      out = static_cast<Json::number_unsigned_t>(v);
    } else {
      double v = 0;
      if (exponent || !ShortDecimal(sum, count, afterPoint, negative, v)) {
        auto [end, ec] = lk::FromChars(start, at_, v);
        if (ec != std::errc() || end != at_ || !std::isfinite(v)) return false;
      }
      out = static_cast<Json::number_float_t>(v);
    }
    return true;
  }

  const char* at_;
  const char* end_;
};

}  // namespace

size_t JsonDepthExceeded(const std::string& text, int limit, bool comments) {
  DepthLimit depth(text, limit);
  DepthProbe probe(depth);
  Json::sax_parse(depth.First(text), depth.Last(text), &probe, nlohmann::detail::input_format_t::json,
                  /*strict=*/true, comments);
  return depth.exceeded() ? depth.at() : std::string::npos;
}

bool ParseJsonText(const std::string& text, const std::string& origin, nlohmann::json& out,
                   std::string& error, bool comments) {
  Json doc;
  if (PlainReader(text).Read(doc)) {
    out = std::move(doc);
    return true;
  }
  doc = Json();
  DepthLimit depth(text, kMaxJsonDepth);
  PositionedParser parser(doc, depth);
  bool ok =
      Json::sax_parse(depth.First(text), depth.Last(text), &parser, nlohmann::detail::input_format_t::json,
                      /*strict=*/true, comments);
  if (depth.exceeded()) {
    error = origin + ":" + Where(text, depth.at()) + ": nested more than " + std::to_string(kMaxJsonDepth) +
            " lists and objects deep";
    return false;
  }
  if (ok && !parser.failed) {
    out = std::move(doc);
    return true;
  }
  // The parser reports a byte offset one past the offending character.
  size_t at = parser.byte > 0 ? std::min<size_t>(parser.byte - 1, text.size()) : 0;
  std::string what = parser.what;
  // "[json.exception.parse_error.101] parse error at line 3, column 1: syntax error while parsing ..."
  if (size_t colon = what.find(": "); colon != std::string::npos && parser.syntax)
    what = what.substr(colon + 2);
  // "[json.exception.out_of_range.406] number overflow parsing '1e400'"
  if (size_t bracket = what.find("] "); bracket != std::string::npos && !parser.syntax)
    what = what.substr(bracket + 2);
  bool truncated = at >= text.size() || text.find_first_not_of(" \t\r\n", at) == std::string::npos;
  const char* kind = !parser.syntax ? "a value out of range: "
                     : truncated    ? "the file ends too early (truncated JSON): "
                                    : "malformed JSON: ";
  error = origin + ":" + Where(text, at) + ": " + kind + what;
  return false;
}

bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
  std::string text;
  return ReadPlainFile(file, text, error) && ParseJsonText(text, file.string(), out, error);
}

}  // namespace lk
