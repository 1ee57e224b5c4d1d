#include "engine/core/Prefs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/Log.h"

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
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;  // no file yet: empty store
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    nlohmann::json j = nlohmann::json::parse(ss.str());
    if (!j.is_object()) { error = "the top level is not an object"; return false; }
    for (auto& [k, v] : j.items()) {
      if (!v.is_number_integer()) { error = "key \"" + k + "\" is not an integer"; return false; }
      out[k] = v.get<int>();
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}
}  // namespace

void Prefs::Open(const std::string& file) {
  PrefsState& s = S();
  s.file = file;
  s.values.clear();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  std::string error;
  if (!Load(file, s.values, error)) {
    s.values.clear();
    std::string aside = file + ".damaged";
    std::filesystem::rename(file, aside, ec);
    Log::Error("preferences file " + file + " could not be read (" + error + "); starting with defaults" +
               (ec ? std::string() : ", the damaged file was kept as " + aside));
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
  std::string tmp = s.file + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = f && std::fflush(f) == 0 && ok;
  if (f) ok = ::fsync(fileno(f)) == 0 && ok;
  if (f) ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, s.file, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    Log::Error("preferences could not be written to " + s.file + "; the previous file is unchanged");
  }
}

}  // namespace eng
