#pragma once
// Runs scenario files: one command a line that loads scenes, steps frames, presses keys,
// clicks UI elements, sets preferences and checks what the game shows. The language is
// described in docs/scenarios.md. Exit codes: 0 all expectations held, 1 one failed (or a
// command could not be carried out), 2 the script is malformed.
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
class GameObject;
struct Vec3;
}  // namespace eng

namespace character {
class Health;
}

namespace app {

struct ScenarioLine {
  int number = 0;
  std::vector<std::string> words;
};

class ScenarioRunner {
 public:
  // Moves the object (body, agent) to `to`, turned upright to `heading` degrees when given
  // (the `teleport` command; tests that stage a player at a spot use it too).
  static void Teleport(eng::GameObject& g, const eng::Vec3& to, std::optional<float> heading = std::nullopt);
  // `frameDt`: the frame time used by step without DT and by seconds.
  ScenarioRunner(eng::Engine& engine, float frameDt, std::ostream& out);

  int RunFile(const std::string& file);
  int RunText(const std::string& text, const std::string& name);

  // Value of a WHAT expression ("scene", "prefs KEY", "Canvas/Text.Text.text", ...).
  // nullopt with `error` set when it cannot be read.
  std::optional<nlohmann::json> Read(const std::vector<std::string>& what, std::string& error) const;

  int expectationsPassed() const { return passed_; }
  int expectationsFailed() const { return failed_; }

  // Checks a whole script without running it; false with `error` naming the line.
  bool Parse(const std::string& text, std::vector<ScenarioLine>& lines, std::string& error) const;

 private:
  // One command of the language: its name, how many arguments it takes, the check of their
  // syntax (run on the whole script before anything is carried out) and what it does.
  struct Command;
  // The command named `name`, null for an unknown one.
  static const Command* FindCommand(const std::string& name);

  // False when the command could not be carried out (counted as a failure).
  bool Execute(const ScenarioLine& line);
  bool Slider(const ScenarioLine& line);
  bool Call(const ScenarioLine& line);
  void Step(int frames, float dt);
  bool Expect(const ScenarioLine& line);
  bool Click(const std::string& path);
  bool Screenshot(const ScenarioLine& line, const std::string& file);
  character::Health* HealthAt(const std::string& path) const;
  void Report(const ScenarioLine& line, const std::string& message) const;

  eng::Engine& engine_;
  float frameDt_;
  std::ostream& out_;
  std::string name_;
  std::map<std::string, nlohmann::json> remembered_;  // `remember NAME WHAT`, read back as $NAME
  std::vector<int> releaseAfterFrame_;                // keys pressed with `press`, released after one frame
  int passed_ = 0, failed_ = 0;
};

}  // namespace app
