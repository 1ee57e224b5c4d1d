/*
 * Converts text with the standard parsers and succeeds only if they used every character; an
 * exception counts as failure.
 */
#include "app/Numbers.h"

#include <exception>

namespace app {

bool ParseWholeDouble(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    // "12s" returns false, yet `out` then holds 12.
    return used == text.size();
  } catch (const std::exception&) { return false; }
}

bool ParseWholeInteger(const std::string& text, long long& out) {
  try {
    size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size();
  } catch (const std::exception&) { return false; }
}

}  // namespace app
