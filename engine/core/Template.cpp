#include "engine/core/Template.h"

#include <filesystem>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectFactory.h"

namespace eng {
namespace {
struct ContentState {
  std::vector<std::string> roots{"content"};
  std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
};
ContentState& S() {
  static ContentState s;
  return s;
}
}  // namespace

Template::~Template() = default;

namespace {

// The templates whose prototypes are being built, outermost first.
std::vector<const Template*>& LoadingChain() {
  static std::vector<const Template*> chain;
  return chain;
}

}  // namespace

GameObject& Template::Prototype() {
  if (!tree_.empty()) return *tree_.front();
  std::vector<const Template*>& chain = LoadingChain();
  if (loading_ || chain.size() >= static_cast<size_t>(kMaxTemplateChain)) {
    std::string shown;
    for (const Template* t : chain) shown += t->name() + " -> ";
    shown += name_;
    throw SceneDataError(file_ + ": " + (loading_ ? "the template places itself: " : "templates place each other more than " +
                                         std::to_string(kMaxTemplateChain) + " deep: ") + shown);
  }
  loading_ = true;
  chain.push_back(this);
  try {
    tree_ = ObjectFactory::LoadTree(ObjectFactory::ReadJsonFile(file_), file_);
  } catch (...) {
    loading_ = false;
    chain.pop_back();
    throw;
  }
  loading_ = false;
  chain.pop_back();
  return *tree_.front();
}

Template& TemplateRef::Get() const {
  if (!resolved) {
    if (name.empty()) throw MissingReferenceError("no template is set");
    const_cast<TemplateRef*>(this)->resolved = Content::FindTemplate(name);
    if (!resolved) throw MissingReferenceError("template '" + name + "' does not exist");
  }
  return *resolved;
}

TemplateRef TemplateRef::Named(const std::string& name) {
  TemplateRef r;
  r.name = name;
  r.resolved = Content::FindTemplate(name);
  if (!r.resolved) throw SceneDataError("template '" + name + "' does not exist (looked for " +
                                        Content::PathOf("templates/" + name + ".json") + ")");
  return r;
}

void Content::SetRoots(std::vector<std::string> dirs) {
  if (dirs.empty()) dirs.push_back("content");
  S().roots = std::move(dirs);
  S().templates.clear();
}

const std::vector<std::string>& Content::Roots() { return S().roots; }

std::string Content::PathOf(const std::string& relative) {
  std::filesystem::path p(relative);
  bool escapes = p.is_absolute();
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
  if (!std::filesystem::exists(file, ec)) return nullptr;
  auto t = std::make_shared<Template>(name, file);
  S().templates.emplace(name, t);
  return t;
}

void Content::ClearCache() { S().templates.clear(); }

void FieldCodec<TemplateRef>::Load(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) { v = TemplateRef{}; return; }
  if (!j.is_string()) ctx.Fail("expected a template name, got " + eng::ShortDump(j));
  try {
    v = TemplateRef::Named(j.get<std::string>());
  } catch (const SceneDataError& e) {
    ctx.Fail(e.what());
  }
}

}  // namespace eng
