#include "engine/core/JsonText.h"

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/ContentFile.h"

namespace eng {

nlohmann::json ParseJsonText(const std::string& text, const std::string& label) {
  auto limitDepth = [&label](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    bool opens =
        event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
    if (opens && depth >= kMaxJsonDepth)
      throw JsonTextError(label + ": arrays and objects are nested deeper than " + std::to_string(kMaxJsonDepth) +
                          " levels");
    return true;
  };
  try {
    return nlohmann::json::parse(text, limitDepth);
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
  if (j.is_number_unsigned()) return j.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
  if (!j.is_number_integer()) return false;
  long long v = j.get<long long>();
  return v >= INT_MIN && v <= INT_MAX;
}

std::string ShortDump(const nlohmann::json& j) {
  constexpr size_t kShown = 80;
  std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() <= kShown) return s;
  return s.substr(0, kShown) + "... (" + std::to_string(s.size()) + " characters)";
}

}  // namespace eng
