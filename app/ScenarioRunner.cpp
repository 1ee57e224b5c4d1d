/*
 * Runs a line-based test language against a live engine. RunText parses the whole text first, so a
 * syntax error on the last line stops the script before its first command acts; then Execute finds
 * each line's row in FindCommand's table and calls its action. Key and click commands only queue
 * input, so a script needs a step before it can expect their effect. Print, remember and expect
 * share Read, which turns a WHAT into a JSON value. The exit code is 0 when all went well, 1 when
 * a line failed and 2 when the text could not be read or parsed.
 */
#include "app/ScenarioRunner.h"

#include "app/Numbers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

#include "engine/core/Content.h"
#include "engine/core/ContentFile.h"
#include "engine/core/Engine.h"
#include "engine/core/HandlerBinding.h"
#include "engine/core/Input.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Registry.h"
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
  // The flag have says that a word has begun, even while cur is empty. Without it the quoted text
  // "" would be lost instead of giving an empty word.
  bool inQuotes = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuotes) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) cur += line[++i];
      else if (c == '"') inQuotes = false;
      else cur += c;
    } else if (c == '"') {
      // Quotes may open in the middle of a word: a"b c"d gives the single word ab cd.
      inQuotes = true;
      have = true;
    } else if (c == '#') {
      // A comment may also start right after a word: step#5 leaves the word step, which is added
      // after the loop.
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
  if (inQuotes) {
    error = "a quoted text is not closed";
    return false;
  }
  if (have) words.push_back(cur);
  return true;
}

// A literal in an expectation: JSON when it parses as JSON, otherwise a plain string.
json ParseLiteral(const std::string& s) {
  // The words 3, true, null and [1,2] become JSON values of their own types, while Player does not
  // parse and stays text.
  try {
    return json::parse(s);
  } catch (...) { return s; }
}

// Booleans count as 1 and 0, so they can be compared with numbers. Text gives nothing, even when
// it consists of digits.
std::optional<double> AsNumber(const json& j) {
  if (j.is_number()) return j.get<double>();
  if (j.is_boolean()) return j.get<bool>() ? 1.0 : 0.0;
  return std::nullopt;
}

// Strings are shown in quotes so that a message tells the text "1" from the number 1.
std::string Show(const json& j) { return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump(); }

// CheckExpect accepts these, and Expect needs a branch for each one: an operator added only here
// would parse and then fail each time. The log comparisons are kept apart from this list.
const char* const kOps[] = {"==", "!=", "<", "<=", ">", ">=", "~="};

// The keywords of WHAT that take one argument.
bool TakesArgument(const std::string& w) { return w == "prefs" || w == "count" || w == "active" || w == "exists"; }

// Walks ".name" and "[i]" steps through a JSON value.
std::optional<json> Navigate(json v, const std::string& path, std::string& error) {
  // For ".position[1]" the dot is skipped, "position" picks the member, and "[1]" picks its second
  // element. An empty path returns the value unchanged.
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      size_t close = path.find(']', i);
      long long idx = 0;
      if (close == std::string::npos || !ParseWholeInteger(path.substr(i + 1, close - i - 1), idx)) {
        error = "bad index in '" + path + "'";
        return std::nullopt;
      }
      // The type is tested first, so the size is asked only of an array, and a negative index is
      // refused before the cast to size_t.
      if (!v.is_array() || idx < 0 || static_cast<size_t>(idx) >= v.size()) {
        error = "index [" + std::to_string(idx) + "] is outside " +
                (v.is_array() ? "an array of " + std::to_string(v.size()) : "a non-array value");
        return std::nullopt;
      }
      v = json(v[static_cast<size_t>(idx)]);
      i = close + 1;
      continue;
    }
    size_t end = path.find_first_of(".[", i);
    std::string name = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
    // The member must exist before it is read below, because operator[] on a non-const JSON object
    // would add a missing name as null.
    if (!v.is_object() || !v.contains(name)) {
      error = "no member '" + name + "'";
      return std::nullopt;
    }
    v = json(v[name]);
    i = end == std::string::npos ? path.size() : end;
  }
  return v;
}

