#pragma once
// Templates: object trees stored as JSON files under content/templates/, loaded once into an
// inactive prototype and copied into the running scene on demand.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace eng {

class GameObject;

class Template {
 public:
  Template(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}
  ~Template();
  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  // The prototype tree, loaded on first use; raises SceneDataError when the file is bad or when
  // the template places itself, directly or through others (the message shows the chain).
  GameObject& Prototype();

 private:
  std::string name_, file_;
  std::vector<std::unique_ptr<GameObject>> tree_;
  bool loading_ = false;  // the prototype is being built (a template reached again is a cycle)
};

// A template named in scene data ("enemies/soldier" for content/templates/enemies/soldier.json).
struct TemplateRef {
  std::string name;
  std::shared_ptr<Template> resolved;

  explicit operator bool() const { return !name.empty(); }
  // The template; raises MissingReferenceError when none is named.
  Template& Get() const;
  static TemplateRef Named(const std::string& name);  // raises SceneDataError when missing
};

// The content folders and the template cache. Content is looked up in each folder in turn
// (the build's baked levels first, then the committed content), so baked files can sit beside
// hand-written ones.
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
  static void ClearCache();
};

template <>
struct FieldCodec<TemplateRef> {
  static void Load(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const TemplateRef& v) { return v ? nlohmann::json(v.name) : nlohmann::json(); }
  static void Copy(TemplateRef& d, const TemplateRef& s, CopyContext&) { d = s; }
};

}  // namespace eng
