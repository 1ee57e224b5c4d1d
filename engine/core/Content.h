#pragma once
// The content folders and the template cache. Content is looked up in each folder in turn
// (the build's baked levels first, then the committed content), so baked files can sit beside
// hand-written ones.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Template;

class Content {
 public:
  // The longest content name (relative path) accepted, in characters.
  static constexpr size_t kMaxContentName = 200;
  static void SetRoots(std::vector<std::string> dirs);
  static const std::vector<std::string>& Roots();
  // Path of a content file named relative to the content folders: the first folder that has
  // it, else the last folder. Raises SceneDataError for names that leave the folders.
  static std::string PathOf(const std::string& relative);
  static std::shared_ptr<Template> FindTemplate(const std::string& name);  // nullptr when missing
  // Forgets what was read from the folders (their files changed).
  static void ClearCache();
  // Counts the changes of folders and ClearCache calls: a table read from content is kept
  // while this stays the same, so that reading it again touches no file.
  static unsigned long Generation();
};

}  // namespace eng