// Vectors become arrays of three numbers, so a script reads the height as Transform.position[1]; a
// step such as .y finds no member.
json TransformJson(const eng::Transform& t) {
  auto vec = [](const eng::Vec3& v) { return json{v.x, v.y, v.z}; };
  return {{"position", vec(t.position())},
          {"localPosition", vec(t.localPosition())},
          {"eulerAngles", vec(t.eulerAngles())},
          {"localScale", vec(t.localScale())},
          {"childCount", t.childCount()}};
}

// The syntax checks of the commands' arguments: `w` is the whole line, the command first; each
// returns what is wrong, or nothing. The argument count is already checked.
using Words = std::vector<std::string>;

// A number the command stores as a float: finite and within float range.
bool IsFloat(const std::string& word, double& d) {
  // The range test matters because the actions convert the same word with std::stof, which throws
  // on a value too large for a float.
  return ParseWholeDouble(word, d) && std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}
// ParseWholeInteger yields a long long, while the actions use std::stoi, which throws outside this
// range.
bool IsInt(long long i) { return i >= INT_MIN && i <= INT_MAX; }

std::string CheckLoad(const Words& w) {
  long long i = 0;
  // A word that is not an integer passes, since it is taken as a scene file; whether that file
  // exists shows only when the line runs.
  return ParseWholeInteger(w[1], i) && i < 0 ? "load needs a build index or a scene file" : "";
}

std::string CheckStep(const Words& w) {
  long long i = 0;
  double d = 0;
  // Zero frames are valid and do nothing. The upper limit is that of the int passed to Step.
  if (!ParseWholeInteger(w[1], i) || i < 0 || i > INT_MAX) return "step needs a frame count";
  if (w.size() == 3 && (!IsFloat(w[2], d) || d <= 0)) return "step needs a positive frame time";
  return "";
}

std::string CheckSeconds(const Words& w) {
  double d = 0;
  return !ParseWholeDouble(w[1], d) || d < 0 ? "seconds needs a number of seconds" : "";
}

std::string CheckPress(const Words& w) {
  return eng::KeyFromName(w[1]) == eng::Key::None ? "unknown key '" + w[1] + "'" : "";
}

std::string CheckKey(const Words& w) {
  // The key name is checked first, so a line with two mistakes reports the unknown key.
  if (std::string why = CheckPress(w); !why.empty()) return why;
  return w[2] != "down" && w[2] != "up" ? "key needs down or up" : "";
}

std::string CheckSlider(const Words& w) {
  double d = 0;
  return !IsFloat(w[2], d) ? "slider needs a number" : "";
}

std::string CheckCall(const Words& w) {
  long long i = 0;
  // The integer is optional here, because only the handler, looked up when the line runs, tells
  // whether it takes one.
  return w.size() == 5 && (!ParseWholeInteger(w[4], i) || !IsInt(i)) ? "call's argument must be an integer" : "";
}

std::string CheckPrefs(const Words& w) {
  size_t n = w.size() - 1;
  const std::string& sub = w[1];
  long long i = 0;
  // The count is tested before w[3] is read, so a short line never indexes past its end. A whole
  // number outside the int range passes this test and gets its own message below.
  bool ok = (sub == "set" && n == 3 && ParseWholeInteger(w[3], i)) || (sub == "delete" && n == 2) ||
            (sub == "clear" && n == 1);
  if (!ok) return "prefs takes: set KEY INTEGER | delete KEY | clear";
  if (sub == "set" && !IsInt(i))
    return "a preference is an int (" + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + "), got " + w[3];
  return "";
}

std::string CheckPrint(const Words& w) { return w.size() == 3 && !TakesArgument(w[1]) ? "print takes one WHAT" : ""; }

