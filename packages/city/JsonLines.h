#pragma once
// Line numbers of the values in a JSON text, by path ("markers.Road_S[2].selectionRule"), so that
// errors in designer-written data can name the line to fix.
#include <map>
#include <string>

namespace city {

class JsonLines {
 public:
  JsonLines() = default;
  explicit JsonLines(const std::string& text);
  // Line (1-based) where the value at `path` starts; the nearest enclosing value's line when
  // the path itself is absent; 0 when nothing is known.
  int LineOf(const std::string& path) const;

 private:
  std::map<std::string, int> lines_;
};

}  // namespace city
