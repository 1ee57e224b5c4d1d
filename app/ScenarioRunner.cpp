#include "app/ScenarioRunner.h"

#include "app/Numbers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/HandlerBinding.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/UiDriver.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"
#include "packages/character/Health.h"

namespace app {
namespace {

using nlohmann::json;

// Splits a line into words; double quotes group words and are removed, '#' starts a comment.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
  std::string cur;
  bool inQuotes = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuotes) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) cur += line[++i];
      else if (c == '"') inQuotes = false;
      else cur += c;
    } else if (c == '"') {
      inQuotes = true;
      have = true;
    } else if (c == '#') {
      break;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (have) words.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (inQuotes) { error = "a quoted text is not closed"; return false; }
  if (have) words.push_back(cur);
  return true;
}

// A literal in an expectation: JSON when it parses as JSON, otherwise a plain string.
json ParseLiteral(const std::string& s) {
  try {
    return json::parse(s);
  } catch (...) {
    return s;
  }
}

std::optional<double> AsNumber(const json& j) {
  if (j.is_number()) return j.get<double>();
  if (j.is_boolean()) return j.get<bool>() ? 1.0 : 0.0;
  return std::nullopt;
}

std::string Show(const json& j) { return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump(); }

const char* const kOps[] = {"==", "!=", "<", "<=", ">", ">=", "~="};

// The keywords of WHAT that take one argument.
bool TakesArgument(const std::string& w) { return w == "prefs" || w == "count" || w == "active" || w == "exists"; }

// Walks ".name" and "[i]" steps through a JSON value.
std::optional<json> Navigate(json v, const std::string& path, std::string& error) {
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') { ++i; continue; }
    if (path[i] == '[') {
      size_t close = path.find(']', i);
      long long idx = 0;
      if (close == std::string::npos || !ParseWholeInteger(path.substr(i + 1, close - i - 1), idx)) {
        error = "bad index in '" + path + "'";
        return std::nullopt;
      }
      if (!v.is_array() || idx < 0 || static_cast<size_t>(idx) >= v.size()) {
        error = "index [" + std::to_string(idx) + "] is outside " + (v.is_array() ? "an array of " + std::to_string(v.size()) : "a non-array value");
        return std::nullopt;
      }
      v = json(v[static_cast<size_t>(idx)]);
      i = close + 1;
      continue;
    }
    size_t end = path.find_first_of(".[", i);
    std::string name = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (!v.is_object() || !v.contains(name)) {
      error = "no member '" + name + "'";
      return std::nullopt;
    }
    v = json(v[name]);
    i = end == std::string::npos ? path.size() : end;
  }
  return v;
}

json TransformJson(const eng::Transform& t) {
  auto vec = [](const eng::Vec3& v) { return json{v.x, v.y, v.z}; };
  return {{"position", vec(t.position())},
          {"localPosition", vec(t.localPosition())},
          {"eulerAngles", vec(t.eulerAngles())},
          {"localScale", vec(t.localScale())},
          {"childCount", t.childCount()}};
}

}  // namespace

ScenarioRunner::ScenarioRunner(eng::Engine& engine, float frameDt, std::ostream& out)
    : engine_(engine), frameDt_(frameDt), out_(out) {}

int ScenarioRunner::RunFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    out_ << file << ": cannot open the scenario file\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), file);
}