std::string CheckRemember(const Words& w) {
  return w.size() == 4 && !TakesArgument(w[2]) ? "remember takes NAME and one WHAT" : "";
}

std::string CheckExpect(const Words& w) {
  // The length of WHAT fixes where the operator stands. "expect count Enemy == 3" has four
  // arguments, 2 + 2, with the operator at w[3]; "expect scene == 1" has three, with it at w[2].
  size_t whatLen = TakesArgument(w[1]) ? 2 : 1;
  if (w.size() - 1 != whatLen + 2) return "expect takes WHAT OP VALUE";
  const std::string& op = w[1 + whatLen];
  bool known = false;
  for (const char* k : kOps) known = known || op == k;
  // Log replaces the usual operators instead of adding to them, so "expect log == x" is refused.
  if (w[1] == "log") known = op == "contains" || op == "lacks";
  if (!known) return "unknown comparison '" + op + "'" + (w[1] == "log" ? " (log takes contains or lacks)" : "");
  return "";
}

std::string CheckDamage(const Words& w) {
  double d = 0;
  return !IsFloat(w[2], d) || d <= 0 ? "damage needs a positive amount" : "";
}

std::string CheckTeleport(const Words& w) {
  double d = 0;
  // X, Y and Z stand at words 2 to 4, after the command and the object's path.
  for (size_t k = 2; k <= 4; ++k)
    if (!IsFloat(w[k], d)) return "teleport needs three coordinates X Y Z";
  if (w.size() > 5 && !IsFloat(w[5], d)) return "teleport takes a heading in degrees after X Y Z";
  return "";
}

}  // namespace

// Argument counts leave out the command word itself. The check runs while parsing and sees only
// the words; the action runs later, with the engine, and its false makes the script's exit code 1.
struct ScenarioRunner::Command {
  const char* name;
  size_t minArgs, maxArgs;
  std::string (*check)(const Words& words);                       // null when any arguments will do
  bool (*run)(ScenarioRunner& runner, const ScenarioLine& line);  // false when it could not be carried out
};

