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
  // Hands a written file to the player where the data folder is out of their reach (the browser
  // offers it as a download); elsewhere the file is in the data folder and this does nothing.
  static void OfferToPlayer(const std::string& path);
};

}  // namespace eng
