#pragma once
// Writing whole files (encoded images, screenshots).
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class File {
 public:
  // Creates or replaces `path` with `bytes`. False (and a log line) when it cannot be written.
  static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);
};

}  // namespace eng
