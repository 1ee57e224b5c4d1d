#pragma once
// Replacing a file whole: the bytes go to a fresh temporary file beside it (created here, so an
// existing file or link of that name is never opened), which is renamed over the file once
// complete. A failed write (a full disk, a read-only folder) leaves the old file, or none, never
// a part of one.
#include <string>
#include <string_view>

namespace eng {

struct AtomicWrite {
  std::string tempPrefix;  // the temporary file's name before its six random characters
  int mode = 0;            // permissions to give the file (0: as created, readable by its owner only)
  bool flush = false;      // flush to the disk before the rename (a file that must survive a power cut)
};

// "" when the file was replaced, else the first step that failed and why (its errno text).
std::string WriteFileAtomically(const std::string& path, std::string_view bytes, const AtomicWrite& how);

}  // namespace eng
