#pragma once
// Reading the JSON files under assets/ with messages a person can act on.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace lk {

// Parses a whole file (// and /* */ comments allowed). On failure `error` is
// "FILE: ..." and, for a syntax error or a truncated file, "FILE:LINE:COLUMN: ...".
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
// The same for text already in memory; `origin` names it in messages.
bool ParseJsonText(const std::string& text, const std::string& origin, nlohmann::json& out,
                   std::string& error);

}  // namespace lk
