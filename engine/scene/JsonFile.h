#pragma once
// Reading the JSON files under assets/ with messages a person can act on.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace lk {

using Json = nlohmann::json;

// Deeper documents are refused before they are parsed: copying, comparing and printing
// nested values recurse, and no asset needs more than a handful of levels.
constexpr int kMaxJsonDepth = 100;

// The offset of the first bracket that opens one level more than `limit`, or npos. Strings
// and comments are skipped the way the parser reads them; anything malformed is left for
// the parser to report.
size_t JsonDepthExceeded(const std::string& text, int limit);

// Parses a whole file (// and /* */ comments allowed). On failure `error` is
// "FILE: ..." and, for a syntax error, a truncated file, a number no double holds or a
// document nested too deep, "FILE:LINE:COLUMN: ...".
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
// The same for text already in memory; `origin` names it in messages.
bool ParseJsonText(const std::string& text, const std::string& origin, nlohmann::json& out,
                   std::string& error);

}  // namespace lk
