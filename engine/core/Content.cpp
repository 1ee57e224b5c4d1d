/*
 * Finds content files in an ordered list of folders and keeps each template it has made, all in
 * one process-wide state. FindTemplate looks up new names through PathOf, so they obey its path
 * and length rules. Changing the folders or clearing the cache drops the templates and raises the
 * generation number.
 */
#include "engine/core/Content.h"

#include <filesystem>
#include <map>

#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace eng {
namespace {
struct ContentState {
  std::vector<std::string> roots{"content"};
  std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
  unsigned long generation = 1;
};
ContentState& S() {
  static ContentState s;
  return s;
}
}  // namespace

void Content::SetRoots(std::vector<std::string> dirs) {
  // The list is never left empty, since PathOf falls back to its last folder.
  if (dirs.empty()) dirs.push_back("content");
  S().roots = std::move(dirs);
  ClearCache();
}

const std::vector<std::string>& Content::Roots() { return S().roots; }

std::string Content::PathOf(const std::string& relative) {
  std::filesystem::path p(relative);
  bool escapes = p.is_absolute();
  // A '..' part is refused even in 'a/../b', which would stay inside; 'a..b' is one ordinary part
  // and passes.
  for (const auto& part : p) escapes = escapes || part == "..";
  if (escapes || relative.empty())
    throw SceneDataError("content name '" + relative + "' must be a relative path inside the content folder");
  if (relative.size() > kMaxContentName)
    throw SceneDataError("content name '" + relative.substr(0, 40) + "...' is longer than " +
                         std::to_string(kMaxContentName) + " characters");
  for (const std::string& root : S().roots) {
    std::filesystem::path candidate = std::filesystem::path(root) / p;
    std::error_code ec;  // a name the file system refuses is a missing file, never an exception
    if (std::filesystem::exists(candidate, ec)) return candidate.string();
  }
  return (std::filesystem::path(S().roots.back()) / p).string();
}

std::shared_ptr<Template> Content::FindTemplate(const std::string& name) {
  auto it = S().templates.find(name);
  if (it != S().templates.end()) return it->second;
  std::string file = PathOf("templates/" + name + ".json");
  std::error_code ec;
  // A missing template is not remembered, so a file added later is found by the next call.
  if (!std::filesystem::exists(file, ec)) return nullptr;
  auto t = std::make_shared<Template>(name, file);
  S().templates.emplace(name, t);
  return t;
}

void Content::ClearCache() {
  // Holders of a template's shared_ptr keep it alive; only the cache's own share goes.
  S().templates.clear();
  ++S().generation;
}

unsigned long Content::Generation() { return S().generation; }

}  // namespace eng
