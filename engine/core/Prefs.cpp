#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace eng {
namespace {
struct PrefsState {
  std::string file;
  std::map<std::string, int, std::less<>> values;
};
PrefsState& S() {
  static PrefsState s;
  return s;
}

bool Load(const std::string& file, std::map<std::string, int, std::less<>>& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;  // no file yet: empty store
  try {
    nlohmann::json j = ReadJsonText(file);
    if (!j.is_object()) {
      error = "the top level is not an object";
      return false;
    }
    for (auto& [k, v] : j.items()) {
      if (!v.is_number_integer()) {
        error = "key \"" + k + "\" is not an integer";
        return false;
      }
      if (!IsStorableInt(v)) {
        error = "key \"" + k + "\" holds " + ShortDump(v) + ", which does not fit an int";
        return false;
      }
      out[k] = v.get<int>();
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

// Temporary files are "prefs.json.tmp-XXXXXX" beside the file; one left by a killed run is
// removed when the store opens.
std::string TempPrefix(const std::string& file) { return std::filesystem::path(file).filename().string() + ".tmp-"; }

void RemoveStaleTemps(const std::string& file) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::path(file).parent_path();
  if (dir.empty()) dir = ".";
  std::string prefix = TempPrefix(file);
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) ::unlink(e.path().c_str());
  }
}

// Moves a damaged file aside without replacing one kept before: "prefs.json.damaged", then
// "prefs.json.damaged-2", "-3", ... A hard link never replaces its target, so two runs cannot
// pick the same name. Returns the name used, or "" when the file could not be moved.
std::string KeepDamaged(const std::string& file) {
  for (int n = 1; n <= 1000; ++n) {
    std::string aside = file + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (::link(file.c_str(), aside.c_str()) == 0) {
      ::unlink(file.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    // A folder without hard links: a free name, then a plain rename.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    return ::rename(file.c_str(), aside.c_str()) == 0 ? aside : std::string();
  }
  return std::string();
}
}  // namespace

void Prefs::Open(const std::string& file) {
  PrefsState& s = S();
  s.file = file;
  s.values.clear();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  RemoveStaleTemps(file);
  std::string error;
  if (!Load(file, s.values, error)) {
    s.values.clear();
    std::string aside = KeepDamaged(file);
    Log::Error("preferences file " + file + " could not be read (" + error + "); starting with defaults" +
               (aside.empty() ? std::string() : ", the damaged file was kept as " + aside));
  }
}

void Prefs::CloseInMemory() {
  S().file.clear();
  S().values.clear();
}

const std::string& Prefs::FilePath() { return S().file; }

bool Prefs::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

int Prefs::GetInt(std::string_view key, int defaultValue) {
  auto it = S().values.find(key);
  return it == S().values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
  auto it = S().values.find(key);
  if (it != S().values.end() && it->second == value) return;
  S().values[std::string(key)] = value;
  Save();
}

void Prefs::DeleteKey(std::string_view key) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return;
  S().values.erase(it);
  Save();
}

void Prefs::DeleteAll() {
  S().values.clear();
  Save();
}

const std::map<std::string, int, std::less<>>& Prefs::All() { return S().values; }

void Prefs::Save() {
  PrefsState& s = S();
  if (s.file.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : s.values) j[k] = v;
  std::string text = j.dump(2) + "\n";
  // The file is replaced whole and flushed; the first step that fails says why (a full disk, a
  // read-only folder).
  std::string failure = WriteFileAtomically(s.file, text, AtomicWrite{TempPrefix(s.file), 0, true});
  if (failure.empty()) platform::DataDirChanged();
  else
    Log::Error("preferences could not be written to " + s.file + " (" + failure + "); the previous file is unchanged");
}

}  // namespace eng
