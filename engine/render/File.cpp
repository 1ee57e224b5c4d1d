/*
 * Writes a byte vector to a file in one go, reporting failure by log and return value.
 */
#include "engine/render/File.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace eng {

bool File::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Error("cannot write the file " + path);
    return false;
  }
  size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  // fclose flushes what is still buffered, so a full disk may show only here. It stands first so
  // that the file is closed even after a short write.
  bool ok = std::fclose(f) == 0 && written == bytes.size();
  if (!ok) Log::Error("writing the file " + path + " failed");
  return ok;
}

}  // namespace eng
