#include "engine/scene/JsonFile.h"

#include <fstream>
#include <sstream>

namespace lk {

bool ParseJsonText(const std::string& text, const std::string& origin, nlohmann::json& out,
                   std::string& error) {
  try {
    out = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // The parser reports a byte offset one past the offending character.
    size_t at = e.byte > 0 ? std::min<size_t>(e.byte - 1, text.size()) : 0;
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
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 1: syntax error while parsing ..."
    if (size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    bool truncated = at >= text.size() || text.find_first_not_of(" \t\r\n", at) == std::string::npos;
    error = origin + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
            (truncated ? "the file ends too early (truncated JSON): " : "malformed JSON: ") + what;
    return false;
  }
}

bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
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
