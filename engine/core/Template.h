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

template <>
struct FieldCodec<TemplateRef> {
  static void Load(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const TemplateRef& v) { return v ? nlohmann::json(v.name) : nlohmann::json(); }
  static void Copy(TemplateRef& d, const TemplateRef& s, CopyContext&) { d = s; }
};

}  // namespace eng