// The language, one row a command; a command's action may throw (a number out of range), which
// Execute reports as the command failing. It is long because it is the whole table: each row
// is a command's name, argument range, check and action, and a command is added as one row.
const ScenarioRunner::Command* ScenarioRunner::FindCommand(const std::string& name) {
  using Line = const ScenarioLine&;
  // Built once and kept for the life of the program, so the returned pointers stay valid. The
  // lambdas capture nothing, as function pointers require, and get their state through the runner.
  static const Command kCommands[] = {
      {"load", 1, 1, CheckLoad,
       [](ScenarioRunner& r, Line l) {
         long long index = 0;
         if (ParseWholeInteger(l.words[1], index)) r.engine_.LoadSceneNow(static_cast<int>(index));
         else r.engine_.LoadSceneFileNow(eng::Content::PathOf(l.words[1]));  // a scene outside the build (test scenes)
         return true;
       }},
      {"step", 1, 2, CheckStep,
       [](ScenarioRunner& r, Line l) {
         r.Step(std::stoi(l.words[1]), l.words.size() > 2 ? std::stof(l.words[2]) : r.frameDt_);
         return true;
       }},
      {"seconds", 1, 1, CheckSeconds,
       [](ScenarioRunner& r, Line l) {
         // Rounds up to whole frames: with a frame time of 0.25, 1.1 seconds gives 4.4 and so 5
         // frames. The small subtraction keeps a quotient that rounding left a hair above a whole
         // number from costing one more frame; 0 seconds runs none.
         r.Step(static_cast<int>(std::ceil(std::stod(l.words[1]) / r.frameDt_ - 1e-6)), r.frameDt_);
         return true;
       }},
      {"key", 2, 2, CheckKey,
       [](ScenarioRunner&, Line l) {
         // The key stays down until the script queues its up; only press arranges the release
         // itself.
         eng::Input::QueueKey(eng::KeyFromName(l.words[1]), l.words[2] == "down");
         return true;
       }},
      {"press", 1, 1, CheckPress,
       [](ScenarioRunner& r, Line l) {
         eng::Key k = eng::KeyFromName(l.words[1]);
         eng::Input::QueueKey(k, true);
         // The release waits for Step to send it after the next frame, so that frame sees the key
         // held.
         r.releaseAfterFrame_.push_back(static_cast<int>(k));
         return true;
       }},
      {"click", 1, 1, nullptr,
       [](ScenarioRunner& r, Line l) {
         // Click has already written the reason; the report adds the script's name and line
         // number.
         if (r.Click(l.words[1])) return true;
         r.Report(l, "click " + l.words[1] + " could not be delivered");
         return false;
       }},
      {"slider", 2, 2, CheckSlider, [](ScenarioRunner& r, Line l) { return r.Slider(l); }},
      {"call", 3, 4, CheckCall, [](ScenarioRunner& r, Line l) { return r.Call(l); }},
      {"prefs", 1, 3, CheckPrefs,
       [](ScenarioRunner&, Line l) {
         const auto& w = l.words;
         if (w[1] == "set") eng::Prefs::SetInt(w[2], std::stoi(w[3]));
         else if (w[1] == "delete") eng::Prefs::DeleteKey(w[2]);
         else eng::Prefs::DeleteAll();
         return true;
       }},
      {"remember", 2, 3, CheckRemember,
       [](ScenarioRunner& r, Line l) {
         std::string error;
         std::vector<std::string> what(l.words.begin() + 2, l.words.end());
         std::optional<json> v = r.Read(what, error);
         if (!v) {
           r.Report(l, "remember: " + error);
           return false;
         }
         // Stores the value as it is now, for a later expect to use as $NAME. Remembering under
         // the same name again replaces it.
         r.remembered_[l.words[1]] = *v;
         return true;
       }},
      {"print", 1, 2, CheckPrint,
       [](ScenarioRunner& r, Line l) {
         const auto& w = l.words;
         std::string error;
         std::vector<std::string> what(w.begin() + 1, w.end());
         std::optional<json> v = r.Read(what, error);
         // A value that cannot be read is printed as its error in parentheses, and the line still
         // counts as carried out.
         r.Report(l, (w.size() > 2 ? w[1] + " " + w[2] : w[1]) + " = " + (v ? Show(*v) : "(" + error + ")"));
         return true;
       }},
      {"expect", 3, 4, CheckExpect, [](ScenarioRunner& r, Line l) { return r.Expect(l); }},
      {"screenshot", 1, 1, nullptr, [](ScenarioRunner& r, Line l) { return r.Screenshot(l, l.words[1]); }},
      {"damage", 2, 2, CheckDamage,
       [](ScenarioRunner& r, Line l) {
         character::Health* h = r.HealthAt(l.words[1]);
         if (!h) r.Report(l, "damage: no character with health at '" + l.words[1] + "'");
         else h->Damage(std::stof(l.words[2]));
         return h != nullptr;
       }},
      {"kill", 1, 1, nullptr,
       [](ScenarioRunner& r, Line l) {
         character::Health* h = r.HealthAt(l.words[1]);
         if (!h) r.Report(l, "kill: no character with health at '" + l.words[1] + "'");
         else h->InstantDeath();
         return h != nullptr;
       }},
      {"teleport", 4, 5, CheckTeleport,
       [](ScenarioRunner& r, Line l) {
         const auto& w = l.words;
         eng::Scene* s = r.engine_.activeScene();
         eng::GameObject* g = s ? s->FindByPath(w[1]) : nullptr;
         if (!g) {
           r.Report(l, "teleport: no object at '" + w[1] + "'");
           return false;
         }
         // Left empty when no heading is given, which makes Teleport keep the object's rotation.
         std::optional<float> heading;
         if (w.size() > 5) heading = std::stof(w[5]);
         Teleport(*g, {std::stof(w[2]), std::stof(w[3]), std::stof(w[4])}, heading);
         return true;
       }},
  };
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

ScenarioRunner::ScenarioRunner(eng::Engine& engine, float frameDt, std::ostream& out)
    : engine_(engine), frameDt_(frameDt), out_(out) {}

// Returns 2 for an unreadable file, the same code RunText gives for a syntax error.
int ScenarioRunner::RunFile(const std::string& file) {
  std::string text, error;
  if (!eng::ReadContentFile(file, eng::kMaxJsonFileBytes, text, error)) {
    out_ << error << "\n";
    return 2;
  }
  return RunText(text, file);
}

bool ScenarioRunner::Parse(const std::string& text, std::vector<ScenarioLine>& lines, std::string& error) const {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // file.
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
    const Command* c = FindCommand(cmd);
    if (!c) return fail("unknown command '" + cmd + "'");
    size_t n = line.words.size() - 1;
    // This comes before the check, because the checks index the words without testing that they
    // exist.
    if (n < c->minArgs || n > c->maxArgs)
      return fail("'" + cmd + "' takes " + std::to_string(c->minArgs) +
                  (c->maxArgs != c->minArgs ? " to " + std::to_string(c->maxArgs) : "") + " arguments");
    // The variable why is empty at this point, so a command without a check passes the test below.
    if (c->check) why = c->check(line.words);
    if (!why.empty()) return fail(why);
    lines.push_back(std::move(line));
  }
  return true;
}

