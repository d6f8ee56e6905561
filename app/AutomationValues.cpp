/*
 * Turns JSON values into the text a script prints, and script text back into JSON values.
 * FormatValue enters FormatValueAt at depth 0, which recurses through arrays, sends floats to
 * FormatNumber and short all-float lists to FormatVector. ParseValue tries a list of numbers, then
 * strict JSON, then plain text, so it has no failure result. The two are not exact inverses:
 * strings print without quotes and vectors are rounded.
 */
#include "app/AutomationValues.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/Compat.h"
#include "engine/scene/JsonFile.h"

namespace lk::automation {
namespace {

// Integer elements disqualify a list: [1.0, 2.0] prints as (1.0000, 2.0000), while [1, 2] keeps
// its brackets. The limit of four also keeps the copy into v[4] in FormatValueAt within bounds.
bool IsVector(const nlohmann::json& v) {
  if (!v.is_array() || v.size() < 2 || v.size() > 4) return false;
  for (const auto& e : v)
    if (!e.is_number_float()) return false;
  return true;
}

// The parse must use up the whole word, so 12abc fails, and a non-finite result is refused.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = lk::FromChars(s.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  // Negative zero also compares equal to 0, so it prints without a sign.
  if (value == 0) return "0";
  char buf[400];
  // Most values come from float fields; their float form is the one a person wrote.
  float f = static_cast<float>(value);
  std::to_chars_result r;
  // 0.05f widened to double is about 0.0500000007; it survives the trip through float and prints
  // as 0.05.
  if (static_cast<double>(f) == value)
    r = ToCharsFixed(buf, buf + sizeof buf, f);
  else
    r = ToCharsFixed(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string FormatVector(const float* v, int n) {
  std::string out = "(";
  for (int i = 0; i < n; ++i) {
    // -0.00001 prints as 0.0000, not -0.0000.
    float x = std::fabs(v[i]) < 0.00005f ? 0.0f : v[i];
    out += fmt::format("{}{:.4f}", i ? ", " : "", x);
  }
  return out + ")";
}

namespace {
// Printing recurses once a level; values read from the game are shallow, so a deep one is cut
// off with a word rather than risked.
constexpr int kMaxPrintDepth = 100;

std::string FormatValueAt(const nlohmann::json& value, int depth);
}  // namespace

std::string FormatValue(const nlohmann::json& value) { return FormatValueAt(value, 0); }

namespace {
std::string FormatValueAt(const nlohmann::json& value, int depth) {
  if (depth >= kMaxPrintDepth && (value.is_array() || value.is_object()))
    return "[... nested more than " + std::to_string(kMaxPrintDepth) + " deep]";
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<long long>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<unsigned long long>());
    case nlohmann::json::value_t::number_float:
      return FormatNumber(value.get<double>());
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::array: {
      if (IsVector(value)) {
        float v[4];
        for (size_t i = 0; i < value.size(); ++i) v[i] = value[i].get<float>();
        return FormatVector(v, static_cast<int>(value.size()));
      }
      std::string out = "[";
      for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + FormatValueAt(value[i], depth + 1);
      return out + "]";
    }
    default:
      // Objects: dump() recurses as well.
      return value.dump();
  }
}
}  // namespace

nlohmann::json ParseValue(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // A single word skips this and is read as JSON, so 5 stays an integer, whereas "1 2" becomes a
  // list of doubles.
  if (words.size() > 1) {
    nlohmann::json list = nlohmann::json::array();
    bool allNumbers = true;
    for (const std::string& w : words) {
      double d;
      if (!ParseNumber(w, d)) {
        allNumbers = false;
        break;
      }
      list.push_back(d);
    }
    // One word that is no number drops the whole list: "1 2 x" comes back as the original string,
    // spacing included.
    if (allNumbers) return list;
  }
  // Strict JSON, within the depth limit like every file; anything else is the text itself.
  nlohmann::json j;
  std::string error;
  if (ParseJsonText(text, "value", j, error, /*comments=*/false)) return j;
  return text;
}

}  // namespace lk::automation