bool ScenarioRunner::Parse(const std::string& text, std::vector<ScenarioLine>& lines, std::string& error) const {
  struct Arity { const char* name; size_t min, max; };
  static const Arity kCommands[] = {
      {"load", 1, 1}, {"step", 1, 2}, {"seconds", 1, 1}, {"key", 2, 2}, {"press", 1, 1},
      {"click", 1, 1}, {"slider", 2, 2}, {"call", 3, 4}, {"prefs", 1, 3}, {"print", 1, 2},
      {"expect", 3, 4}, {"screenshot", 1, 1}, {"damage", 2, 2}, {"kill", 1, 1}, {"teleport", 4, 4}};
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    ScenarioLine line{number, {}};
    std::string why;
    auto fail = [&](const std::string& m) {
      error = name_ + ":" + std::to_string(number) + ": " + m;
      return false;
    };
    if (!Tokenize(raw, line.words, why)) return fail(why);
    if (line.words.empty()) continue;
    const std::string& cmd = line.words[0];
    const Arity* a = nullptr;
    for (const Arity& k : kCommands) if (cmd == k.name) a = &k;
    if (!a) return fail("unknown command '" + cmd + "'");
    size_t n = line.words.size() - 1;
    if (n < a->min || n > a->max) return fail("'" + cmd + "' takes " + std::to_string(a->min) + (a->max != a->min ? " to " + std::to_string(a->max) : "") + " arguments");
    double d = 0;
    long long i = 0;
    if (cmd == "load" && ParseWholeInteger(line.words[1], i) && i < 0) return fail("load needs a build index or a scene file");
    // Numbers are checked against what the command stores (int frame counts, float amounts).
    auto isFloat = [&](const std::string& w) { return ParseWholeDouble(w, d) && std::isfinite(d) && std::fabs(d) <= FLT_MAX; };
    if (cmd == "step" && (!ParseWholeInteger(line.words[1], i) || i < 0 || i > INT_MAX)) return fail("step needs a frame count");
    if (cmd == "step" && n == 2 && (!isFloat(line.words[2]) || d <= 0)) return fail("step needs a positive frame time");
    if (cmd == "seconds" && (!ParseWholeDouble(line.words[1], d) || d < 0)) return fail("seconds needs a number of seconds");
    if ((cmd == "key" || cmd == "press") && eng::KeyFromName(line.words[1]) == eng::Key::None)
      return fail("unknown key '" + line.words[1] + "'");
    if (cmd == "key" && line.words[2] != "down" && line.words[2] != "up") return fail("key needs down or up");
    if (cmd == "slider" && !isFloat(line.words[2])) return fail("slider needs a number");
    if (cmd == "call" && n == 4 && (!ParseWholeInteger(line.words[4], i) || i < INT_MIN || i > INT_MAX))
      return fail("call's argument must be an integer");
    if (cmd == "damage" && (!isFloat(line.words[2]) || d <= 0)) return fail("damage needs a positive amount");
    if (cmd == "teleport")
      for (size_t k = 2; k <= 4; ++k)
        if (!isFloat(line.words[k])) return fail("teleport needs three coordinates X Y Z");
    if (cmd == "prefs") {
      const std::string& sub = line.words[1];
      bool ok = (sub == "set" && n == 3 && ParseWholeInteger(line.words[3], i)) || (sub == "delete" && n == 2) || (sub == "clear" && n == 1);
      if (!ok) return fail("prefs takes: set KEY INTEGER | delete KEY | clear");
      if (sub == "set" && (i < INT_MIN || i > INT_MAX))
        return fail("a preference is an int (" + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + "), got " + line.words[3]);
    }
    if (cmd == "print" && n == 2 && !TakesArgument(line.words[1])) return fail("print takes one WHAT");
    if (cmd == "expect") {
      size_t whatLen = TakesArgument(line.words[1]) ? 2 : 1;
      if (n != whatLen + 2) return fail("expect takes WHAT OP VALUE");
      const std::string& op = line.words[1 + whatLen];
      bool known = false;
      for (const char* k : kOps) known = known || op == k;
      if (line.words[1] == "log") known = op == "contains" || op == "lacks";
      if (!known) return fail("unknown comparison '" + op + "'" + (line.words[1] == "log" ? " (log takes contains or lacks)" : ""));
    }
    lines.push_back(std::move(line));
  }
  return true;
}

int ScenarioRunner::RunText(const std::string& text, const std::string& name) {
  name_ = name;
  std::vector<ScenarioLine> lines;
  std::string error;
  if (!Parse(text, lines, error)) {
    out_ << error << "\n";
    return 2;
  }
  bool commandFailed = false;
  for (const ScenarioLine& line : lines) {
    if (!Execute(line)) commandFailed = true;
    if (engine_.quitRequested()) break;
  }
  out_ << name_ << ": " << passed_ << " expectations held, " << failed_ << " did not\n";
  return (failed_ > 0 || commandFailed) ? 1 : 0;
}