int ScenarioRunner::RunText(const std::string& text, const std::string& name) {
  // Set before parsing, since Parse puts the name into its error messages.
  name_ = name;
  std::vector<ScenarioLine> lines;
  std::string error;
  if (!Parse(text, lines, error)) {
    out_ << error << "\n";
    return 2;
  }
  bool commandFailed = false;
  for (const ScenarioLine& line : lines) {
    // A failed line does not stop the script: the later lines still run, so one run can report
    // several failures. Only a quit request ends it early, and the lines left over do not count as
    // failed.
    if (!Execute(line)) commandFailed = true;
    if (engine_.quitRequested()) break;
  }
  out_ << name_ << ": " << passed_ << " expectations held, " << failed_ << " did not\n";
  // The second flag covers commands such as click or load that fail without being an expectation.
  return (failed_ > 0 || commandFailed) ? 1 : 0;
}

void ScenarioRunner::Report(const ScenarioLine& line, const std::string& message) const {
  out_ << name_ << ":" << line.number << ": " << message << "\n";
}

void ScenarioRunner::Step(int frames, float dt) {
  // The quit request is tested before each frame, so none is run once it is set. With zero frames
  // the pending key releases stay pending.
  for (int f = 0; f < frames && !engine_.quitRequested(); ++f) {
    engine_.Frame(dt);
    // Queued after the frame, so a pressed key goes up in the next one. The list is then cleared
    // so that each press is released once.
    for (int k : releaseAfterFrame_) eng::Input::QueueKey(static_cast<eng::Key>(k), false);
    releaseAfterFrame_.clear();
  }
}

