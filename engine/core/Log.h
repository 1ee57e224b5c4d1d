#pragma once
// The engine log: lines are printed and kept (the last ones) for tests and scenarios to read. A
// warning or error that repeats is printed again only at its 10th, 100th, ... time, with the count.
#include <deque>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static const std::deque<LogLine>& Lines();
  static bool Contains(std::string_view text);  // any kept line containing `text`
  static size_t Count(std::string_view text);
  static void Clear();
  // Printing can be silenced (benchmarks); lines are kept either way.
  static void SetEcho(bool echo);
  static void SetMinimumEchoLevel(LogLevel level);
};

}  // namespace eng
