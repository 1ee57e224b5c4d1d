/*
 * Writes bytes to a new file in the target's folder, applies the permissions and flush asked for,
 * then renames it over the target. The steps share one failure text: once it is set, writing stops
 * and the rename is skipped, while the temporary file is still closed and removed.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

std::string WriteFileAtomically(const std::string& path, std::string_view bytes, const AtomicWrite& how) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  std::string tmp = (dir / (how.tempPrefix + "XXXXXX")).string();
  std::string failure;
  // Keeps only the first failure, so a later failing close cannot hide why the write failed.
  auto fail = [&failure](const char* step) {
    if (failure.empty()) failure = std::string(step) + ": " + std::strerror(errno);
  };
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) fail("cannot create a temporary file");
  for (size_t done = 0; fd >= 0 && failure.empty() && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is chosen here for the message.
      if (n == 0) errno = ENOSPC;
      fail("cannot write");
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (fd >= 0 && how.mode != 0 && ::fchmod(fd, static_cast<mode_t>(how.mode)) != 0) fail("cannot set its permissions");
  if (fd >= 0 && how.flush && ::fsync(fd) != 0) fail("cannot flush");
  if (fd >= 0 && ::close(fd) != 0) fail("cannot close");
  // rename replaces the name itself, never what a link of that name points to.
  if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) fail("cannot replace the file");
  if (!failure.empty() && fd >= 0) ::unlink(tmp.c_str());
  return failure;
}

}  // namespace eng