bool ScenarioRunner::Click(const std::string& path) {
  // With no active scene the object counts as not found, so a click before a scene is loaded fails
  // with a message.
  eng::Scene* s = engine_.activeScene();
  eng::GameObject* g = s ? s->FindByPath(path) : nullptr;
  if (!g) {
    out_ << "  no object at '" << path << "'\n";
    return false;
  }
  eng::UiDriver* ui = eng::UiDriver::Get();
  if (!ui) {
    out_ << "  this build has no interface toolkit to click '" << path << "'\n";
    return false;
  }
  std::optional<eng::Vec2> p = ui->ScreenPointOf(*g);
  if (!p) {
    out_ << "  '" << path << "' is not a UI element\n";
    return false;
  }
  eng::GameObject* hit = ui->HitTest(*p);
  // Another element on top, or none at all, only produces a note: the click is still sent to that
  // point, as a player's would be. A hit on a child, such as a button's label, counts as the
  // element itself.
  if (!hit || !(hit == g || hit->transform().IsChildOf(g->transform())))
    out_ << "  '" << path << "' does not take this click: it goes to "
         << (hit ? "'" + hit->Path() + "'" : std::string("nothing")) << "\n";
  // Down and up are queued together, with no frame between them.
  eng::Input::QueuePointer({0, eng::PointerPhase::Down, *p});
  eng::Input::QueuePointer({0, eng::PointerPhase::Up, *p});
  return true;
}

// Draws one more frame and writes the screen to `name`, a path relative to the data folder (so
// pictures never land in whatever folder the run was started from). A run that draws nothing
// gets an off-screen surface for the picture and closes it again afterwards: the frames after
// it run with the null back end, as those before did (drawing them would only cost time, a lot
// of it with a software rasteriser under an emulator). A run with a window keeps it.
bool ScenarioRunner::Screenshot(const ScenarioLine& line, const std::string& name) {
  const std::string file = (std::filesystem::path(engine_.dataPath()) / name).string();
  // Remembers whether the device was opened for this picture, so that only then is it closed
  // below.
  const bool opened = !eng::GlDevice::Get();
  if (opened &&
      !eng::GlDevice::Open(eng::RenderMode::Offscreen, engine_.config().windowWidth, engine_.config().windowHeight)) {
    Report(line, "screenshot " + file + ": no drawing device could be opened");
    return false;
  }
  bool written = false;
  // The request must come before the frame that draws the picture. The flag starts false, so a
  // capture that has not reported success by the end of that frame counts as failed.
  eng::RenderSystem::RequestScreenCapture(file, [&written](bool ok) { written = ok; });
  // This is a full game frame: time moves on by frameDt_, and keys from earlier press commands are
  // released after it.
  Step(1, frameDt_);
  if (opened) eng::GlDevice::Close();
  if (!written) Report(line, "screenshot " + file + " could not be written");
  return written;
}

// The health of the character at `path`: on the object, or the nearest one above it (a hit on
// a limb lands on its character).
character::Health* ScenarioRunner::HealthAt(const std::string& path) const {
  eng::Scene* s = engine_.activeScene();
  eng::GameObject* g = s ? s->FindByPath(path) : nullptr;
  return g ? g->GetComponentInParent<character::Health>() : nullptr;
}

// Moves an object as a respawn would: a body is put there with its motion stopped, an agent is
// warped onto the navigation mesh, anything else just gets the new position.
void ScenarioRunner::Teleport(eng::GameObject& g, const eng::Vec3& to, std::optional<float> heading) {
  g.transform().SetPosition(to);
  // A heading sets the turn about the vertical axis and makes the other two angles zero.
  if (heading) g.transform().SetRotation(eng::Quat::Euler(0, *heading, 0));
  if (auto* body = g.GetComponent<eng::Rigidbody>()) {
    // The body gets the same pose as the transform, and its speeds are cleared so that earlier
    // motion does not carry it away from the new place.
    body->MovePosition(to);
    if (heading) body->MoveRotation(eng::Quat::Euler(0, *heading, 0));
    body->SetVelocity(eng::Vec3::Zero());
    body->SetAngularVelocity(eng::Vec3::Zero());
  }
  if (auto* agent = g.GetComponent<eng::NavMeshAgent>()) agent->Warp(to);
  // Comes last, once the transform, body and agent have been moved, so that physics takes over the
  // final pose.
  eng::Physics::SyncTransforms();
}

