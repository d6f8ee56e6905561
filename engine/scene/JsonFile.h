#pragma once
// Reading the JSON files under assets/ with messages a person can act on.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace lk {

using Json = nlohmann::json;

// Deeper documents are refused while they are parsed, at the first bracket past the limit,
// before any deeper value is built: copying, comparing and printing nested values recurse,
// and no asset needs more than a handful of levels.
constexpr int kMaxJsonDepth = 100;

// The offset of the first bracket that the parser would open one level more than `limit`,
// or npos; nothing is built. `comments` as for ParseJsonText. A text the parser refuses
// before it gets that deep is not deep.
size_t JsonDepthExceeded(const std::string& text, int limit, bool comments = false);

// Parses a whole file (// and /* */ comments allowed). Only a regular file is opened (a
// link to one is fine): a folder, a FIFO or a device is refused unread. On failure `error`
// is "FILE: ..." and, for a syntax error, a truncated file, a number no double holds or a
// document nested too deep, "FILE:LINE:COLUMN: ...".
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
// The same for text already in memory; `origin` names it in messages. Every JSON the game
// reads goes through here; `comments` off reads strict JSON (values typed by a person).
bool ParseJsonText(const std::string& text, const std::string& origin, nlohmann::json& out,
                   std::string& error, bool comments = true);

}  // namespace lk
