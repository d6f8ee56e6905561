#pragma once
// How the automation script writes values: printing field values and reading the
// values written after `set` and `expect`.
#include <nlohmann/json.hpp>
#include <string>

namespace lk::automation {

// Integers without decimals; other numbers in the shortest decimal form that reads back
// the same (at float precision when the value is a float: 0.05, 3, 1234.5), never with
// an exponent. Lists of two to four non-integer numbers (vectors, Euler angles) as
// "(x, y, z)" with four decimals; booleans true/false; strings as they are.
std::string FormatValue(const nlohmann::json& value);
std::string FormatNumber(double value);
std::string FormatVector(const float* v, int n);

// The text after `set ... ` or an `expect` operator: several numbers make a list
// ("1 2 3"), then JSON ("true", "[1, 2]", "\"a b\"", "null"), else the text as a string.
nlohmann::json ParseValue(const std::string& text);

}  // namespace lk::automation