bool ScenarioRunner::Execute(const ScenarioLine& line) {
  const Command* c = FindCommand(line.words[0]);  // Parse let only known commands through
  // An exception becomes a failed line, and RunText goes on with the next one.
  try {
    return c->run(*this, line);
  } catch (const std::exception& e) {
    Report(line, line.words[0] + " failed: " + e.what());
    return false;
  }
}

bool ScenarioRunner::Slider(const ScenarioLine& line) {
  const auto& w = line.words;
  eng::Scene* s = engine_.activeScene();
  eng::GameObject* g = s ? s->FindByPath(w[1]) : nullptr;
  eng::UiDriver* ui = eng::UiDriver::Get();
  // The conditions run from left to right, and the message below tests them in the same order, so
  // it names the first that failed.
  if (g && ui && ui->SetSliderValue(*g, std::stof(w[2]))) return true;
  Report(line, "slider " + w[1] + ": " +
                   (!g    ? "no such object"
                    : !ui ? "this build has no interface toolkit"
                          : "no slider on it"));
  return false;
}

// Invokes a handler as a button bound to it would, with the optional integer argument.
bool ScenarioRunner::Call(const ScenarioLine& line) {
  const auto& w = line.words;
  eng::Scene* s = engine_.activeScene();
  eng::GameObject* g = s ? s->FindByPath(w[1]) : nullptr;
  if (!g) {
    Report(line, "call: no object at '" + w[1] + "'");
    return false;
  }
  // The last field records whether an argument was given, because the 0 filled in for a missing
  // one looks like a real 0.
  eng::HandlerBinding b{eng::Ref<eng::GameObject>(g), w[2], w[3], w.size() > 4 ? std::stoi(w[4]) : 0, w.size() > 4};
  // The handler is looked up by name before the call, so a wrong class or handler name gets its
  // own message.
  const eng::ClassInfo* info = eng::ClassRegistry::Instance().Find(w[2]);
  const eng::HandlerInfo* h = info ? info->FindHandler(w[3]) : nullptr;
  if (!h) {
    Report(line, "call: " + w[2] + " has no handler " + w[3]);
    return false;
  }
  // A mismatch is refused both ways: a missing integer and one that the handler does not take.
  if (h->takesInt != b.hasArgument) {
    Report(line, "call: " + w[2] + "." + w[3] + (h->takesInt ? " needs an integer argument" : " takes no argument"));
    return false;
  }
  if (!b.Invoke()) {
    Report(line, "call: the handler could not be reached");
    return false;
  }
  return true;
}

