#pragma once
#include <stdexcept>

namespace city {

// Bad theme or recipe data; the message names the file, the field and the line.
class CityDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace city
