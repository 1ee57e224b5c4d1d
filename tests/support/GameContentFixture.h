#pragma once
// An engine over the game's own content: this test's throw-away content folder first, then the
// levels the build bakes, then content/, then the test fixtures. The game's files win over the
// fixtures, so the build list and every template are the ones the game ships.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "support/EngineFixture.h"

namespace testsupport {

class GameContentTest : public EngineTest {
 protected:
  std::vector<std::string> ContentDirs() const override {
    return {dataDir + "/content", CITYGAME_BAKED_CONTENT_DIR, CITYGAME_CONTENT_DIR, FixtureContent()};
  }
  // Writes `text` as content file `relative` (in this test's own content folder) and
  // returns its path.
  std::string WriteContent(const std::string& relative, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(dataDir) / "content" / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    eng::Content::ClearCache();  // the tables read from content start over
    return p.string();
  }
};

}  // namespace testsupport
