#pragma once
// Whole-text number parsing for command lines and scenario files: "12" and "2.5" parse,
// "12s" and "" do not.
#include <string>

namespace app {

bool ParseWholeDouble(const std::string& text, double& out);
bool ParseWholeInteger(const std::string& text, long long& out);

}  // namespace app
