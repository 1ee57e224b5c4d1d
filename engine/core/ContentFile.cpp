/*
 * Opens a path, checks the opened file's type and size, then reads it whole in pieces of up to 64
 * KB. Every return after a successful open closes the descriptor, and a failure leaves its reason
 * in the error text.
 */
#include "engine/core/ContentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

bool ReadContentFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error) {
  // O_NONBLOCK: opening a pipe does not wait for a writer, so the check below is reached.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = path + ": cannot open the file (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  // Checks the descriptor rather than the path, so the file examined is the one read even if the
  // name is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    error = path + ": not a regular file (" +
            (S_ISDIR(st.st_mode)    ? "a folder"
             : S_ISFIFO(st.st_mode) ? "a pipe"
                                    : "a device or socket") +
            ")";
    ::close(fd);
    return false;
  }
  if (ok && static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = path + ": the file is larger than " + std::to_string(maxBytes >> 20) + " MB";
    ::close(fd);
    return false;
  }
  // Earlier failures leave the caller's bytes as they were; a failure while reading leaves the
  // part read so far.
  bytes.clear();
  if (ok) bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[1 << 16];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) {  // grown while being read
      error = path + ": the file is larger than " + std::to_string(maxBytes >> 20) + " MB";
      ::close(fd);
      return false;
    }
  }
  // Built before the close below, which could overwrite errno.
  if (!ok) error = path + ": cannot read the file (" + std::strerror(errno) + ")";
  ::close(fd);
  return ok;
}

}  // namespace eng
