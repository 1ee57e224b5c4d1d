#pragma once
#include <stdexcept>
#include <string>

namespace city {

// A literal grid that does not parse (see ParseLiteralGrid), with the place at fault.
class LiteralGridError : public std::runtime_error {
 public:
  LiteralGridError(int row, int column, const std::string& what) : std::runtime_error(what), row(row), column(column) {}
  int row, column;  // 0-based; column -1 when the whole row is at fault
};

}  // namespace city
