#include "engine/scene/JsonFile.h"

#include <iterator>

#include "engine/core/PlainFile.h"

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