void ScenarioRunner::Report(const ScenarioLine& line, const std::string& message) const {
  out_ << name_ << ":" << line.number << ": " << message << "\n";
}

void ScenarioRunner::Step(int frames, float dt) {
  for (int f = 0; f < frames && !engine_.quitRequested(); ++f) {
    engine_.Frame(dt);
    for (int k : releaseAfterFrame_) eng::Input::QueueKey(static_cast<eng::Key>(k), false);
    releaseAfterFrame_.clear();
  }
}

bool ScenarioRunner::Click(const std::string& path) {
  eng::Scene* s = engine_.activeScene();
  eng::GameObject* g = s ? s->FindByPath(path) : nullptr;
  if (!g) { out_ << "  no object at '" << path << "'\n"; return false; }
  eng::UiDriver* ui = eng::UiDriver::Get();
  if (!ui) { out_ << "  this build has no interface toolkit to click '" << path << "'\n"; return false; }
  std::optional<eng::Vec2> p = ui->ScreenPointOf(*g);
  if (!p) { out_ << "  '" << path << "' is not a UI element\n"; return false; }
  eng::GameObject* hit = ui->HitTest(*p);
  if (!hit || !(hit == g || hit->transform().IsChildOf(g->transform())))
    out_ << "  '" << path << "' does not take this click: it goes to "
         << (hit ? "'" + hit->Path() + "'" : std::string("nothing")) << "\n";
  eng::Input::QueuePointer({0, eng::PointerPhase::Down, *p});
  eng::Input::QueuePointer({0, eng::PointerPhase::Up, *p});
  return true;
}

// Draws one more frame and writes the screen to `file`. A run that draws nothing gets an
// off-screen surface the first time it asks for a picture.
bool ScenarioRunner::Screenshot(const ScenarioLine& line, const std::string& file) {
  if (!eng::GlDevice::Get() &&
      !eng::GlDevice::Open(eng::RenderMode::Offscreen, engine_.config().windowWidth, engine_.config().windowHeight)) {
    Report(line, "screenshot " + file + ": no drawing device could be opened");
    return false;
  }
  bool written = false;
  eng::RenderSystem::RequestScreenCapture(file, [&written](bool ok) { written = ok; });
  Step(1, frameDt_);
  if (!written) Report(line, "screenshot " + file + " could not be written");
  return written;
}

// The health of the character at `path`: on the object, or the nearest one above it (a hit on
// a limb lands on its character).
eng::Health* ScenarioRunner::HealthAt(const std::string& path) const {
  eng::Scene* s = engine_.activeScene();
  eng::GameObject* g = s ? s->FindByPath(path) : nullptr;
  return g ? g->GetComponentInParent<eng::Health>() : nullptr;
}

// Moves an object as a respawn would: a body is put there with its motion stopped, an agent is
// warped onto the navigation mesh, anything else just gets the new position.
void ScenarioRunner::Teleport(eng::GameObject& g, const eng::Vec3& to) {
  g.transform().SetPosition(to);
  if (auto* body = g.GetComponent<eng::Rigidbody>()) {
    body->MovePosition(to);
    body->SetVelocity(eng::Vec3::Zero());
    body->SetAngularVelocity(eng::Vec3::Zero());
  }
  if (auto* agent = g.GetComponent<eng::NavMeshAgent>()) agent->Warp(to);
  eng::Physics::SyncTransforms();
}

