#include "engine/render/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace eng {

// The bytes go to a temporary file beside `path`, which is renamed over it once complete: a
// failed write (a full disk, a read-only folder) leaves no file, or the old one, never a part.
bool File::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    Log::Error("cannot write the file " + path + ": there are no bytes to write");
    return false;
  }
  std::filesystem::path p(path);
  std::string tmp = (p.parent_path() / (p.filename().string() + ".tmp-XXXXXX")).string();
  std::string failure;
  auto fail = [&failure](const char* step) {
    if (failure.empty()) failure = std::string(step) + ": " + std::strerror(errno);
  };
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) fail("cannot create the file");
  for (size_t done = 0; fd >= 0 && failure.empty() && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      fail("cannot write");
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (fd >= 0 && ::fchmod(fd, 0644) != 0) fail("cannot set its permissions");
  if (fd >= 0 && ::close(fd) != 0) fail("cannot close");
  if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) fail("cannot replace the file");
  if (failure.empty()) return true;
  if (fd >= 0) ::unlink(tmp.c_str());
  Log::Error("cannot write the file " + path + " (" + failure + ")");
  return false;
}

}  // namespace eng
