#pragma once
// Reading JSON text that may come from a damaged file: nesting deeper than kMaxJsonDepth is
// refused while parsing (before anything deep is built), and values quoted in error messages are
// cut short, so a bad file gives one short message and never exhausts the stack or the memory.
#include <cstddef>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// The deepest nesting of arrays and objects any content file may use (the shipped files use 16;
// 32 nested objects, the object limit, take 66).
constexpr int kMaxJsonDepth = 128;
// The largest content file read, in bytes (the largest baked level is a few MB).
constexpr size_t kMaxJsonFileBytes = size_t{64} << 20;

class JsonTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses `text`; raises JsonTextError "LABEL: not valid JSON (...)" or "LABEL: ... nested deeper
// than 128 levels".
nlohmann::json ParseJsonText(const std::string& text, const std::string& label);
// Reads and parses a file; raises JsonTextError when it cannot be opened, is too large or is bad.
nlohmann::json ReadJsonText(const std::string& file);
// A JSON number that a float field can hold: finite and within float range.
bool IsStorableFloat(const nlohmann::json& j);
// A JSON integer that an int field can hold.
bool IsStorableInt(const nlohmann::json& j);

// The value as JSON text, at most about 80 characters ("[[[[[[... (1200000 characters)").
std::string ShortDump(const nlohmann::json& j);

}  // namespace eng