bool ScenarioRunner::Execute(const ScenarioLine& line) {
  const auto& w = line.words;
  const std::string& cmd = w[0];
  try {
    if (cmd == "load") {
      long long index = 0;
      if (ParseWholeInteger(w[1], index)) engine_.LoadSceneNow(static_cast<int>(index));
      else engine_.LoadSceneFileNow(eng::Content::PathOf(w[1]));  // a scene outside the build (test scenes)
    } else if (cmd == "step") {
      Step(std::stoi(w[1]), w.size() > 2 ? std::stof(w[2]) : frameDt_);
    } else if (cmd == "seconds") {
      Step(static_cast<int>(std::ceil(std::stod(w[1]) / frameDt_ - 1e-6)), frameDt_);
    } else if (cmd == "key") {
      eng::Input::QueueKey(eng::KeyFromName(w[1]), w[2] == "down");
    } else if (cmd == "press") {
      eng::Key k = eng::KeyFromName(w[1]);
      eng::Input::QueueKey(k, true);
      releaseAfterFrame_.push_back(static_cast<int>(k));
    } else if (cmd == "click") {
      if (!Click(w[1])) { Report(line, "click " + w[1] + " could not be delivered"); return false; }
    } else if (cmd == "slider") {
      eng::Scene* s = engine_.activeScene();
      eng::GameObject* g = s ? s->FindByPath(w[1]) : nullptr;
      eng::UiDriver* ui = eng::UiDriver::Get();
      if (!g || !ui || !ui->SetSliderValue(*g, std::stof(w[2]))) {
        Report(line, "slider " + w[1] + ": " + (!g ? "no such object" : !ui ? "this build has no interface toolkit" : "no slider on it"));
        return false;
      }
    } else if (cmd == "call") {
      eng::Scene* s = engine_.activeScene();
      eng::GameObject* g = s ? s->FindByPath(w[1]) : nullptr;
      if (!g) { Report(line, "call: no object at '" + w[1] + "'"); return false; }
      eng::HandlerBinding b{eng::Ref<eng::GameObject>(g), w[2], w[3], w.size() > 4 ? std::stoi(w[4]) : 0, w.size() > 4};
      const eng::ClassInfo* info = eng::ClassRegistry::Instance().Find(w[2]);
      const eng::HandlerInfo* h = info ? info->FindHandler(w[3]) : nullptr;
      if (!h) { Report(line, "call: " + w[2] + " has no handler " + w[3]); return false; }
      if (h->takesInt != b.hasArgument) { Report(line, "call: " + w[2] + "." + w[3] + (h->takesInt ? " needs an integer argument" : " takes no argument")); return false; }
      if (!b.Invoke()) { Report(line, "call: the handler could not be reached"); return false; }
    } else if (cmd == "damage" || cmd == "kill") {
      eng::Health* h = HealthAt(w[1]);
      if (!h) { Report(line, cmd + ": no character with health at '" + w[1] + "'"); return false; }
      if (cmd == "kill") h->InstantDeath();
      else h->Damage(std::stof(w[2]));
    } else if (cmd == "teleport") {
      eng::Scene* s = engine_.activeScene();
      eng::GameObject* g = s ? s->FindByPath(w[1]) : nullptr;
      if (!g) { Report(line, "teleport: no object at '" + w[1] + "'"); return false; }
      Teleport(*g, {std::stof(w[2]), std::stof(w[3]), std::stof(w[4])});
    } else if (cmd == "prefs") {
      if (w[1] == "set") eng::Prefs::SetInt(w[2], std::stoi(w[3]));
      else if (w[1] == "delete") eng::Prefs::DeleteKey(w[2]);
      else eng::Prefs::DeleteAll();
    } else if (cmd == "print") {
      std::string error;
      std::vector<std::string> what(w.begin() + 1, w.end());
      std::optional<json> v = Read(what, error);
      Report(line, (w.size() > 2 ? w[1] + " " + w[2] : w[1]) + " = " + (v ? Show(*v) : "(" + error + ")"));
    } else if (cmd == "expect") {
      return Expect(line);
    } else if (cmd == "screenshot") {
      return Screenshot(line, w[1]);
    }
  } catch (const std::exception& e) {
    Report(line, cmd + " failed: " + e.what());
    return false;
  }
  return true;
}

