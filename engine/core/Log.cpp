#include "engine/core/Log.h"

#include <cstdio>

namespace eng {
namespace {
constexpr size_t kKeptLines = 100000;
struct LogState {
  std::deque<LogLine> lines;
  bool echo = true;
  LogLevel minEcho = LogLevel::Info;
};
LogState& State() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.lines.size() >= kKeptLines) s.lines.pop_front();
  s.lines.push_back({level, std::string(text)});
  if (s.echo && level >= s.minEcho) {
    // Each line is out at once, also into a file or a pipe: a run that is stopped or dies leaves
    // its log complete up to that point.
    FILE* to = level == LogLevel::Info ? stdout : stderr;
    std::fprintf(to, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(to);
  }
}

const std::deque<LogLine>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view text) { return Count(text) > 0; }

size_t Log::Count(std::string_view text) {
  size_t n = 0;
  for (const LogLine& l : State().lines)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetMinimumEchoLevel(LogLevel level) { State().minEcho = level; }

}  // namespace eng