std::optional<json> ScenarioRunner::Read(const std::vector<std::string>& what, std::string& error) const {
  const std::string& w = what[0];
  eng::Scene* s = engine_.activeScene();
  // These keywords are tried before object paths. Without a scene the index is -1, a count is 0
  // and exists is false, so such expectations can be written before a scene is loaded.
  if (w == "scene") return json(s ? s->buildIndex() : -1);
  if (w == "timescale") return json(eng::Time::timeScale());
  if (w == "time") return json(eng::Time::time());
  if (w == "frame") return json(eng::Time::frameCount());
  if (w == "prefs") {
    // A missing key reads as null rather than 0, so "expect prefs KEY == null" holds only while it
    // is not set.
    if (!eng::Prefs::HasKey(what[1])) return json(nullptr);
    return json(eng::Prefs::GetInt(what[1]));
  }
  if (w == "count") return json(s ? s->FindGameObjectsWithTag(what[1]).size() : 0);
  if (w == "exists") return json(s && s->FindByPath(what[1]) != nullptr);
  if (w == "active") {
    eng::GameObject* g = s ? s->FindByPath(what[1]) : nullptr;
    // A missing object is an error here, not false, so a mistyped path cannot satisfy "== false";
    // exists is the question for that.
    if (!g) {
      error = "no object at '" + what[1] + "'";
      return std::nullopt;
    }
    return json(g->activeInHierarchy());
  }
  // PATH.COMPONENT.FIELD...
  size_t dot = w.find('.');
  if (dot == std::string::npos) {
    error = "expected PATH.COMPONENT.FIELD, scene, timescale, time, frame, prefs, count, active, exists or log";
    return std::nullopt;
  }
  // The path ends at the first dot, so slashes may occur in it but a dot may not.
  std::string path = w.substr(0, dot);
  eng::GameObject* g = s ? s->FindByPath(path) : nullptr;
  if (!g) {
    error = "no object at '" + path + "'";
    return std::nullopt;
  }
  std::string rest = w.substr(dot + 1);
  // For "Transform.position[1]" the component is "Transform" and the rest, ".position[1]", goes to
  // Navigate with its leading dot. With no field named, the whole component is returned.
  size_t dot2 = rest.find_first_of(".[");
  std::string compName = rest.substr(0, dot2);
  std::string fieldPath = dot2 == std::string::npos ? "" : rest.substr(dot2);
  json value;
  if (compName == "Transform") {
    value = TransformJson(g->transform());
  } else if (compName == "GameObject") {
    value = {{"name", g->name},
             {"tag", g->tag},
             {"layer", g->layer()},
             {"activeSelf", g->activeSelf()},
             {"activeInHierarchy", g->activeInHierarchy()}};
  } else {
    eng::Component* c = g->GetComponent(compName);
    if (!c) {
      error = "'" + path + "' has no " + compName + " component";
      return std::nullopt;
    }
    // Looked up by the type of the component found, not by the name typed in the script.
    const eng::ClassInfo* info = eng::ClassRegistry::Instance().Find(std::type_index(typeid(*c)));
    value = json::object();
    for (const eng::FieldInfo* f : info->AllFields()) value[f->name] = f->save(c);
    // Set after the fields, so it wins over a field of the same name.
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
  // Counts the failure as well as reporting it, so the returned value can be passed straight back
  // to Execute.
  auto fail = [&](const std::string& why) {
    ++failed_;
    Report(line, shown + " failed: " + why);
    return false;
  };

  // Handled before Read, which has no value for the log.
  if (w[1] == "log") {
    bool has = eng::Log::Contains(literal);
    // The two sides agree when the text is there and wanted, or absent and not wanted; otherwise
    // the expectation fails.
    if ((op == "contains") != has) return fail(op == "contains" ? "no log line contains it" : "a log line contains it");
    ++passed_;
    return true;
  }

  std::string error;
  std::optional<json> actual = Read(what, error);
  // A value that cannot be read fails the line whatever the operator, so "!=" does not hold for a
  // missing object.
  if (!actual) return fail(error);
  json expected = ParseLiteral(literal);
  // A lone "$" stays plain text. A name that was never remembered fails the line instead of being
  // compared as text.
  if (literal.size() > 1 && literal[0] == '$') {
    auto it = remembered_.find(literal.substr(1));
    if (it == remembered_.end()) return fail("nothing remembered as " + literal.substr(1));
    expected = it->second;
  }
  std::optional<double> a = AsNumber(*actual), e = AsNumber(expected);
  bool ok = false;
  if (op == "==" || op == "!=") {
    // Compared as numbers when at least one side is a number, so true equals 1; two booleans or
    // two texts are compared as JSON.
    bool eq = (a && e && (actual->is_number() || expected.is_number()) ? *a == *e : *actual == expected);
    // A name such as 12 or true was parsed into a number or boolean, so text in the game is also
    // compared with the word as typed.
    if (!eq && actual->is_string() && !expected.is_string()) eq = actual->get<std::string>() == literal;
    ok = (op == "==") == eq;
  } else {
    // Ordering and "~=" need numbers on both sides, with booleans counted as 1 and 0.
    if (!a || !e) return fail("expected " + Show(expected) + ", actual " + Show(*actual) + " (not numbers)");
    // For "~=" the tolerance is 0.001 up to an expected size of 10 and a ten-thousandth of it
    // beyond: 0.025 for 250.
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