std::optional<json> ScenarioRunner::Read(const std::vector<std::string>& what, std::string& error) const {
  const std::string& w = what[0];
  eng::Scene* s = engine_.activeScene();
  if (w == "scene") return json(s ? s->buildIndex() : -1);
  if (w == "timescale") return json(eng::Time::timeScale());
  if (w == "time") return json(eng::Time::time());
  if (w == "frame") return json(eng::Time::frameCount());
  if (w == "prefs") {
    if (!eng::Prefs::HasKey(what[1])) return json(nullptr);
    return json(eng::Prefs::GetInt(what[1]));
  }
  if (w == "count") return json(s ? s->FindGameObjectsWithTag(what[1]).size() : 0);
  if (w == "exists") return json(s && s->FindByPath(what[1]) != nullptr);
  if (w == "active") {
    eng::GameObject* g = s ? s->FindByPath(what[1]) : nullptr;
    if (!g) { error = "no object at '" + what[1] + "'"; return std::nullopt; }
    return json(g->activeInHierarchy());
  }
  // PATH.COMPONENT.FIELD...
  size_t dot = w.find('.');
  if (dot == std::string::npos) { error = "expected PATH.COMPONENT.FIELD, scene, timescale, time, frame, prefs, count, active, exists or log"; return std::nullopt; }
  std::string path = w.substr(0, dot);
  eng::GameObject* g = s ? s->FindByPath(path) : nullptr;
  if (!g) { error = "no object at '" + path + "'"; return std::nullopt; }
  std::string rest = w.substr(dot + 1);
  size_t dot2 = rest.find_first_of(".[");
  std::string compName = rest.substr(0, dot2);
  std::string fieldPath = dot2 == std::string::npos ? "" : rest.substr(dot2);
  json value;
  if (compName == "Transform") {
    value = TransformJson(g->transform());
  } else if (compName == "GameObject") {
    value = {{"name", g->name}, {"tag", g->tag}, {"layer", g->layer()}, {"activeSelf", g->activeSelf()},
             {"activeInHierarchy", g->activeInHierarchy()}};
  } else {
    eng::Component* c = g->GetComponent(compName);
    if (!c) { error = "'" + path + "' has no " + compName + " component"; return std::nullopt; }
    const eng::ClassInfo* info = eng::ClassRegistry::Instance().Find(std::type_index(typeid(*c)));
    value = json::object();
    for (const eng::FieldInfo* f : info->AllFields()) value[f->name] = f->save(c);
    value["enabled"] = c->enabled();
  }
  return Navigate(value, fieldPath, error);
}

bool ScenarioRunner::Expect(const ScenarioLine& line) {
  const auto& w = line.words;
  size_t whatLen = TakesArgument(w[1]) ? 2 : 1;
  std::vector<std::string> what(w.begin() + 1, w.begin() + 1 + static_cast<long>(whatLen));
  const std::string& op = w[1 + whatLen];
  const std::string& literal = w[2 + whatLen];
  std::string shown = "expect " + what[0] + (whatLen == 2 ? " " + what[1] : "") + " " + op + " " + literal;
  auto fail = [&](const std::string& why) {
    ++failed_;
    Report(line, shown + " failed: " + why);
    return false;
  };

  if (w[1] == "log") {
    bool has = eng::Log::Contains(literal);
    if ((op == "contains") != has) return fail(op == "contains" ? "no log line contains it" : "a log line contains it");
    ++passed_;
    return true;
  }

  std::string error;
  std::optional<json> actual = Read(what, error);
  if (!actual) return fail(error);
  json expected = ParseLiteral(literal);
  std::optional<double> a = AsNumber(*actual), e = AsNumber(expected);
  bool ok = false;
  if (op == "==" || op == "!=") {
    bool eq = (a && e && (actual->is_number() || expected.is_number()) ? *a == *e : *actual == expected);
    if (!eq && actual->is_string() && !expected.is_string()) eq = actual->get<std::string>() == literal;
    ok = (op == "==") == eq;
  } else {
    if (!a || !e) return fail("expected " + Show(expected) + ", actual " + Show(*actual) + " (not numbers)");
    if (op == "<") ok = *a < *e;
    else if (op == "<=") ok = *a <= *e;
    else if (op == ">") ok = *a > *e;
    else if (op == ">=") ok = *a >= *e;
    else if (op == "~=") ok = std::fabs(*a - *e) <= std::max(1e-3, 1e-4 * std::fabs(*e));
  }
  if (!ok) return fail("expected " + op + " " + Show(expected) + ", actual " + Show(*actual));
  ++passed_;
  return true;
}

}  // namespace app
