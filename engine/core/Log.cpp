#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

namespace eng {
namespace {
constexpr size_t kKeptLines = 100000;
constexpr size_t kCountedTexts = 10000;  // distinct warnings and errors counted for repeats
struct LogState {
  std::deque<LogLine> lines;
  bool echo = true;
  LogLevel minEcho = LogLevel::Info;
  std::unordered_map<std::string, uint64_t> repeats;  // times each warning or error was written
};

// A warning or error written again (a missing reference met every frame) is printed only at its
// 10th, 100th, 1000th ... time, with the count, so the log stays readable; every line is kept.
bool PrintRepeat(LogState& s, LogLevel level, const std::string& text, uint64_t& count) {
  if (level == LogLevel::Info) return true;
  if (s.repeats.size() >= kCountedTexts && !s.repeats.count(text)) s.repeats.clear();
  count = ++s.repeats[text];
  if (count == 1) return true;
  for (uint64_t p = 10; p <= count && p != 0; p *= 10)
    if (p == count) return true;
  return false;
}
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
  uint64_t count = 1;
  if (s.echo && level >= s.minEcho && PrintRepeat(s, level, s.lines.back().text, count)) {
    // Each line is out at once, also into a file or a pipe: a run that is stopped or dies leaves
    // its log complete up to that point.
    FILE* to = level == LogLevel::Info ? stdout : stderr;
    std::string times = count > 1 ? " (" + std::to_string(count) + " times so far)" : std::string();
    std::fprintf(to, "%s%.*s%s\n", Prefix(level), static_cast<int>(text.size()), text.data(), times.c_str());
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

void Log::Clear() {
  State().lines.clear();
  State().repeats.clear();
}
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetMinimumEchoLevel(LogLevel level) { State().minEcho = level; }

}  // namespace eng
