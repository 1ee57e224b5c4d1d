/*
 * Reads JSON under limits on size and nesting. ReadJsonText loads the file and hands its text to
 * ParseJsonText, which checks the nesting first and then parses; failures of these steps surface
 * as JsonTextError. The remaining functions test whether a number fits its field and shorten
 * values for messages.
 */
#include "engine/core/JsonText.h"

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/ContentFile.h"

namespace eng {

namespace {
// Nesting is counted on the text before it is parsed, so that nothing deep is ever built: the
// parser's own per-value callback, which could stop it too, doubles the time a level takes.
void CheckNesting(const std::string& text, const std::string& label) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Steps over the character after a backslash, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (depth >= kMaxJsonDepth)
        throw JsonTextError(label + ": arrays and objects are nested deeper than " + std::to_string(kMaxJsonDepth) +
                            " levels");
      ++depth;
    } else if (c == ']' || c == '}') {
      // Unmatched closers can take this below zero; the parser rejects such text afterwards.
      --depth;
    }
  }
}
}  // namespace

nlohmann::json ParseJsonText(const std::string& text, const std::string& label) {
  CheckNesting(text, label);
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) { throw JsonTextError(label + ": not valid JSON (" + e.what() + ")"); }
}

nlohmann::json ReadJsonText(const std::string& file) {
  std::string text, error;
  if (!ReadContentFile(file, kMaxJsonFileBytes, text, error)) throw JsonTextError(error);
  return ParseJsonText(text, file);
}

bool IsStorableFloat(const nlohmann::json& j) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

bool IsStorableInt(const nlohmann::json& j) {
  // Tested first because is_number_integer is also true for unsigned values, and
  // 18446744073709551615 read as long long would turn into -1.
  if (j.is_number_unsigned()) return j.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
  if (!j.is_number_integer()) return false;
  long long v = j.get<long long>();
  return v >= INT_MIN && v <= INT_MAX;
}

std::string ShortDump(const nlohmann::json& j) {
  constexpr size_t kShown = 80;
  // The replace handler keeps dump from throwing on invalid UTF-8.
  std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() <= kShown) return s;
  return s.substr(0, kShown) + "... (" + std::to_string(s.size()) + " characters)";
}

}  // namespace eng
