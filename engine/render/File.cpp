#include "engine/render/File.h"

#include <filesystem>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace eng {

// The bytes go to a temporary file beside `path`, which is renamed over it once complete: a
// failed write (a full disk, a read-only folder) leaves no file, or the old one, never a part.
bool File::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    Log::Error("cannot write the file " + path + ": there are no bytes to write");
    return false;
  }
  std::filesystem::path p(path);
  std::string failure = WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      AtomicWrite{p.filename().string() + ".tmp-", 0644, false});
  if (failure.empty()) return true;
  Log::Error("cannot write the file " + path + " (" + failure + ")");
  return false;
}

void File::OfferToPlayer(const std::string& path) { platform::OfferDownload(path); }

}  // namespace eng
