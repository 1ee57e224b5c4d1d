#pragma once
// An engine over the test content and the game's own content folder (item types, trees),
// with helpers to write throw-away scene files.
#include <fstream>
#include <string>

#include "support/EngineFixture.h"

namespace testsupport {

class GameContentTest : public EngineTest {
 protected:
  std::vector<std::string> ContentDirs() const override {
    return {dataDir + "/content", FixtureContent(), CITYGAME_CONTENT_DIR};
  }
  // Writes `text` as content file `relative` (in this test's own content folder) and
  // returns its path.
  std::string WriteContent(const std::string& relative, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(dataDir) / "content" / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
};

}  // namespace testsupport
