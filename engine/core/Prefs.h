#pragma once
// Persistent integer preferences by key, kept in one JSON file in the data folder.
// Every write replaces the file atomically (a temporary file of a fresh name in the same folder,
// created without following links, flushed, renamed over the file), so a crash leaves the old or
// the new values; a failed write removes its temporary file. A file that cannot be read (bad
// JSON, a value that is not an int) is logged, moved aside under a name that keeps every earlier
// damaged file ("prefs.json.damaged", "prefs.json.damaged-2", ...) and treated as empty; the game
// keeps running.
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
 public:
  // Points the store at `file` and loads it. Without a file the store lives in memory only.
  static void Open(const std::string& file);
  static void CloseInMemory();
  static const std::string& FilePath();

  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static const std::map<std::string, int, std::less<>>& All();

 private:
  static void Save();
};

}  // namespace eng
