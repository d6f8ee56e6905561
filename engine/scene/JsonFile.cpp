#include "engine/scene/JsonFile.h"

#include <fstream>
#include <sstream>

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

}  // namespace

size_t JsonDepthExceeded(const std::string& text, int limit) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = text.find('\n', i);
      if (i == std::string::npos) return i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) return i;
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

namespace {

// Builds the document like the default parser, but keeps where a failure happened: a number
// too large for a double is reported by the library without a position otherwise.
class PositionedParser : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit PositionedParser(Json& out) : json_sax_dom_parser(out, /*allow_exceptions=*/false) {}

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
};

}  // namespace

bool ParseJsonText(const std::string& text, const std::string& origin, nlohmann::json& out,
                   std::string& error) {
  if (size_t deep = JsonDepthExceeded(text, kMaxJsonDepth); deep != std::string::npos) {
    error = origin + ":" + Where(text, deep) + ": nested more than " + std::to_string(kMaxJsonDepth) +
            " lists and objects deep";
    return false;
  }
  Json doc;
  PositionedParser parser(doc);
  bool ok = Json::sax_parse(text, &parser, nlohmann::detail::input_format_t::json, /*strict=*/true,
                            /*ignore_comments=*/true);
  if (ok && !parser.failed) {
    out = std::move(doc);
    return true;
  }
  // The parser reports a byte offset one past the offending character.
  size_t at = parser.byte > 0 ? std::min<size_t>(parser.byte - 1, text.size()) : 0;
  std::string what = parser.what;
  // "[json.exception.parse_error.101] parse error at line 3, column 1: syntax error while parsing ..."
  if (size_t colon = what.find(": "); colon != std::string::npos && parser.syntax) what = what.substr(colon + 2);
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
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = file.string() + ": is a folder, not a file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str(), file.string(), out, error);
}

}  // namespace lk
