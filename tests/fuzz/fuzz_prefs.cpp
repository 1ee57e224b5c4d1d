// The preferences file: opened from the data folder, read, then written again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Prefs.h"
#include "fuzz/FuzzSupport.h"

// The input is written out as a preferences file, opened, read key by key, changed and opened
// again to prove the change was saved. One temporary directory serves the whole process and is
// emptied for each input, so no earlier file carries over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEngine();
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "citygame-fuzz-prefs-XXXXXX").string();
    if (!::mkdtemp(d.data())) std::abort();
    return d;
  }();
  const std::string file = dir + "/prefs.json";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  eng::Prefs::Open(file);
  for (const auto& [key, value] : eng::Prefs::All()) (void)eng::Prefs::GetInt(key, value);
  eng::Prefs::SetInt("fuzz", 1);
  // The new value must survive a second Open, even after damaged input.
  eng::Prefs::Open(file);
  if (eng::Prefs::GetInt("fuzz") != 1) std::abort();  // a write that did not stick
  eng::Prefs::CloseInMemory();
  return 0;
}
