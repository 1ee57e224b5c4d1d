/*
 * Scans a JSON text once, character by character, and remembers the line on which each value
 * starts, keyed by the value's path. A stack of the open objects and arrays supplies that path:
 * keys and commas update the innermost level, and a new value reads its path from there. Lookups
 * shorten an absent path until a recorded one is found.
 */
#include "packages/city/JsonLines.h"

#include <vector>

namespace city {
namespace {

struct Level {
  bool isArray = false;
  int index = -1;
  std::string key;
  std::string path;
  bool expectKey = false;
};

std::string ChildPath(const Level& l) {
  if (l.isArray) return l.path + "[" + std::to_string(l.index) + "]";
  return l.path.empty() ? l.key : l.path + "." + l.key;
}

}  // namespace

// Walks a text that already parsed as JSON; on malformed text it records what it can.
JsonLines::JsonLines(const std::string& text) {
  std::vector<Level> stack;
  int line = 1;
  size_t i = 0;
  auto valuePath = [&]() -> std::string { return stack.empty() ? std::string() : ChildPath(stack.back()); };
  auto readString = [&]() {
    std::string s;
    ++i;  // opening quote
    while (i < text.size() && text[i] != '"') {
      if (text[i] == '\\' && i + 1 < text.size()) {
        s += text[i + 1];
        i += 2;
        continue;
      }
      if (text[i] == '\n') ++line;
      s += text[i++];
    }
    ++i;  // closing quote
    return s;
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == ':') {
      ++i;
      continue;
    }
    if (c == ',') {
      if (!stack.empty()) {
        if (stack.back().isArray) ++stack.back().index;
        else stack.back().expectKey = true;
      }
      ++i;
      continue;
    }
    if (c == '}' || c == ']') {
      if (!stack.empty()) stack.pop_back();
      ++i;
      continue;
    }
    // A string is a key only right after '{' or ','; clearing expectKey makes the next string
    // count as a value.
    if (c == '"' && !stack.empty() && !stack.back().isArray && stack.back().expectKey) {
      stack.back().key = readString();
      stack.back().expectKey = false;
      continue;
    }
    // A value starts here.
    std::string path = valuePath();
    // emplace keeps the first line when a key is repeated within one object.
    lines_.emplace(path, line);
    if (c == '{' || c == '[') {
      Level l;
      l.isArray = c == '[';
      l.index = 0;
      l.path = path;
      l.expectKey = !l.isArray;
      stack.push_back(l);
      ++i;
      continue;
    }
    if (c == '"') {
      readString();
      continue;
    }
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && text[i] != '\n') ++i;
  }
}

int JsonLines::LineOf(const std::string& path) const {
  std::string p = path;
  while (true) {
    auto it = lines_.find(p);
    if (it != lines_.end()) return it->second;
    if (p.empty()) return 0;
    // Drops the last step: "a.b[2].c" becomes "a.b[2]", "a.b", "a" and then "", the root's own
    // path, so 0 comes back only when nothing was recorded.
    size_t cut = p.find_last_of(".[");
    p = cut == std::string::npos ? std::string() : p.substr(0, cut);
  }
}

}  // namespace city
