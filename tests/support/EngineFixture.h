#pragma once
// A running engine over the test content folder, with a fresh data folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace testsupport {

inline std::string FixtureContent() { return std::string(CITYGAME_TEST_FIXTURES) + "/content"; }

inline std::string MakeTempDir(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("citygame-" + tag + "-XXXXXX")).string();
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : pattern;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Clear();
    eng::Log::SetEcho(false);
    dataDir = MakeTempDir("test");
    eng::EngineConfig config;
    config.contentDirs = ContentDirs();
    config.dataDir = dataDir;
    engine = std::make_unique<eng::Engine>(config);
  }
  void TearDown() override {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    eng::Log::SetEcho(true);
  }
  // Where this test's content comes from: the test fixtures, unless a fixture says otherwise.
  virtual std::vector<std::string> ContentDirs() const { return {FixtureContent()}; }
  eng::Scene& NewScene() { return engine->NewEmptyScene("test"); }
  // Writes `text` as `relative` inside this test's data folder and returns its path.
  std::string WriteDataFile(const std::string& relative, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(dataDir) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) engine->Frame(dt);
  }

  std::string dataDir;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace testsupport
